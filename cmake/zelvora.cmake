# The project's CMake functions: libraries, features and tests, and the precompiled headers they share.

# Precompiled headers: the Qt Core and standard headers that nearly every unit includes, compiled once and reused by
# every library. GCC takes a precompiled header only where the definitions it was made with (QT_CORE_LIB, …) are
# defined alike, so it holds Qt Core alone: a Widgets or Network library defines more, which GCC allows, while a Core
# library could not take one made with QT_WIDGETS_LIB. The test program has its own (tests/CMakeLists.txt).
set(ZELVORA_PRECOMPILED_HEADERS
    <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QObject>
    <QPointer> <QString> <QStringList> <QVariant>
    <algorithm> <chrono> <exception> <functional> <memory> <optional> <utility>
)

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zelvora_precompiled.cpp
     CONTENT "// Compiles the precompiled header that every library reuses.\n")
add_library(zelvora_precompiled OBJECT ${PROJECT_BINARY_DIR}/zelvora_precompiled.cpp)
target_link_libraries(zelvora_precompiled PRIVATE Qt6::Core)
target_precompile_headers(zelvora_precompiled PRIVATE ${ZELVORA_PRECOMPILED_HEADERS})

# MSVC takes a reused precompiled header only where every compile flag matches, and shares its debug database between
# the targets: there each library makes its own.
function(zelvora_use_precompiled_headers target)
    if(MSVC)
        target_precompile_headers(${target} PRIVATE ${ZELVORA_PRECOMPILED_HEADERS})
    else()
        target_precompile_headers(${target} REUSE_FROM zelvora_precompiled)
    endif()
endfunction()

# Unity builds: the sources of a library are compiled together, so that the Qt, QCoro and standard headers that
# every one of them includes are read once per unit instead of once per file, and so that the inline functions and
# templates they all use (QString, QList, QCoro's tasks, …) are compiled once per unit instead of once per file; at
# -O2 too those two are much of a unit's cost. A unit holds up to forty sources (meta-object code included): most
# libraries are one unit, and the three largest (the admin and games screens, the kit) two or three, so that a
# one-file change there recompiles a third of the library, not all of it. A file whose names meet another file's in
# its library (the same helper in an anonymous namespace) is compiled on its own (cmake/zelvora_unity.cmake), or its
# helper renamed. A smaller ZELVORA_UNITY_BATCH_SIZE makes a one-file change recompile less and the whole build cost
# more (0: every library one unit); -DZELVORA_UNITY_BUILD=OFF compiles file by file.
option(ZELVORA_UNITY_BUILD "Compile the sources of each library together" ON)
set(ZELVORA_UNITY_BATCH_SIZE 40 CACHE STRING "How many sources a unity unit holds at most (0: the whole library)")
set(ZELVORA_TEST_BATCH_SIZE 30 CACHE STRING "How many test files a unit of the test program holds at most")
function(zelvora_unity_build target)
    if(ZELVORA_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZELVORA_UNITY_BATCH_SIZE})
        # GCC takes every file after the first in a unit for a header, and warns of any class there that holds a type
        # of the anonymous namespace; compiled on its own the same file draws no warning.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# Sources of a unity-built target that are compiled on their own, named relative to the target's folder: a helper of
# theirs in the anonymous namespace has the name and signature of one in a file they would share a unit with.
# cmake/zelvora_unity.cmake lists them, for every target in one place.
function(zelvora_unity_apart target)
    get_target_property(folder ${target} SOURCE_DIR)
    list(TRANSFORM ARGN PREPEND ${folder}/)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Meta-object code. AUTOMOC is off: it cost a process per library to scan the sources, another to ask the compiler
