#pragma once

// The registry of the test program (see test_registry.h): each test file's main, under the file's name.

using TestEntry = int (*)(int argc, char *argv[]);

class TestRegistration
{
public:
    // Registered under the file's base name: ".../theme_color_test.cpp" runs as "theme_color_test".
    TestRegistration(const char *sourceFile, TestEntry entry);
};

// Runs the test named by argv[1] with the remaining arguments; lists the names when it names none.
int runRegisteredTest(int argc, char *argv[]);
