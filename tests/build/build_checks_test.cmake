# The two build checks on small fixtures that break each of their rules: each must fail, report exactly what the
# fixture breaks, and let pass what the fixture keeps within the rules (a component listed across one argument, a
# module with a version, a feature written as an object, comments and ignored paths that mention a library).
#
#   cmake -DCHECKS=<tests/build> -P build_checks_test.cmake
cmake_minimum_required(VERSION 3.25)

set(fixture "${CHECKS}/fixture")
set(failures "")

# check | its arguments | the lines its report must hold, each a whole line, and nothing else
function(expect_report name script arguments expected)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" ${arguments} -P "${CHECKS}/${script}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        set(failures "${failures}\n${name}: passed a fixture that breaks its rules:\n${output}" PARENT_SCOPE)
        return()
    endif()
    string(REPLACE ";" "\\;" lines "${output}")
    string(REPLACE "\n" ";" lines "${lines}")
    set(reported "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line MATCHES "^(found|linked|built|vcpkg\\.json|CMakeLists\\.txt|src/)")
            list(APPEND reported "${line}")
        endif()
    endforeach()
    if(NOT "${reported}" STREQUAL "${expected}")
        list(JOIN expected "\n  " want)
        list(JOIN reported "\n  " got)
        set(failures "${failures}\n${name}: expected\n  ${want}\nbut it reported\n  ${got}" PARENT_SCOPE)
    endif()
endfunction()

expect_report(check_app_only check_app_only.cmake
    "-DCACHE=${fixture}/CMakeCache.txt;-DLINK=${fixture}/link.txt;-DTARGETS=${fixture}/targets.txt;-DIGNORE=/home/benchmark-club/zelvora"
    "found: benchmark_DIR, pkgcfg_lib_DB_pq;linked: -lmicrohttpd, /usr/lib/libQt6Test.so.6;built: zelvora-backend")

expect_report(check_vcpkg_manifest check_vcpkg_manifest.cmake
    "-DTRACE=${fixture}/trace.json;-DMANIFEST=${fixture}/vcpkg.json;-DSOURCE_DIR=/project"
    [[vcpkg.json: the builtin-baseline is not a full commit id: 0001d14c;CMakeLists.txt:3: Qt6:Widgets needs qtbase[widgets], which vcpkg.json does not list;CMakeLists.txt:3: Qt6:Svg needs qtsvg, which vcpkg.json does not list;CMakeLists.txt:4: Mystery: no vcpkg port is known for it (add it to the table in this check)]])

if(failures)
    message(FATAL_ERROR "build checks:${failures}")
endif()
message(STATUS "build checks: each check reported exactly what its fixture breaks")