# for its macros, and a unit per library for what it collected, most of them empty. Instead every header goes through
# moc, and its output is listed right after the header, so that a unity build compiles it in the unit that already
# holds the header and its includes. For a header without a Qt class (Q_OBJECT, Q_GADGET, Q_NAMESPACE) moc writes an
# empty file; running it anyway (a few seconds over the whole tree) means a header that gains its first Qt class
# needs no new configure. moc reads
# this tree's headers alone, for the metatypes that they declare (Qt's own took it about a second for each class and
# change nothing that it writes), and names them in a dependency file, so that a change to one runs it again.
function(zelvora_moc target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceFolder ${target} SOURCE_DIR)
    get_target_property(binaryFolder ${target} BINARY_DIR)
    set(withMoc "")
    foreach(source IN LISTS sources)
        list(APPEND withMoc ${source})
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceFolder} NORMALIZE)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${sourceFolder} OUTPUT_VARIABLE relative)
        cmake_path(GET relative PARENT_PATH folder)
        cmake_path(GET relative STEM stem)
        set(output ${binaryFolder}/${target}_moc/${folder}/moc_${stem}.cpp)
        add_custom_command(OUTPUT ${output}
            COMMAND Qt6::moc --no-notes -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tests
                    --output-dep-file --dep-file-path ${output}.d --dep-file-rule-name ${output}
                    ${source} -o ${output}
            DEPENDS ${source} Qt6::moc
            DEPFILE ${output}.d
            COMMENT "Running moc on ${relative}" VERBATIM)
        list(APPEND withMoc ${output})
    endforeach()
    set_target_properties(${target} PROPERTIES SOURCES "${withMoc}")
endfunction()

# A library is given its meta-object code at the end of its folder's CMakeLists.txt, when its sources are all added
# (moc's rules must be made in the folder of the target that compiles their output).
function(zelvora_moc_later target)
    # A deferred call reads its arguments when it runs: the name is written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zelvora_moc [[${target}]])")
endfunction()

