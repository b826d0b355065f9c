# The key compiled into the application ships to every teacher's machine: it must grant no more than
# the hosted project's publishable key. Accepted: empty (no backend key), the publishable-key form
# (sb_publishable_...), or a JWT whose role is anon. Everything else is refused, the key itself never
# printed: a service-role JWT or a secret key (sb_secret_...) would bypass every row rule.
#
# Also runs as a script: cmake -DZELVORA_PUBLISHABLE_KEY=... -P cmake/publishable_key.cmake

# Sets out_var to the decoded bytes of base64url text, or to "" with ok_var FALSE.
function(_zelvora_base64url_decode text out_var ok_var)
    set(${out_var} "" PARENT_SCOPE)
    set(${ok_var} FALSE PARENT_SCOPE)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
    string(REGEX REPLACE "=+$" "" text "${text}")
    string(LENGTH "${text}" length)
    if(length EQUAL 0)
        return()
    endif()
    set(decoded "")
    set(bits 0)
    set(bit_count 0)
    math(EXPR last "${length} - 1")
    foreach(index RANGE ${last})
        string(SUBSTRING "${text}" ${index} 1 character)
        string(FIND "${alphabet}" "${character}" value)
        if(value LESS 0)
            return()
        endif()
        math(EXPR bits "(${bits} << 6) | ${value}")
        math(EXPR bit_count "${bit_count} + 6")
        if(bit_count GREATER_EQUAL 8)
            math(EXPR bit_count "${bit_count} - 8")
            math(EXPR byte "(${bits} >> ${bit_count}) & 255")
            math(EXPR bits "${bits} & ((1 << ${bit_count}) - 1)")
            # A NUL byte cannot live in a CMake string, and no JSON payload holds one.
            if(byte EQUAL 0)
                return()
            endif()
            string(ASCII ${byte} character)
            string(APPEND decoded "${character}")
        endif()
    endforeach()
    set(${out_var} "${decoded}" PARENT_SCOPE)
    set(${ok_var} TRUE PARENT_SCOPE)
endfunction()

# Sets out_var to "" when the key may be compiled in, otherwise to why not (without the key).
function(zelvora_publishable_key_problem key out_var)
    set(problem "")
    if(key STREQUAL "" OR key MATCHES "^sb_publishable_[A-Za-z0-9_-]+$")
        # Nothing to say: no key, or the hosted project's publishable key.
    elseif(key MATCHES "^sb_secret_")
        set(problem "is a secret key (sb_secret_...), which bypasses the row rules")
    elseif(key MATCHES "^([A-Za-z0-9_-]+)\\.([A-Za-z0-9_-]+)\\.([A-Za-z0-9_-]*)$")
        _zelvora_base64url_decode("${CMAKE_MATCH_2}" payload decoded)
        set(role "")
        if(decoded)
            string(JSON role_type ERROR_VARIABLE json_error TYPE "${payload}" role)
            if(NOT json_error AND role_type STREQUAL "STRING")
                string(JSON role GET "${payload}" role)
            endif()
        endif()
        if(role STREQUAL "")
            set(problem "is a JWT without a readable role claim")
        elseif(NOT role STREQUAL "anon")
            set(problem "is a JWT for the role \"${role}\", not anon")
        endif()
    else()
        set(problem "is neither a publishable key (sb_publishable_...) nor a JWT with the anon role")
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# Stops the configure step on a key that grants more than the publishable one. The refused value
# is removed from the cache first, so that it does not stay behind in CMakeCache.txt.
function(zelvora_require_publishable_key)
    zelvora_publishable_key_problem("${ZELVORA_PUBLISHABLE_KEY}" problem)
    if(problem)
        unset(ZELVORA_PUBLISHABLE_KEY CACHE)
        message(FATAL_ERROR
            "ZELVORA_PUBLISHABLE_KEY ${problem}. Only the project's publishable key (or its anon JWT) may be "
            "compiled in: the application ships it to every machine. Service keys, the JWT secret and database "
            "passwords never go into a build.")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    zelvora_require_publishable_key()
endif()
