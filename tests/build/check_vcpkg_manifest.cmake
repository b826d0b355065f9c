# Reads the find_package and pkg_check_modules calls that the application-alone configure step made (a CMake JSON
# trace of the project's own files) and fails, naming the call's file and line, when one has no entry in the vcpkg
# manifest that the Windows build installs from: the port, and the port's feature where a component needs one. It
# also fails on a call this check cannot place (add the package to the table below) and on a manifest without a
# pinned baseline.
#
#   cmake -DTRACE=<trace.json> -DMANIFEST=<vcpkg.json> [-DSOURCE_DIR=<project, to name files from>]
#         -P check_vcpkg_manifest.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS TRACE MANIFEST)
    if(NOT EXISTS "${${variable}}")
        message(FATAL_ERROR "check_vcpkg_manifest: ${variable} is not a file: '${${variable}}'")
    endif()
endforeach()

# What a package (find_package name, "name:component", or "pkg-config:module") needs from vcpkg: "port" or
# "port[feature]", several separated by "+".
set(needs
    "Qt6=qtbase"
    "Qt6:Core=qtbase"
    "Qt6:Gui=qtbase[gui]"
    "Qt6:Widgets=qtbase[widgets]"
    "Qt6:Network=qtbase[network]"
    # Qt Print Support is built with Qt Widgets; there is no feature of its own.
    "Qt6:PrintSupport=qtbase[widgets]"
    "Qt6:Concurrent=qtbase[concurrent]"
    "Qt6:Sql=qtbase[sql]"
    "Qt6:Test=qtbase[testlib]"
    "Qt6:Svg=qtsvg"
    "Qt6:SvgWidgets=qtsvg"
    "Qt6:Multimedia=qtmultimedia"
    "Qt6:MultimediaWidgets=qtmultimedia[widgets]"
    "Qt6:LinguistTools=qttools"
    "QCoro6=qcoro"
    "QCoro6:Core=qcoro"
    "QCoro6:Network=qcoro[network]"
    "Qt6Keychain=qtkeychain-qt6"
    "nlohmann_json=nlohmann-json"
    # pkg-config itself: Windows has none, vcpkg brings pkgconf.
    "PkgConfig=pkgconf"
    "OpenSSL=openssl"
    "OpenSSL:Crypto=openssl"
    "ZLIB=zlib"
    "benchmark=benchmark"
    "pkg-config:xlsxwriter=libxlsxwriter"
    "pkg-config:minizip=minizip"
    "pkg-config:zlib=zlib"
    "pkg-config:libpq=libpq"
    "pkg-config:libmicrohttpd=libmicrohttpd"
    "pkg-config:cpp-httplib=cpp-httplib"
)

# --- the manifest: the ports it lists, and the features it names for each -----------------------------------------
file(READ "${MANIFEST}" manifest)
string(JSON baseline ERROR_VARIABLE error GET "${manifest}" builtin-baseline)
set(problems "")
if(error OR NOT baseline MATCHES "^[0-9a-f]+$")
    list(APPEND problems "vcpkg.json: no builtin-baseline, so the ports' versions are not pinned")
else()
    string(LENGTH "${baseline}" length)
    if(NOT length EQUAL 40)
        list(APPEND problems "vcpkg.json: the builtin-baseline is not a full commit id: ${baseline}")
    endif()
endif()

set(provided "")
string(JSON count ERROR_VARIABLE error LENGTH "${manifest}" dependencies)
if(error)
    set(count 0)
endif()
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON type TYPE "${manifest}" dependencies ${index})
        if(type STREQUAL "STRING")
            string(JSON port GET "${manifest}" dependencies ${index})
            list(APPEND provided "${port}")
            continue()
        endif()
        string(JSON port GET "${manifest}" dependencies ${index} name)
        list(APPEND provided "${port}")
        string(JSON features_count ERROR_VARIABLE error LENGTH "${manifest}" dependencies ${index} features)
        if(NOT error AND features_count GREATER 0)
            math(EXPR last_feature "${features_count} - 1")
            foreach(feature_index RANGE ${last_feature})
                string(JSON feature GET "${manifest}" dependencies ${index} features ${feature_index})
                # A feature may be written as an object with its name (and a platform).
                if(feature MATCHES "^{")
                    string(JSON feature GET "${feature}" name)
                endif()
                list(APPEND provided "${port}[${feature}]")
            endforeach()
        endif()
    endforeach()
endif()

