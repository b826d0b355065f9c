// zelvora_bench [--small] NAME [arguments]: runs the benchmark NAME with the arguments that follow; --list names them
// all. --small runs it in its small mode (bench_size.h): a few iterations on tiny inputs, to show that it still runs.
// Each run first says how the program was built: a figure of an unoptimised build says little about the program.

#include "bench_size.h"
#include "zelvora_bench_programs.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

void printBuild()
{
#ifdef __OPTIMIZE__
    const char *optimised = "optimised";
#else
    const char *optimised = "NOT optimised: its figures say little about the program as it ships";
#endif
#ifdef NDEBUG
    const char *assertions = "assertions off";
#else
    const char *assertions = "assertions on";
#endif
#ifdef __clang__
    const char *compiler = "clang " __clang_version__;
#else
    const char *compiler = "not clang";
#endif
    std::cout << "build: " << ZELVORA_BENCH_BUILD_TYPE << " (" << optimised << ", " << assertions << "), " << compiler
              << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--small") == 0) {
        // In the environment, so that the benchmark's child processes run small too.
        setenv(benchSmallVariable, "1", 1);
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::cerr << "usage: zelvora_bench [--small] NAME [arguments] | --list" << std::endl;
        return 2;
    }
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const ZelvoraBenchProgram &program : zelvoraBenchPrograms)
            std::cout << program.name << '\n';
        return 0;
    }
    for (const ZelvoraBenchProgram &program : zelvoraBenchPrograms) {
        if (std::strcmp(argv[1], program.name) == 0) {
            // The benchmark sees its own arguments after the program's path, as it would as a program of its own.
            argv[1] = argv[0];
            printBuild();
            return program.main(argc - 1, argv + 1);
        }
    }
    std::cerr << "zelvora_bench: no benchmark named " << argv[1] << " (--list names them)" << std::endl;
    return 2;
}
