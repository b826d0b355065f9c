// zelvora_bench NAME [arguments]: runs the benchmark NAME with the arguments that follow; --list names them all.

#include "zelvora_bench_programs.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: zelvora_bench NAME [arguments] | --list" << std::endl;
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
            return program.main(argc - 1, argv + 1);
        }
    }
    std::cerr << "zelvora_bench: no benchmark named " << argv[1] << " (--list names them)" << std::endl;
    return 2;
}
