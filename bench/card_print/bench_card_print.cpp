// One print run of a 120-question letter card (ten slices of twelve) four to a sheet: each slice shown on the
// printable card and captured at 2.4, then the print service with a dialog that accepts at once, its printer writing
// a PDF file. Next to it, a QPdfWriter alone draws the same ten captured images into the same cells of the same
// sheets. The last line gives the whole run as a multiple of the writer alone.

#include "bench_figures.h"
#include "bench_size.h"

#include "features/question_cards/domain/question_card_content.h"
#include "features/question_cards/presentation/printable_card_view.h"
#include "features/question_cards/presentation/question_card_print_service.h"
#include "platform/print/card_sheets.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QApplication>
#include <QCoroTask>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>

namespace {

const int questions = benchSize(120, 12);
constexpr int cardsPerSheet = 4;
std::map<std::string, double> secondsPerRun;
QTemporaryDir *folder = nullptr;

// The teacher accepts the print dialog at once; its printer writes a PDF file.
class AcceptingDialogs : public DialogPresenter
{
public:
    QCoro::Task<bool> confirm(QWidget *, QString, QString, QString, QString, AppButtonTone) override { co_return true; }
    QCoro::Task<int> open(QDialog *dialog) override
    {
        QPrinter *printer = static_cast<QPrintDialog *>(dialog)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder->filePath(QStringLiteral("run.pdf")));
        co_return int(QDialog::Accepted);
    }
};

QuestionCard letterCard()
{
    QuestionCard card;
    card.id = QStringLiteral("card");
    card.stage = QStringLiteral("المرحلة المتوسطة");
    card.grade = QStringLiteral("الصف الثاني");
    card.period = QStringLiteral("الفصل الأول");
    card.subject = QStringLiteral("العلوم");
    card.letter = QStringLiteral("م");
    card.targetValue = card.letter;
    card.units = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    card.title = QStringLiteral("بطاقة حرف م من أسئلة العلوم");
    return card;
}

struct Fixture {
    QuestionCard card = letterCard();
    QList<QuestionCardEntry> entries;
    QList<Question> questionList;

    Fixture()
    {
        for (int order = 1; order <= questions; ++order) {
            const QString id = QString::number(order);
            entries.append(QuestionCardEntry{QStringLiteral("e") + id, card.id, QStringLiteral("q") + id, card.subject, QStringLiteral("مغناطيس ") + id, order});
            Question question;
            question.id = QStringLiteral("q") + id;
            question.text = QStringLiteral("ما اسم المادة التي تجذب برادة الحديد في التجربة رقم ") + id
                                           + QStringLiteral(" من تجارب الوحدة؟");
            questionList.append(question);
        }
    }

    QList<QImage> capture(PrintableCardView &view) const
    {
        QList<QImage> images;
        for (int slice = 0; slice < QuestionCardContent::sliceCount(int(entries.size())); ++slice) {
            view.setData(printableCardData(card, entries, questionList, true, slice));
            images.append(view.capture());
        }
        return images;
    }
};

void BM_WholePrintRun(benchmark::State &state)
{
    const Fixture fixture;
    PrintableCardView view;
    view.resize(view.sizeHint());
    AcceptingDialogs dialogs;
    QuestionCardPrintService service(dialogs);
    for (auto _ : state) {
        QList<QImage> images = fixture.capture(view);
        QCoro::waitFor(service.printA4Cards(std::move(images), cardsPerSheet, nullptr));
    }
}

void BM_PdfWriterAlone(benchmark::State &state)
{
    const Fixture fixture;
    PrintableCardView view;
    view.resize(view.sizeHint());
    const QList<QImage> images = fixture.capture(view);
    const CardSheets::Plan plan = CardSheets::plan(int(images.size()), cardsPerSheet);
    for (auto _ : state) {
        QPdfWriter writer(folder->filePath(QStringLiteral("alone.pdf")));
        writer.setPageLayout(CardSheets::pageLayout(cardsPerSheet));
        QPainter painter(&writer);
        const QRect paper = writer.pageLayout().fullRectPixels(writer.resolution());
        painter.scale(paper.width() / plan.pageSize.width(), paper.height() / plan.pageSize.height());
        int index = 0;
        for (qsizetype sheet = 0; sheet < plan.sheets.size(); ++sheet) {
            if (sheet > 0)
                writer.newPage();
            for (const QRectF &cell : plan.sheets.at(sheet)) {
                const QImage &image = images.at(index++);
                painter.drawImage(CardSheets::fitIntoCell(image.size(), cell), image);
            }
        }
        painter.end();
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_WholePrintRun", BM_WholePrintRun)->Unit(benchmark::kMillisecond)->MinTime(benchMinTime(2.0));
    benchmark::RegisterBenchmark("BM_PdfWriterAlone", BM_PdfWriterAlone)->Unit(benchmark::kMillisecond)->MinTime(benchMinTime(2.0));
}

} // namespace

int main(int argc, char **argv)
{
    prepareBenchmarks(argc, argv, registerBenchmarks);
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    folder = &temporary;

    if (!runBenchmarks(argc, argv, secondsPerRun))
        return 1;

    // The names carry the minimum time after a slash.
    const auto measured = [](const std::string &name) {
        for (const auto &[key, seconds] : secondsPerRun) {
            if (key.rfind(name, 0) == 0)
                return seconds;
        }
        return -1.0;
    };
    const double whole = measured("BM_WholePrintRun");
    const double alone = measured("BM_PdfWriterAlone");
    if (whole <= 0 || alone <= 0) {
        std::cout << "figure card_print: unmeasured (goal 2)" << std::endl;
        return 0;
    }
    std::cout << "whole print run: " << std::setprecision(3) << whole * 1e3 << " ms, QPdfWriter alone: " << alone * 1e3
              << " ms" << std::endl;
    std::cout << "figure card_print: " << std::setprecision(3) << whole / alone << " (goal 2)" << std::endl;
    return 0;
}