# One static library per area; includes read from src/ everywhere.
function(zelvora_add_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    zelvora_use_precompiled_headers(${name})
    zelvora_unity_build(${name})
    zelvora_moc_later(${name})
endfunction()

# The libraries of one feature folder (features/<name>), one per layer folder and named after it:
#
#   zelvora_add_feature(questions
#       DOMAIN domain/question.cpp domain/question.h
#       DATA data/question_row.cpp data/question_row.h
#       PRESENTATION presentation/questions_page.cpp presentation/questions_page.h)
#   target_link_libraries(zelvora_questions_data PUBLIC zelvora_platform_backend PRIVATE zelvora_platform_json)
#
# zelvora_<name>_domain holds domain/: records and pure rules with Qt Core alone, so that a widget or network include
# there fails to compile. zelvora_<name>_data holds data/ (repositories, stores) and zelvora_<name>_presentation
# presentation/ (pages, their controllers and widgets, with any sub-folders); each links the layer below it publicly.
# Another feature links only a feature's domain and data libraries, never its presentation: its pages are opened
# through the factories that app/ fills.
function(zelvora_add_feature name)
    cmake_parse_arguments(ARG "" "" "DOMAIN;DATA;PRESENTATION" ${ARGN})
    set(below "")
    if(ARG_DOMAIN)
        zelvora_add_library(zelvora_${name}_domain ${ARG_DOMAIN})
        target_link_libraries(zelvora_${name}_domain PUBLIC Qt6::Core)
        set(below zelvora_${name}_domain)
    endif()
    if(ARG_DATA)
        zelvora_add_library(zelvora_${name}_data ${ARG_DATA})
        target_link_libraries(zelvora_${name}_data PUBLIC ${below} Qt6::Core)
        set(below zelvora_${name}_data)
    endif()
    if(ARG_PRESENTATION)
        zelvora_add_library(zelvora_${name}_presentation ${ARG_PRESENTATION})
        target_link_libraries(zelvora_${name}_presentation PUBLIC ${below} zelvora_shared_widgets Qt6::Widgets)
    endif()
endfunction()

# Every test file becomes part of one test program, zelvora_tests (tests/CMakeLists.txt), which CTest runs once per
# test: `zelvora_tests <name> [Qt Test arguments]`. The test backend's address and keys reach the tests through the
# environment that ./dev test sets.
#
# Compiling is where tests cost most, and most of a test file's cost is the Qt Test and Qt headers that every file
# includes. So the test files are compiled together, thirty to a unit in the order they were added
# (zelvora_finish_tests): each file inside a namespace of its own, after all their #include lines. A test file may
# therefore not declare what belongs at global scope (Q_DECLARE_METATYPE, a QTest::toString specialisation, a
# std::hash): that goes in a header beside it, which the unit includes first, or the file is added STANDALONE and
# compiled on its own. Includes belong at the top of the file. The test is named by its file; a file of a subfolder
# (the layer of src/ that it tests) is given by its path from the folder, without ".cpp".
function(zelvora_add_test path)
    cmake_parse_arguments(ARG "STANDALONE" "" "LIBRARIES;SOURCES" ${ARGN})
    get_filename_component(name ${path} NAME)
    get_property(known GLOBAL PROPERTY ZELVORA_TEST_NAMES)
    if(name IN_LIST known)
        message(FATAL_ERROR "zelvora_add_test: there is a test named ${name} already")
    endif()
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${path}.cpp)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "zelvora_add_test: there is no ${file}")
    endif()
    set_property(GLOBAL APPEND PROPERTY ZELVORA_TEST_NAMES ${name})
    set_property(GLOBAL APPEND PROPERTY ZELVORA_TEST_FILES ${file})
    if(ARG_STANDALONE)
        set_property(GLOBAL APPEND PROPERTY ZELVORA_STANDALONE_TEST_FILES ${file})
    endif()

    if(ARG_SOURCES)
        list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
        target_sources(zelvora_tests PRIVATE ${ARG_SOURCES})
    endif()
    if(ARG_LIBRARIES)
        target_link_libraries(zelvora_tests PRIVATE ${ARG_LIBRARIES})
    endif()
    add_test(NAME ${name} COMMAND zelvora_tests ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# After every zelvora_add_test: runs moc on each test file and puts the files into the test program's units.
function(zelvora_finish_tests)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/zelvora_tests_generated)
    target_include_directories(zelvora_tests PRIVATE ${generated})
    get_property(files GLOBAL PROPERTY ZELVORA_TEST_FILES)
    get_property(standalone GLOBAL PROPERTY ZELVORA_STANDALONE_TEST_FILES)

    set(batch "")
    set(batchNumber 0)
    foreach(file IN LISTS files ITEMS "")
        if(file)
            get_filename_component(name ${file} NAME_WE)
            # The class of a test file is declared in the file itself, so moc needs none of its includes.
            add_custom_command(OUTPUT ${generated}/${name}.moc
                COMMAND Qt6::moc ${file} -o ${generated}/${name}.moc
                DEPENDS ${file} Qt6::moc
                COMMENT "Running moc on ${name}.cpp" VERBATIM)
            target_sources(zelvora_tests PRIVATE ${generated}/${name}.moc)
            # A file compiled on its own is an ordinary source that includes its own "….moc".
            if(file IN_LIST standalone)
                target_sources(zelvora_tests PRIVATE ${file})
                set_source_files_properties(${file} TARGET_DIRECTORY zelvora_tests PROPERTIES
                                            OBJECT_DEPENDS ${generated}/${name}.moc SKIP_UNITY_BUILD_INCLUSION ON)
                continue()
            endif()
        endif()
        list(LENGTH batch size)
        # Files go to units in the order they were added, so that the tests of one folder mostly share a unit.
        if(size GREATER 0 AND (NOT file OR size EQUAL ZELVORA_TEST_BATCH_SIZE))
            math(EXPR batchNumber "${batchNumber} + 1")
            set(unit ${generated}/zelvora_tests_unit_${batchNumber}.cpp)
            set(mocs ${batch})
            list(TRANSFORM mocs REPLACE ".*/([^/]+)\\.cpp$" "${generated}/\\1.moc")
            add_custom_command(OUTPUT ${unit}
                COMMAND ${CMAKE_COMMAND} -DOUTPUT=${unit} "-DFILES=${batch}"
                        -P ${PROJECT_SOURCE_DIR}/cmake/zelvora_test_batch.cmake
                DEPENDS ${batch} ${PROJECT_SOURCE_DIR}/cmake/zelvora_test_batch.cmake
                COMMENT "Writing test unit ${batchNumber}" VERBATIM)
            target_sources(zelvora_tests PRIVATE ${unit})
            set_source_files_properties(${unit} PROPERTIES OBJECT_DEPENDS "${mocs}" SKIP_UNITY_BUILD_INCLUSION ON)
            set(batch "")
        endif()
        if(file)
            list(APPEND batch ${file})
        endif()
    endforeach()
    # The program's other sources (its entry point, helpers and their meta-object code) make one unit of their own.
    zelvora_unity_build(zelvora_tests)
    zelvora_moc(zelvora_tests)
endfunction()
