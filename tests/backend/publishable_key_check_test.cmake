# Which values of ZELVORA_PUBLISHABLE_KEY the configure step accepts, run through the check as a
# script, then one refused key through a real configure of the project, which must stop and leave
# the key out of its cache.
#
# cmake -DMODULE=<cmake/publishable_key.cmake> -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder>
#       -DGENERATOR=<generator> -DMAKE_PROGRAM=<its build tool> -DCXX_COMPILER=<the build's compiler>
#       -P publishable_key_check_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS MODULE SOURCE_DIR WORK_DIR GENERATOR MAKE_PROGRAM CXX_COMPILER)
    if("${${variable}}" STREQUAL "")
        message(FATAL_ERROR "publishable key check: ${variable} is not set")
    endif()
endforeach()

# Unsigned test tokens: the check reads the role claim, it does not verify signatures.
set(header "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9")
set(signature "c2lnbmF0dXJl")
# {"role":"anon","iss":"zelvora-test"}
set(anon_jwt "${header}.eyJyb2xlIjoiYW5vbiIsImlzcyI6InplbHZvcmEtdGVzdCJ9.${signature}")
# {"role":"anon","name":"مدرسة"}: payload bytes above 127
set(anon_arabic_jwt "${header}.eyJyb2xlIjoiYW5vbiIsIm5hbWUiOiLZhdiv2LHYs9ipIn0.${signature}")
# {"role":"service_role","iss":"zelvora-test"}
set(service_jwt "${header}.eyJyb2xlIjoic2VydmljZV9yb2xlIiwiaXNzIjoiemVsdm9yYS10ZXN0In0.${signature}")
# {"role":"authenticated","sub":"00000000-0000-0000-0000-0000000000a1"}: a signed-in user's token
set(user_jwt "${header}.eyJyb2xlIjoiYXV0aGVudGljYXRlZCIsInN1YiI6IjAwMDAwMDAwLTAwMDAtMDAwMC0wMDAwLTAwMDAwMDAwMDBhMSJ9.${signature}")
# {"iss":"zelvora-test"}
set(roleless_jwt "${header}.eyJpc3MiOiJ6ZWx2b3JhLXRlc3QifQ.${signature}")
# "not json"
set(text_jwt "${header}.bm90IGpzb24.${signature}")

# name | key | "accepted", or a part of the refusal
set(cases
    "anon JWT|${anon_jwt}|accepted"
    "anon JWT with Arabic claims|${anon_arabic_jwt}|accepted"
    "publishable-key form|sb_publishable_Zx1uYh2bQ_k3-Rt9|accepted"
    "no key|<empty>|accepted"
    "service-role JWT|${service_jwt}|for the role \"service_role\""
    "signed-in user's JWT|${user_jwt}|for the role \"authenticated\""
    "secret-key form|sb_secret_Zx1uYh2bQ_k3-Rt9|is a secret key"
    "JWT without a role|${roleless_jwt}|without a readable role"
    "JWT whose payload is not JSON|${text_jwt}|without a readable role"
    "JWT with a bad character|${header}.eyJ*b2xlIjoiYW5vbiJ9.${signature}|neither a publishable key"
    "two-part token|${header}.eyJyb2xlIjoiYW5vbiJ9|neither a publishable key"
    "plain text|not-a-key|neither a publishable key"
    "publishable key broken by a space|sb_publishable_Zx1u Yh2bQ|neither a publishable key"
    "empty publishable-key form|sb_publishable_|neither a publishable key"
)

set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 key)
    list(GET fields 2 expected)
    if(key STREQUAL "<empty>")
        set(key "")
    endif()
    execute_process(
        COMMAND "${CMAKE_COMMAND}" "-DZELVORA_PUBLISHABLE_KEY=${key}" -P "${MODULE}"
        RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "accepted")
        if(NOT code EQUAL 0)
            list(APPEND failures "${name}: refused: ${output}")
        endif()
    elseif(code EQUAL 0)
        list(APPEND failures "${name}: accepted")
    else()
        # The message wraps long lines: compare with the whitespace folded.
        string(REGEX REPLACE "[ \n]+" " " folded "${output}")
        string(FIND "${folded}" "${expected}" found)
        if(found LESS 0)
            list(APPEND failures "${name}: the refusal lacks '${expected}': ${output}")
        endif()
        # Short values may occur in the message's own wording; a real key is long.
        string(LENGTH "${key}" key_length)
        if(key_length GREATER 20)
            string(FIND "${output}" "${key}" echoed)
            if(echoed GREATER_EQUAL 0)
                list(APPEND failures "${name}: the refusal prints the key")
            endif()
        endif()
    endif()
endforeach()

# The real configure step, with a service key passed the way a build would get it.
set(build_dir "${WORK_DIR}/refused-configure")
file(REMOVE_RECURSE "${build_dir}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build_dir}" -G "${GENERATOR}"
            "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
            "-DZELVORA_PUBLISHABLE_KEY=${service_jwt}"
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
if(code EQUAL 0)
    list(APPEND failures "configure: accepted a service-role key")
elseif(NOT folded MATCHES "ZELVORA_PUBLISHABLE_KEY is a JWT for the role \"service_role\"")
    list(APPEND failures "configure: failed, but not on the key: ${output}")
endif()
if(EXISTS "${build_dir}/CMakeCache.txt")
    file(READ "${build_dir}/CMakeCache.txt" cache)
    string(FIND "${cache}" "${service_jwt}" cached)
    if(cached GREATER_EQUAL 0)
        list(APPEND failures "configure: the refused key stays in CMakeCache.txt")
    endif()
endif()
file(REMOVE_RECURSE "${build_dir}")

if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "publishable key check:\n  ${report}")
endif()
list(LENGTH cases count)
message(STATUS "publishable key check: ${count} keys and one configure behaved")