# --- the calls: package names and components, or pkg-config modules ------------------------------------------------
# A trace line is one JSON object; semicolons inside it must not split it.
file(READ "${TRACE}" trace)
string(REPLACE ";" "\\;" trace "${trace}")
string(REPLACE "\n" ";" trace "${trace}")

set(find_package_keywords EXACT QUIET MODULE CONFIG NO_MODULE NO_POLICY_SCOPE GLOBAL NAMES CONFIGS HINTS PATHS
    PATH_SUFFIXES REGISTRY_VIEW NO_DEFAULT_PATH NO_PACKAGE_ROOT_PATH NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH
    NO_SYSTEM_ENVIRONMENT_PATH NO_CMAKE_PACKAGE_REGISTRY NO_CMAKE_BUILDS_PATH NO_CMAKE_SYSTEM_PATH
    NO_CMAKE_INSTALL_PREFIX NO_CMAKE_SYSTEM_PACKAGE_REGISTRY CMAKE_FIND_ROOT_PATH_BOTH ONLY_CMAKE_FIND_ROOT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
set(pkg_config_keywords REQUIRED QUIET NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH IMPORTED_TARGET GLOBAL)

set(calls 0)
foreach(line IN LISTS trace)
    if(NOT line MATCHES "\"cmd\":\"(find_package|pkg_check_modules|pkg_search_module)\"")
        continue()
    endif()
    set(command "${CMAKE_MATCH_1}")
    string(REPLACE "\\;" ";" line "${line}")
    math(EXPR calls "${calls} + 1")
    string(JSON file GET "${line}" file)
    string(JSON line_number GET "${line}" line)
    if(SOURCE_DIR)
        file(RELATIVE_PATH file "${SOURCE_DIR}" "${file}")
    endif()
    set(where "${file}:${line_number}")
    string(JSON argument_count LENGTH "${line}" args)
    set(arguments "")
    if(argument_count GREATER 0)
        math(EXPR last "${argument_count} - 1")
        foreach(index RANGE ${last})
            string(JSON argument GET "${line}" args ${index})
            list(APPEND arguments ${argument})
        endforeach()
    endif()

    set(packages "")
    if(command STREQUAL "find_package")
        list(POP_FRONT arguments package)
        list(APPEND packages "${package}")
        # Components follow COMPONENTS, OPTIONAL_COMPONENTS or REQUIRED, up to the next keyword.
        set(in_components FALSE)
        foreach(argument IN LISTS arguments)
            if(argument MATCHES "^(COMPONENTS|OPTIONAL_COMPONENTS|REQUIRED)$")
                set(in_components TRUE)
            elseif(argument IN_LIST find_package_keywords)
                set(in_components FALSE)
            elseif(in_components)
                list(APPEND packages "${package}:${argument}")
            endif()
        endforeach()
    else()
        # The first argument names the result variables; the modules follow the options, perhaps with a version.
        list(POP_FRONT arguments prefix)
        foreach(argument IN LISTS arguments)
            if(NOT argument IN_LIST pkg_config_keywords)
                string(REGEX REPLACE "[<>=].*" "" module "${argument}")
                list(APPEND packages "pkg-config:${module}")
            endif()
        endforeach()
    endif()

    foreach(package IN LISTS packages)
        set(need "")
        foreach(entry IN LISTS needs)
            if(entry MATCHES "^([^=]+)=(.*)$" AND CMAKE_MATCH_1 STREQUAL package)
                set(need "${CMAKE_MATCH_2}")
            endif()
        endforeach()
        if(need STREQUAL "")
            list(APPEND problems
                 "${where}: ${package}: no vcpkg port is known for it (add it to the table in this check)")
            continue()
        endif()
        string(REPLACE "+" ";" need "${need}")
        foreach(requirement IN LISTS need)
            if(NOT requirement IN_LIST provided)
                list(APPEND problems "${where}: ${package} needs ${requirement}, which vcpkg.json does not list")
            endif()
        endforeach()
    endforeach()
endforeach()

if(calls EQUAL 0)
    list(APPEND problems "${TRACE}: no find_package or pkg_check_modules call: not a trace of the project's configure")
endif()
if(problems)
    list(REMOVE_DUPLICATES problems)
    list(LENGTH problems count)
    list(JOIN problems "\n  " report)
    message(FATAL_ERROR "check_vcpkg_manifest: ${count} problem(s):\n  ${report}")
endif()
message(STATUS "check_vcpkg_manifest: vcpkg.json provides all ${calls} package look-ups of the application alone")
