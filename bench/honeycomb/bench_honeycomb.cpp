// The honeycomb board's own work on the largest board (7 × 7, mixed letters): building a round's board, and one
// full win check after a claim, each next to one 16 ms frame of a 60 Hz screen. The last line gives both together
// as a share of that frame.

#include "bench_size.h"

#include "features/games/domain/honeycomb/honeycomb_alphabets.h"
#include "features/games/domain/honeycomb/honeycomb_board_factory.h"
#include "features/games/domain/honeycomb/honeycomb_board_rules.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double frameSeconds = 0.016;
constexpr int boardSize = 7;

HoneycombGameSettings largestBoard()
{
    HoneycombGameSettings settings;
    settings.boardType = HoneycombBoardType::mixedLetters;
    settings.boardSize = boardSize;
    settings.playMode = HoneycombPlayMode::turns;
    settings.goldenCellCount = HoneycombGameSettings::maxGoldenCellCount;
    return settings;
}

// The game's own call: every letter still has questions, and the generator is seeded from the clock.
void BM_GenerateBoard(benchmark::State &state)
{
    const HoneycombGameSettings settings = largestBoard();
    const QStringList available = HoneycombAlphabets::mixed();
    for (auto _ : state) {
        HoneycombBoardDefinition board = HoneycombBoardFactory::create(settings, available);
        benchmark::DoNotOptimize(board);
    }
}

// The costliest check: a full board where team one holds every cell but the last row and the last column, so both
// axes are searched through all its 36 cells and neither connects.
void BM_FullWinCheck(benchmark::State &state)
{
    HoneycombOwnerMap owners;
    for (int index = 0; index < boardSize * boardSize; ++index) {
        const bool edge = index / boardSize == boardSize - 1 || index % boardSize == boardSize - 1;
        owners.insert(index, edge ? HoneycombCellOwner::teamTwo : HoneycombCellOwner::teamOne);
    }
    for (auto _ : state) {
        auto path = HoneycombBoardRules::winningPathAnyDirection(HoneycombCellOwner::teamOne, owners, boardSize);
        benchmark::DoNotOptimize(path);
        if (path) {
            state.SkipWithError("team one was not meant to connect");
            break;
        }
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_GenerateBoard", BM_GenerateBoard);
    benchmark::RegisterBenchmark("BM_FullWinCheck", BM_FullWinCheck);
}

// Keeps the seconds per operation of each benchmark for the closing figure.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    FigureReporter()
        : ConsoleReporter(OO_None)      // plain text: the output usually ends up in a log
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                secondsPerOperation[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> secondsPerOperation;
};

} // namespace

int main(int argc, char **argv)
{
    useBenchSmallArguments(argc, argv);
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto &measured = reporter.secondsPerOperation;
    if (!measured.contains("BM_GenerateBoard") || !measured.contains("BM_FullWinCheck")) {
        std::cout << "figure honeycomb: unmeasured (goal 0.01)" << std::endl;   // a filter left one out
        return 0;
    }
    for (const auto &[name, seconds] : measured)
        std::cout << name << ": " << std::setprecision(3) << seconds * 1e6 << " us per operation, "
                  << seconds / frameSeconds << " of a 16 ms frame" << std::endl;
    const double figure = (measured.at("BM_GenerateBoard") + measured.at("BM_FullWinCheck")) / frameSeconds;
    std::cout << "figure honeycomb: " << std::setprecision(3) << figure << " (goal 0.01)" << std::endl;
    return 0;
}
