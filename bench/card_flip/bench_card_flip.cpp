// The reveal dialog's turn: a 780-wide question face drawn through the card's perspective at 33 even steps of the
// 520 ms turn (eased as on screen, smooth scaling), each into a fresh frame of the dialog's size, next to the same
// face drawn flat into the same frame. The worst turn frame is printed against 16 ms; the last line gives the
// average turn frame as a multiple of the flat one.

#include "bench_size.h"

#include "features/games/presentation/cards/card_flip_transform.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>

namespace {

constexpr int steps = 33;
constexpr double frameSeconds = 0.016;
const QSize faceSize(780, 520);
const QSize frameSize(1000, 760); // the dialog, with room for the near edge that the perspective enlarges

std::map<int, double> turnSeconds; // per step
double flatSeconds = -1;

// A question face as the dialog grabs it: a white card with a header, a long question and four options.
QImage questionFace()
{
    QImage face(faceSize, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(QColor(0xE3E6EF));
    painter.drawRoundedRect(QRectF(QPointF(0.5, 0.5), QSizeF(faceSize) - QSizeF(1, 1)), 24, 24);
    QLinearGradient header(0, 0, faceSize.width(), 0);
    header.setColorAt(0, QColor(0x5B3FD6));
    header.setColorAt(1, QColor(0x3E2A9E));
    painter.fillRect(QRect(24, 24, 200, 40), header);
    painter.setPen(QColor(0x1B1D29));
    QFont font(QStringLiteral("Noto Sans Arabic UI"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(24, 90, faceSize.width() - 48, 120), Qt::AlignRight | Qt::TextWordWrap,
                     QStringLiteral("ما الغاز الذي تمتصه النباتات من الهواء لتصنع غذاءها في عملية البناء الضوئي؟"));
    font.setPixelSize(18);
    font.setBold(false);
    painter.setFont(font);
    for (int option = 0; option < 4; ++option) {
        const QRect row(24 + (option % 2) * 370, 240 + (option / 2) * 70, 342, 56);
        painter.setPen(QColor(0xE3E6EF));
        painter.setBrush(QColor(0xFAFBFD));
        painter.drawRoundedRect(row, 14, 14);
        painter.setPen(QColor(0x697386));
        painter.drawText(row.adjusted(16, 0, -16, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("الخيار رقم ") + QString::number(option + 1));
    }
    return face;
}

const QImage &face()
{
    static const QImage image = questionFace();
    return image;
}

QImage newFrame()
{
    return QImage(frameSize, QImage::Format_ARGB32_Premultiplied);
}

void BM_TurnFrame(benchmark::State &state)
{
    const int step = int(state.range(0));
    const double eased = CardFlipTransform::eased(double(step) / (steps - 1));
    const CardFlipTransform::Pose pose = CardFlipTransform::poseAt(eased);
    const QPointF centre(frameSize.width() / 2.0, frameSize.height() / 2.0);
    QImage frame = newFrame();
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        CardFlipTransform::paintFace(painter, face(), centre, pose.angle);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_FlatFrame(benchmark::State &state)
{
    const QPointF corner((frameSize.width() - faceSize.width()) / 2.0, (frameSize.height() - faceSize.height()) / 2.0);
    QImage frame = newFrame();
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(corner, face());
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_TurnFrame", BM_TurnFrame)
        ->DenseRange(0, steps - 1)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(benchMinTime(0.05));
    benchmark::RegisterBenchmark("BM_FlatFrame", BM_FlatFrame)->Unit(benchmark::kMicrosecond)->MinTime(benchMinTime(0.2));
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
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_TurnFrame/", 0) == 0)
                turnSeconds[std::stoi(name.substr(std::string("BM_TurnFrame/").size()))] = seconds;
            else if (name.rfind("BM_FlatFrame", 0) == 0)
                flatSeconds = seconds;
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

    if (flatSeconds <= 0 || int(turnSeconds.size()) != steps) {
        std::cout << "figure card_flip: unmeasured (goal 6)" << std::endl;
        return 0;
    }
    double total = 0;
    double worst = 0;
    for (const auto &[step, seconds] : turnSeconds) {
        total += seconds;
        worst = std::max(worst, seconds);
    }
    const double average = total / steps;
    std::cout << std::fixed << std::setprecision(3);
    std::cout << "turn frame: average " << average * 1e3 << " ms, worst " << worst * 1e3 << " ms ("
              << worst / frameSeconds << " of a 16 ms frame); flat frame " << flatSeconds * 1e3 << " ms" << std::endl;
    std::cout << std::setprecision(2) << "figure card_flip: " << average / flatSeconds << " (goal 6)" << std::endl;
    return 0;
}
