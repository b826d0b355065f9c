# The deploy step of the Windows build: installs the application into a fresh folder, lets windeployqt put Qt's
# libraries and plugins beside it, and zips the folder so that the executable sits at the zip's root, as the
# self-update installer expects of every update package. Prints the zip's size and SHA-256 for the update manifest.
#
# cmake -DBUILD_DIR=<build> [-DCONFIG=<config>] -DFOLDER=<folder> -DPACKAGE=<zip> -DEXECUTABLE=<zelvora.exe>
#       -DWINDEPLOYQT=<windeployqt> -DWINDEPLOYQT_OPTIONS=<list>
#       [-DLIBRARY_DIRS=<folders of the libraries> -DRUNTIME_PLATFORM=windows+pe -DRUNTIME_TOOL=dumpbin]
#       -P deploy_package.cmake
cmake_minimum_required(VERSION 3.25)

foreach(name IN ITEMS BUILD_DIR FOLDER PACKAGE EXECUTABLE)
    if("${${name}}" STREQUAL "")
        message(FATAL_ERROR "deploy: ${name} is not set")
    endif()
endforeach()
if(NOT WINDEPLOYQT OR NOT EXISTS "${WINDEPLOYQT}")
    message(FATAL_ERROR "deploy: Qt's windeployqt was not found (\"${WINDEPLOYQT}\"): set ZELVORA_WINDEPLOYQT to its path")
endif()

# A folder left by an earlier deploy would carry files the new build no longer has into the package.
file(REMOVE_RECURSE "${FOLDER}" "${PACKAGE}")
set(config "")
if(NOT "${CONFIG}" STREQUAL "")
    set(config --config "${CONFIG}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" ${config} --prefix "${FOLDER}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "deploy: installing into ${FOLDER} failed")
endif()
if(NOT EXISTS "${FOLDER}/${EXECUTABLE}")
    message(FATAL_ERROR "deploy: the install put no ${EXECUTABLE} at the root of ${FOLDER}")
endif()

execute_process(
    COMMAND "${WINDEPLOYQT}" ${WINDEPLOYQT_OPTIONS} "${FOLDER}/${EXECUTABLE}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "deploy: windeployqt failed (exit code ${result})")
endif()

# windeployqt brings Qt's libraries and plugins, not the libraries those load in turn (the image plugins' libjpeg and
# libpng, Qt's own zlib and harfbuzz): every library the folder's programs and plugins need that sits in one of
# LIBRARY_DIRS is copied beside the executable, where Windows looks first.
if(LIBRARY_DIRS)
    file(GLOB_RECURSE libraries LIST_DIRECTORIES false "${FOLDER}/*.dll")
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "${RUNTIME_PLATFORM}")
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "${RUNTIME_TOOL}")
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES "${FOLDER}/${EXECUTABLE}"
        LIBRARIES ${libraries}
        DIRECTORIES ${LIBRARY_DIRS} "${FOLDER}"
        RESOLVED_DEPENDENCIES_VAR needed
        UNRESOLVED_DEPENDENCIES_VAR missing
        PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
        POST_EXCLUDE_REGEXES "[/\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\]")
    foreach(library IN LISTS needed)
        get_filename_component(name "${library}" NAME)
        get_filename_component(folder "${library}" DIRECTORY)
        file(REAL_PATH "${folder}" folder)
        set(from_library_dirs FALSE)
        foreach(directory IN LISTS LIBRARY_DIRS)
            file(REAL_PATH "${directory}" directory)
            if(folder STREQUAL directory)
                set(from_library_dirs TRUE)
            endif()
        endforeach()
        if(from_library_dirs AND NOT EXISTS "${FOLDER}/${name}")
            file(COPY "${library}" DESTINATION "${FOLDER}")
            message(STATUS "deploy: added ${name}")
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing)
        message(WARNING "deploy: libraries not found anywhere: ${missing}")
    endif()
endif()

# The entries are named one by one from inside the folder: the zip then holds "zelvora.exe", not
# "zelvora/zelvora.exe" or "./zelvora.exe".
file(GLOB entries RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT entries)
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${PACKAGE}" --format=zip -- ${entries}
    WORKING_DIRECTORY "${FOLDER}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${PACKAGE}")
    message(FATAL_ERROR "deploy: zipping ${FOLDER} into ${PACKAGE} failed")
endif()

file(SIZE "${PACKAGE}" size)
file(SHA256 "${PACKAGE}" digest)
message(STATUS "deploy: program folder ${FOLDER}")
message(STATUS "deploy: update package ${PACKAGE}")
message(STATUS "deploy: sizeBytes ${size}, sha256 ${digest}")
