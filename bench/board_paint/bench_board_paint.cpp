// One full paint of the 7 × 7 board into a 1920 × 1080 image, every layer present (owners of all three kinds,
// golden, revealed number, disabled, shielded, target and path cells, a selected cell, a pulsing shield, a breaking
// shield and a golden cell in flight), with the pulse moving from frame to frame as it does on screen. Each frame
// builds a new painter, as the view does on every tick, and shares the view's paint cache. The last line gives one
// paint as a share of a 16 ms frame.

#include "bench_size.h"

#include "features/games/domain/honeycomb/honeycomb_alphabets.h"
#include "features/games/domain/honeycomb/honeycomb_board_factory.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/shared/game_random.h"
#include "features/games/presentation/honeycomb/board/honeycomb_board_paint_cache.h"
#include "features/games/presentation/honeycomb/board/honeycomb_board_painter.h"
#include "theme/app_theme_tokens.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>

namespace {

constexpr double frameSeconds = 0.016;
constexpr int boardSize = 7;
double paintSeconds = -1;

HoneycombBoardInputs everyLayer()
{
    HoneycombGameSettings settings;
    settings.boardType = HoneycombBoardType::mixedLetters;
    settings.boardSize = boardSize;
    settings.playMode = HoneycombPlayMode::turns;
    settings.goldenCellCount = HoneycombGameSettings::maxGoldenCellCount;
    SeededGameRandom random(7);

    HoneycombBoardInputs inputs;
    inputs.board = HoneycombBoardFactory::create(settings, HoneycombAlphabets::mixed(), random);
    for (int index : {0, 1, 2, 8, 9, 15})
        inputs.owners.insert(index, HoneycombCellOwner::teamOne);
    for (int index : {6, 13, 20, 27, 26})
        inputs.owners.insert(index, HoneycombCellOwner::teamTwo);
    inputs.owners.insert(40, HoneycombCellOwner::individual);
    inputs.highlightedPath = {0, 1, 2, 8};
    inputs.revealedGoldenCellIndexes = {30, 31, 44};
    inputs.revealedNumberCellIndexes = {33, 34};
    inputs.disabledCellIndexes = {46, 47, 48};
    inputs.shieldedCellIndexes = {9, 13};
    inputs.goldenTargetCellIndexes = {6, 13, 20, 27, 26};
    inputs.selectedCellIndex = 24;
    inputs.shieldPulseCellIndex = 13;
    inputs.shieldBreakCellIndex = 15;
    inputs.goldenTransitCellIndex = 44;
    return inputs;
}

void BM_PaintBoard(benchmark::State &state)
{
    const HoneycombBoardInputs inputs = everyLayer();
    const AppThemeTokens tokens = AppThemeTokens::forSeed(QColor(0x5B3FD6));
    const QFont font(QStringLiteral("Arial"));
    const auto cache = std::make_shared<HoneycombBoardPaintCache>();
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int tick = 0;
    for (auto _ : state) {
        const qreal pulse = (tick++ % 38) / 37.0;
        const HoneycombBoardPainter painter(inputs, {pulse, 0.5, 0.5}, tokens, font, cache);
        frame.fill(tokens.background);
        QPainter target(&frame);
        painter.paint(target, frame.size());
        target.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_PaintBoard", BM_PaintBoard)->Unit(benchmark::kMillisecond);
}

class FigureReporter : public benchmark::ConsoleReporter
{
public:
    FigureReporter()
        : ConsoleReporter(OO_None)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                paintSeconds = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    useBenchSmallArguments(argc, argv);
    registerBenchmarks();
    // Painting needs a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (paintSeconds < 0) {
        std::cout << "figure board_paint: unmeasured (goal 0.25)" << std::endl;
        return 0;
    }
    std::cout << "BM_PaintBoard: " << std::setprecision(3) << paintSeconds * 1e3 << " ms per paint" << std::endl;
    std::cout << "figure board_paint: " << std::setprecision(3) << paintSeconds / frameSeconds << " (goal 0.25)"
              << std::endl;
    return 0;
}
