# Reads every #include under SOURCE_DIR (a src/ folder) and fails, naming the file and line, on one that breaks the
# dependency rules:
#   - only app/ includes app/;
#   - a feature uses another feature's domain/ and data/, never its presentation/;
#   - a domain/ folder includes nothing from a data/ or presentation/ folder, and of Qt only Qt Core (QT_CORE_DIR
#     holds the Qt Core headers);
#   - core/, theme/, shared/ and platform/ include no feature.
#
#   cmake -DSOURCE_DIR=<src> -DQT_CORE_DIR=<…/qt6/QtCore> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR QT_CORE_DIR)
    if(NOT IS_DIRECTORY "${${variable}}")
        message(FATAL_ERROR "check_includes: ${variable} is not a folder: '${${variable}}'")
    endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
     "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h.in")
list(SORT files)

set(problems "")
set(count 0)
foreach(file IN LISTS files)
    # The file's own place: its top folder, and for a feature its name and layer.
    string(REPLACE "/" ";" parts "${file}")
    list(GET parts 0 top)
    set(feature "")
    set(layer "")
    if(top STREQUAL "features")
        list(LENGTH parts depth)
        if(depth GREATER 2)
            list(GET parts 1 feature)
            list(GET parts 2 layer)
        endif()
    endif()

    file(STRINGS "${SOURCE_DIR}/${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(quoted "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_2}")
        set(closing "\"")
        if(quoted STREQUAL "<")
            set(closing ">")
        endif()
        set(reason "")
        if(quoted STREQUAL "\"")
            if(target MATCHES "^app/" AND NOT top STREQUAL "app")
                set(reason "only app/ may include app/")
            elseif(target MATCHES "^features/" AND top MATCHES "^(core|theme|shared|platform)$")
                set(reason "${top}/ may not include a feature")
            elseif(feature AND target MATCHES "^features/([^/]+)/presentation/"
                   AND NOT CMAKE_MATCH_1 STREQUAL feature)
                set(reason "a feature may not include another feature's presentation/")
            elseif(layer STREQUAL "domain" AND target MATCHES "(^|/)(data|presentation)/")
                set(reason "domain/ may not include data/ or presentation/")
            endif()
        elseif(layer STREQUAL "domain" AND target MATCHES "^Qt[A-Za-z]*/|^Q[A-Z][A-Za-z]*$|^Qt[A-Z][A-Za-z]*$"
               AND NOT target MATCHES "^QCoro")
            # <QString>, <QtGlobal> or <QtCore/QString>: Qt Core's own headers only.
            string(REGEX REPLACE "^QtCore/" "" header "${target}")
            if(header MATCHES "/" OR NOT EXISTS "${QT_CORE_DIR}/${header}")
                set(reason "domain/ may use no Qt module beyond Qt Core")
            endif()
        endif()
        if(reason)
            string(APPEND problems "src/${file}:${number}: #include ${quoted}${target}${closing}: ${reason}\n")
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
endforeach()

if(count GREATER 0)
    # One unwrapped line per include, as compilers write them.
    message(NOTICE "${problems}")
    message(FATAL_ERROR "${count} include(s) against the dependency rules")
endif()
list(LENGTH files checked)
message(STATUS "includes of ${checked} files follow the dependency rules")
