# The member-coroutine check finds each member coroutine of a data class in a small tree, names its file and line, and
# lets free coroutines, forwarding members, exempt files and screens pass.
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/fixture/src
            -DEXEMPT_FILES=features/home/data/theme_cache.cpp|core/unused.cpp
            -P ${CMAKE_CURRENT_LIST_DIR}/check_member_coroutines.cmake
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

set(expected
    "src/core/auth/probe.cpp:3: AuthProbe::reachable is a member coroutine (co_await on line 5)"
    "src/features/home/data/profile_repository.cpp:19: ProfileRepository::rename is a member coroutine (co_await on line 22)"
    "src/features/home/data/profile_repository.cpp:25: ProfileRepository::count is a member coroutine (co_await on line 29)"
    "src/features/home/data/profile_repository.h:12: co_await in a header of a data class"
    "src/theme/data/theme_store.cpp:4: ThemeStore::currentTheme is a member coroutine (co_await on line 6)"
    "5 member coroutine(s) in data classes"
)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with member coroutines:\n${output}")
endif()
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not report\n  ${line}\nIt said:\n${output}")
    endif()
endforeach()
string(REGEX MATCHALL "src/[^\n]*:[0-9]+: " reported "${output}")
list(LENGTH reported count)
if(NOT count EQUAL 5)
    message(FATAL_ERROR "the check reported ${count} places, not 5:\n${output}")
endif()
