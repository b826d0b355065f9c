# Configures the application alone (the linux-app-only preset, ZELVORA_APP_ONLY=ON, with the compiler of the build
# under test) in a fresh scratch folder and writes down what the checks read, without compiling anything:
#   <WORK_DIR>/app-only/CMakeCache.txt  what the configure step found
#   <WORK_DIR>/trace.json                the project's own CMake commands as they ran (find_package, pkg_check_modules)
#   <WORK_DIR>/link.txt                  the command that links the program
#   <WORK_DIR>/targets.txt               every target the build would make
#
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -DNINJA=<ninja> -DCXX_COMPILER=<the build's compiler>
#         -P configure_app_only.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS SOURCE_DIR WORK_DIR NINJA CXX_COMPILER)
    if("${${variable}}" STREQUAL "")
        message(FATAL_ERROR "configure_app_only: ${variable} is not set")
    endif()
endforeach()

set(build_dir "${WORK_DIR}/app-only")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Only the project's own files are traced: the packages' configuration files call find_package too, for themselves.
set(trace_sources "--trace-source=${SOURCE_DIR}/CMakeLists.txt")
foreach(folder IN ITEMS cmake src backend tests bench)
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/${folder}/CMakeLists.txt"
         "${SOURCE_DIR}/${folder}/*.cmake")
    list(TRANSFORM files PREPEND "--trace-source=")
    list(APPEND trace_sources ${files})
endforeach()

execute_process(
    COMMAND "${CMAKE_COMMAND}" --preset linux-app-only -B "${build_dir}" "-DCMAKE_MAKE_PROGRAM=${NINJA}"
            "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
            --trace-expand --trace-format=json-v1 "--trace-redirect=${WORK_DIR}/trace.json" ${trace_sources}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure_app_only: the app-only configure failed:\n${output}")
endif()

execute_process(
    COMMAND "${NINJA}" -C "${build_dir}" -t targets all
    RESULT_VARIABLE result
    OUTPUT_FILE "${WORK_DIR}/targets.txt")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure_app_only: ninja could not list the targets of ${build_dir}")
endif()

# Every command the program needs, its link last; the link is the one that writes the program itself.
execute_process(
    COMMAND "${NINJA}" -C "${build_dir}" -t commands src/app/zelvora
    RESULT_VARIABLE result
    OUTPUT_VARIABLE commands)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure_app_only: ninja knows no src/app/zelvora in ${build_dir}")
endif()
string(REPLACE ";" "\\;" commands "${commands}")
string(REPLACE "\n" ";" commands "${commands}")
set(link "")
foreach(command IN LISTS commands)
    if(command MATCHES " -o src/app/zelvora( |$)")
        set(link "${command}")
    endif()
endforeach()
if(link STREQUAL "")
    message(FATAL_ERROR "configure_app_only: no command links src/app/zelvora")
endif()
file(WRITE "${WORK_DIR}/link.txt" "${link}\n")
message(STATUS "configure_app_only: configured ${build_dir}")
