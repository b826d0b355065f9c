# Fails, naming the file and line, where a repository could touch itself after a wait: a function of a data/ folder
# of a feature or of the theme, or of core/, that is defined with a qualified name (a member, Class::name) and contains a co_await in
# its body. Such a class is a value that a page owns and may delete while a request is out; its public functions hand
# the work to free coroutines of their file (taking the process-wide backend client and the arguments by value), so
# no coroutine there holds `this`. A header in those folders contains no co_await at all.
#
# Classes that live for the whole process (AppServices owns them) or that keep their own state alive across a call
# are listed in EXEMPT_FILES (paths under SOURCE_DIR, separated by "|"), with their reasons in the CMakeLists that runs
# this check.
#
#   cmake -DSOURCE_DIR=<src> [-DEXEMPT_FILES=core/a.cpp|features/b/data/c.cpp] -P check_member_coroutines.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "check_member_coroutines: SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

string(REPLACE "|" ";" exempt "${EXEMPT_FILES}")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
     "${SOURCE_DIR}/features/*/data/*.cpp" "${SOURCE_DIR}/features/*/data/*.h"
     "${SOURCE_DIR}/theme/data/*.cpp" "${SOURCE_DIR}/theme/data/*.h"
     "${SOURCE_DIR}/core/*.cpp" "${SOURCE_DIR}/core/*.h")
list(SORT files)

set(problems "")
set(count 0)
foreach(file IN LISTS files)
    if(file IN_LIST exempt)
        continue()
    endif()
    file(READ "${SOURCE_DIR}/${file}" content)
    # One list element per line: the characters that CMake lists treat specially are masked first.
    string(REPLACE "\\" "<bs>" content "${content}")
    string(REPLACE ";" "<sc>" content "${content}")
    string(REPLACE "[" "<lb>" content "${content}")
    string(REPLACE "]" "<rb>" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")

    set(number 0)
    set(function "")     # the qualified function whose head or body is being read
    set(functionLine 0)
    set(inBody FALSE)
    set(reported FALSE)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(file MATCHES "\\.h$")
            if(line MATCHES "(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)")
                string(APPEND problems "src/${file}:${number}: co_await in a header of a data class: "
                                       "its coroutines belong in free functions of the source file\n")
                math(EXPR count "${count} + 1")
            endif()
            continue()
        endif()
        if(inBody)
            if(line MATCHES "^}")
                set(inBody FALSE)
                set(function "")
            elseif(NOT reported AND line MATCHES "(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)")
                string(APPEND problems "src/${file}:${functionLine}: ${function} is a member coroutine (co_await on line "
                                       "${number}): it would hold `this` across the wait, hand the work to a free "
                                       "coroutine\n")
                math(EXPR count "${count} + 1")
                set(reported TRUE)
            endif()
            continue()
        endif()
        if(line MATCHES "^{")
            if(NOT function STREQUAL "")
                set(inBody TRUE)
                set(reported FALSE)
            endif()
            continue()
        endif()
        # A definition's head starts at the line's beginning; its name is the last qualified name before "(".
        if(line MATCHES "^[A-Za-z_]"
           AND NOT line MATCHES "^(namespace|using|static_assert|return|template|typedef|class|struct|enum|extern)[^A-Za-z0-9_]")
            set(function "")
            if(NOT line MATCHES "<sc>[ \t]*$"
               AND line MATCHES "^([^(=]*[ *&])?(~?[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)+)\\(")
                set(function "${CMAKE_MATCH_2}")
                set(functionLine ${number})
            endif()
        endif()
    endforeach()
endforeach()

if(count GREATER 0)
    # One unwrapped line per function, as compilers write them; the masked characters back as they were.
    string(REPLACE "<sc>" ";" problems "${problems}")
    string(REPLACE "<lb>" "[" problems "${problems}")
    string(REPLACE "<rb>" "]" problems "${problems}")
    string(REPLACE "<bs>" "\\" problems "${problems}")
    message(NOTICE "${problems}")
    message(FATAL_ERROR "${count} member coroutine(s) in data classes")
endif()
list(LENGTH files checked)
message(STATUS "no member coroutine in the data classes of ${checked} files")
