# The sources that a unity build compiles on their own (zelvora_unity_apart in cmake/zelvora.cmake): each has a helper
# in its anonymous namespace, of the same name and signature as one in a file it would otherwise share a unit with.
# Renaming the helper instead lets the file join again; none is listed today.
if(NOT ZELVORA_UNITY_BUILD)
    return()
endif()

