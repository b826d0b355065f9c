# Fails, naming what it found, when the application alone (ZELVORA_APP_ONLY) looks for, links or builds any part of
# the local backend, the tests or the benchmarks: their libraries (libpq, libmicrohttpd, cpp-httplib, Google
# Benchmark, PostgreSQL, Qt Test) in the configure step's cache or on the program's link line, or their targets (the
# gateway, the deploy tool, the test program, the benchmarks) among the build's targets.
#
#   cmake -DCACHE=<CMakeCache.txt> -DLINK=<link command file> -DTARGETS=<ninja -t targets all output>
#         [-DIGNORE=<paths that may hold the words, such as the source folder>] -P check_app_only.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS CACHE LINK TARGETS)
    if(NOT EXISTS "${${variable}}")
        message(FATAL_ERROR "check_app_only: ${variable} is not a file: '${${variable}}'")
    endif()
endforeach()

# What only the backend, the tests and the benchmarks use, as it shows in a cache entry or on a link line.
set(libraries "libpq|-lpq([ ]|$)|pkgcfg_lib_[A-Za-z0-9_]*_pq:|microhttpd|httplib|benchmark|postgres|Qt6Test|Qt6::Test")
# The targets of backend/, tests/ and bench/.
set(targets "^(zelvora-backend|zelvora-deploy|zelvora_gateway_[a-z_]+|zelvora_tests|zelvora_test_support|zelvora_bench|bench_[a-z_]+):")

# Reads a file as a list of lines; semicolons in a line stay in it.
function(read_lines file out_var)
    file(READ "${file}" text)
    foreach(path IN LISTS IGNORE)
        if(NOT path STREQUAL "")
            string(REPLACE "${path}" "<ignored>" text "${text}")
        endif()
    endforeach()
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

string(TOLOWER "${libraries}" pattern)
set(found "")
read_lines("${CACHE}" lines)
foreach(line IN LISTS lines)
    # Comments describe entries; only the entries say what was found.
    if(line MATCHES "^(//|#)" OR NOT line MATCHES "^([^:=]+)[:=]")
        continue()
    endif()
    set(entry "${CMAKE_MATCH_1}")
    # A package found leaves its folder, its flag or its library file; pkg-config's many internals are left out of
    # the report.
    if(NOT entry MATCHES "(_DIR|_FOUND|_LIBRARY|_LIBRARIES)$|^pkgcfg_lib_" OR entry MATCHES "-ADVANCED$")
        continue()
    endif()
    string(TOLOWER "${line}" lower)
    if(lower MATCHES "${pattern}")
        list(APPEND found "${entry}")
    endif()
endforeach()

set(linked "")
read_lines("${LINK}" lines)
foreach(line IN LISTS lines)
    string(REPLACE " " ";" words "${line}")
    foreach(word IN LISTS words)
        string(TOLOWER "${word}" lower)
        if(NOT word STREQUAL "" AND lower MATCHES "${pattern}")
            list(APPEND linked "${word}")
        endif()
    endforeach()
endforeach()

set(built "")
read_lines("${TARGETS}" lines)
foreach(line IN LISTS lines)
    if(line MATCHES "${targets}" AND NOT line MATCHES "^[^:]*_autogen")
        string(REGEX REPLACE ":.*" "" target "${line}")
        list(APPEND built "${target}")
    endif()
endforeach()

set(problems "")
foreach(kind IN ITEMS found linked built)
    if(${kind})
        list(REMOVE_DUPLICATES ${kind})
        list(JOIN ${kind} ", " names)
        list(APPEND problems "${kind}: ${names}")
    endif()
endforeach()
if(problems)
    list(JOIN problems "\n  " report)
    message(FATAL_ERROR "check_app_only: the application alone takes in the backend's, tests' or benchmarks' "
                        "libraries or targets:\n  ${report}")
endif()
message(STATUS "check_app_only: the application alone finds, links and builds none of the backend's, tests' or "
               "benchmarks' libraries and targets")
