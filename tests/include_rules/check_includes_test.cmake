# The include check finds each kind of include against the rules in a small tree, names its file and line, and lets
# the allowed ones pass.
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/fixture/src -DQT_CORE_DIR=${QT_CORE_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

set(expected
    "src/core/auth/probe.cpp:2: #include \"features/home/domain/rules.h\": core/ may not include a feature"
    "src/features/home/domain/rules.h:3: #include \"features/home/data/store.h\": domain/ may not include data/ or presentation/"
    "src/features/home/domain/rules.h:4: #include \"shared/presentation/widgets/plain_label.h\": domain/ may not include data/ or presentation/"
    "src/features/home/domain/rules.h:10: #include <QColor>: domain/ may use no Qt module beyond Qt Core"
    "src/features/home/domain/rules.h:11: #include <QtGui/QColor>: domain/ may use no Qt module beyond Qt Core"
    "src/features/home/presentation/home_screen.cpp:1: #include \"app/app_services.h\": only app/ may include app/"
    "src/features/home/presentation/home_screen.cpp:2: #include \"features/questions/presentation/questions_page.h\": a feature may not include another feature's presentation/"
    "src/platform/backend/client.cpp:2: #include \"features/home/data/store.h\": platform/ may not include a feature"
    "8 include(s) against the dependency rules"
)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with includes against the rules:\n${output}")
endif()
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not report\n  ${line}\nIt said:\n${output}")
    endif()
endforeach()
string(REGEX MATCHALL "src/[^\n]*: #include" reported "${output}")
list(LENGTH reported count)
if(NOT count EQUAL 8)
    message(FATAL_ERROR "the check reported ${count} includes, not 8:\n${output}")
endif()
