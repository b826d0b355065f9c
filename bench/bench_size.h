#pragma once

// The small mode of the benchmarks (zelvora_bench --small NAME): a few iterations on tiny inputs, enough to show
// that a benchmark still runs from start to end; its figure means nothing then. The mode travels in the environment,
// so that a benchmark's child processes run small too.

#include <cstdlib>
#include <cstring>
#include <vector>

inline constexpr char benchSmallVariable[] = "ZELVORA_BENCH_SMALL";

inline bool benchSmall()
{
    const char *value = std::getenv(benchSmallVariable);
    return value && *value && std::strcmp(value, "0") != 0;
}

// The full size of an input or a count of runs, or its small stand-in.
template <typename T>
T benchSize(T full, T small)
{
    return benchSmall() ? small : full;
}

// A benchmark's own minimum time, or next to none in the small mode (google benchmark takes only a positive one).
inline double benchMinTime(double seconds)
{
    return benchSmall() ? 1e-6 : seconds;
}

// Called first in main() by a google benchmark program: in the small mode its arguments gain a minimum time next to
// none, so that each benchmark stops after its first iteration.
inline void useBenchSmallArguments(int &argc, char **&argv)
{
    if (!benchSmall())
        return;
    static std::vector<char *> arguments;
    static char minimumTime[] = "--benchmark_min_time=0.000001";
    arguments.assign(argv, argv + argc);
    arguments.push_back(minimumTime);
    arguments.push_back(nullptr);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
}
