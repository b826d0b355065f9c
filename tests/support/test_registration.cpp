/*
 * Keeps a map from test name to test entry, filled by TestRegistration objects during static
 * initialization and read once by runRegisteredTest, which either runs the named entry or lists
 * every registered name.
 */
#include "support/test_registration.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The map is a function-local static, so it exists before the first registration from any other
// file, whatever order those files' static initializers run in.
std::map<std::string, TestEntry> &registry()
{
    static std::map<std::string, TestEntry> entries;
    return entries;
}

// Cuts off the directory and everything from the first dot: "tests/theme/x_test.cpp" gives
// "x_test", and "a.b.cpp" gives "a".
std::string baseName(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

TestRegistration::TestRegistration(const char *sourceFile, TestEntry entry)
{
    // A later file with the same base name replaces the earlier entry.
    registry()[baseName(sourceFile)] = entry;
}

int runRegisteredTest(int argc, char *argv[])
{
    // With no test name, or with a name nobody registered, the usage text and the sorted names go
    // to stderr and the exit code is 2.
    const auto entry = argc > 1 ? registry().find(argv[1]) : registry().end();
    if (entry == registry().end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argc > 0 ? argv[0] : "zelvora_tests");
        for (const auto &[name, unused] : registry())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The test sees its own name as the program's, then its arguments.
    std::vector<char *> arguments(argv + 1, argv + argc);
    // The entry gets an argv that ends in a null pointer, as a main's argv does.
    arguments.push_back(nullptr);
    // "zelvora_tests foo -v2" reaches foo's entry as argc 2 with argv {"foo", "-v2", null}.
    return entry->second(argc - 1, arguments.data());
}
