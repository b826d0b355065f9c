# Configures the project in a scratch folder with GCC, as a plain configure on a machine whose default compiler it is
# would, and expects the refusal that sends the developer to ./dev and the presets.
#
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -DNINJA=<ninja> -P check_compiler_refusal.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS SOURCE_DIR WORK_DIR NINJA)
    if("${${variable}}" STREQUAL "")
        message(FATAL_ERROR "compiler refusal check: ${variable} is not set")
    endif()
endforeach()

# ./dev deps installs g++ for this check alone: without it the refusal could not be seen on a new machine.
find_program(gxx g++ NO_CACHE)
if(NOT gxx)
    message(FATAL_ERROR "compiler refusal check: g++ is not installed (./dev deps installs it)")
endif()

set(build_dir "${WORK_DIR}/gcc-configure")
file(REMOVE_RECURSE "${build_dir}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build_dir}" -G Ninja "-DCMAKE_MAKE_PROGRAM=${NINJA}"
            "-DCMAKE_CXX_COMPILER=${gxx}"
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${build_dir}")

# The message wraps long lines: compare with the whitespace folded.
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
set(failures "")
if(code EQUAL 0)
    list(APPEND failures "the configure with g++ succeeded")
endif()
foreach(expected IN ITEMS "is built with clang 16 or newer" "found GNU " "./dev" "cmake --preset linux-release")
    string(FIND "${folded}" "${expected}" found)
    if(found LESS 0)
        list(APPEND failures "the configure's output lacks '${expected}'")
    endif()
endforeach()
# Refused before anything is looked for: a missing package must not hide the reason.
if(folded MATCHES "Could not find|find_package")
    list(APPEND failures "the configure looked for packages before it refused the compiler")
endif()

if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "compiler refusal check:\n  ${report}\nThe configure said:\n${output}")
endif()
message(STATUS "compiler refusal check: g++ was refused")
