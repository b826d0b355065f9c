#pragma once

// The figures of the benchmarks that judge one timed run against another: each benchmark's seconds per iteration,
// kept by its name as google benchmark gives it ("BM_Open/iterations:8"), while the console shows the usual table.

#include "bench_size.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter
{
public:
    explicit FigureReporter(std::map<std::string, double> &secondsPerRun)
        : ConsoleReporter(OO_None)
        , m_secondsPerRun(secondsPerRun)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_secondsPerRun[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> &m_secondsPerRun;
};

// Runs the registered benchmarks with the program's arguments into secondsPerRun; false, having run none, when an
// argument is not google benchmark's.
inline bool runBenchmarks(int &argc, char **argv, std::map<std::string, double> &secondsPerRun)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    FigureReporter reporter(secondsPerRun);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// Before the program makes its application: the small mode's arguments, the benchmarks registered, and Qt's offscreen
// platform unless another is chosen.
inline void prepareBenchmarks(int &argc, char **&argv, void (*registerBenchmarks)())
{
    useBenchSmallArguments(argc, argv);
    registerBenchmarks();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
