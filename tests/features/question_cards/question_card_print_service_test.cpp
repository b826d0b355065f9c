/*
 * Checks the question-card print service end to end. A fake dialog presenter answers the print
 * dialog by pointing its printer at a PDF in a temporary folder, and the service prints
 * solid-coloured card images into it. The PDF is then read back with poppler for its page count,
 * paper, orientation and the colour at chosen centimetre points. Each card has its own colour, so
 * a probe's colour tells which card landed where, and white means nothing was drawn there. The
 * dialog handler must be set before printA4Cards is awaited.
 */
#include "features/question_cards/presentation/question_card_print_service.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "print_probe.h"
#include "support/fake_dialog_presenter.h"
#include "support/test_await.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The five card colours differ from each other, and from white, by far more than the tolerance of
// 24 per channel in sameColour; red and amber, for instance, differ by 140 in green.
const QColor red(220, 30, 30);
const QColor blue(30, 60, 220);
const QColor green(30, 160, 60);
const QColor amber(240, 170, 20);
const QColor violet(140, 40, 180);

// At 30 dpi one centimetre is about 11.8 pixels, so an A4 page rasters to about 248 by 351 pixels
// and a probe 0.25 cm from an edge lands about 3 pixels in.
constexpr int dpi = 30;

// Solid card-shaped images, as the capture makes them (1104 wide).
QList<QImage> solidImages(int count)
{
    // Image i takes colours[i % 5], so the first is red, the second blue and the third green; a
    // sixth would repeat red.
    const QColor colours[] = {red, blue, green, amber, violet};
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        QImage image(1104, 1600, QImage::Format_ARGB32_Premultiplied);
        image.fill(colours[i % 5]);
        images.append(image);
    }
    return images;
}

// One expected colour at a point of one printed page; y is measured down from the paper's top
// edge, as colourAtCm reads it.
struct Probe {
    int page; // from 1
    qreal x; // cm from the paper's left edge
    qreal y;
    QColor colour;
};

} // namespace

using Probes = QList<Probe>;
Q_DECLARE_METATYPE(Probes)

class QuestionCardPrintServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void theSheetsAreA4WhateverTheDialogProposed_data();
    void theSheetsAreA4WhateverTheDialogProposed();
    void withoutImagesNoDialogOpens();
    void aCancelledDialogPrintsNothing();
    void aPrinterThatCannotBeOpenedFailsTheRun();

private:
    // The dialog's printer writes a PDF to the file; with proposeLetter the dialog first turns it to Letter landscape.
    void acceptIntoPdf(const QString &file, bool proposeLetter = false);

    // Replaced in each init; the old QTemporaryDir removes its folder when destroyed, so files
    // never carry over between tests.
    std::unique_ptr<QTemporaryDir> m_folder;
    FakeDialogPresenter m_dialogs;
};

void QuestionCardPrintServiceTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_dialogs = FakeDialogPresenter();
}

void QuestionCardPrintServiceTest::acceptIntoPdf(const QString &file, bool proposeLetter)
{
    // The handler is stored and runs only when the service opens a dialog, so it captures the file
    // and flag by value; any dialog that is not a print dialog is rejected.
    m_dialogs.setDialogHandler([file, proposeLetter](QDialog *dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        if (!printDialog)
            return int(QDialog::Rejected);
        QPrinter *printer = printDialog->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        // The rows that propose Letter landscape with 30 mm margins still expect A4 and the same
        // probe positions, so the service must override this layout.
        if (proposeLetter) {
            printer->setPageSize(QPageSize(QPageSize::Letter));
            printer->setPageOrientation(QPageLayout::Landscape);
            printer->setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Millimeter);
        }
        return int(QDialog::Accepted);
    });
}

void QuestionCardPrintServiceTest::theSheetsAreA4WhateverTheDialogProposed_data()
{
    QTest::addColumn<int>("cardsPerSheet");
    QTest::addColumn<int>("images");
    QTest::addColumn<bool>("proposeLetter");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<Probes>("probes");

    const QColor white(Qt::white);
    // A4 portrait is 21 by 29.7 cm, so 10.5, 14.85 is its centre; white half a centimetre in from
    // the corner, bottom and right edge shows the card keeps within 1 cm margins.
    QTest::newRow("one per sheet/1 image within 1 cm margins")
        << 1 << 1 << false << 1 << false
        << Probes{{1, 10.5, 14.85, red}, {1, 0.5, 0.5, white}, {1, 10.5, 29.2, white}, {1, 20.5, 14.85, white}};
    QTest::newRow("one per sheet/Letter landscape proposed")
        << 1 << 2 << true << 2 << false << Probes{{1, 10.5, 14.85, red}, {2, 10.5, 14.85, blue}, {2, 0.5, 0.5, white}};
    QTest::newRow("three per sheet prints one/1 image")
        << 3 << 1 << false << 1 << false << Probes{{1, 10.5, 14.85, red}};
    // Two per sheet turns the A4 landscape, 29.7 by 21 cm: the first card sits right at 22.1 and
    // the second left at 7.6, each 7.25 cm from the middle at 14.85, and the lone third is centred
    // on page 2.
    QTest::newRow("two per sheet/3 images: right, left, then lone centred")
        << 2 << 3 << false << 2 << true
        << Probes{{1, 22.1, 10.5, red},    {1, 7.6, 10.5, blue},  {1, 0.25, 10.5, white}, {1, 14.85, 0.25, white},
                  {2, 14.85, 10.5, green}, {2, 3.0, 10.5, white}, {2, 26.7, 10.5, white}};
    QTest::newRow("two per sheet/Letter landscape proposed")
        << 2 << 2 << true << 1 << true << Probes{{1, 22.1, 10.5, red}, {1, 7.6, 10.5, blue}};
    // Four per sheet stays portrait: the top pair sits at 15.575 and 5.425, each 5.075 cm from the
    // middle at 10.5, with the first card on the right.
    QTest::newRow("four per sheet/3 images: the third centred below") << 4 << 3 << false << 1 << false
                                                                      << Probes{{1, 15.575, 7.6, red},
                                                                                {1, 5.425, 7.6, blue},
                                                                                {1, 10.5, 22.1, green},
                                                                                {1, 3.0, 22.1, white},
                                                                                {1, 18.0, 22.1, white}};
    QTest::newRow("four per sheet/2 images leave the bottom half empty")
        << 4 << 2 << false << 1 << false
        << Probes{{1, 15.575, 7.6, red}, {1, 5.425, 7.6, blue}, {1, 10.5, 22.1, white}, {1, 5.425, 22.1, white}};
}

void QuestionCardPrintServiceTest::theSheetsAreA4WhateverTheDialogProposed()
{
    QFETCH(int, cardsPerSheet);
    QFETCH(int, images);
    QFETCH(bool, proposeLetter);
    QFETCH(int, pages);
    QFETCH(bool, landscape);
    QFETCH(Probes, probes);

    const QString file = m_folder->filePath(u"cards.pdf"_s);
    acceptIntoPdf(file, proposeLetter);
    QuestionCardPrintService service(m_dialogs);
    awaitTask(service.printA4Cards(solidImages(images), cardsPerSheet, nullptr));
    QCOMPARE(m_dialogs.openedDialogs(), 1);

    const PrintedPdf pdf = readPdfInfo(file);
    QCOMPARE(pdf.pages, pages);
    // pdfinfo gives a paper name only when it recognises the size, so a Letter page leaves
    // paperName empty and fails here.
    QCOMPARE(pdf.paperName, u"A4"_s);
    QCOMPARE(pdf.pageSize.width() > pdf.pageSize.height(), landscape);
    for (const Probe &probe : probes) {
        // Each probe rasters its page anew into the temporary folder; a null image means pdftoppm
        // wrote nothing, as for a page past the end.
        const QImage page = rasterPage(file, probe.page, dpi, m_folder->path());
        QVERIFY(!page.isNull());
        const QColor found = colourAtCm(page, dpi, probe.x, probe.y);
        QVERIFY2(sameColour(found, probe.colour),
                 qPrintable(u"page %1 at %2, %3 cm: %4, expected %5"_s.arg(probe.page)
                                .arg(probe.x)
                                .arg(probe.y)
                                .arg(found.name(), probe.colour.name())));
    }
}

void QuestionCardPrintServiceTest::withoutImagesNoDialogOpens()
{
    QuestionCardPrintService service(m_dialogs);
    awaitTask(service.printA4Cards({}, 2, nullptr));
    QCOMPARE(m_dialogs.openedDialogs(), 0);
}

void QuestionCardPrintServiceTest::aCancelledDialogPrintsNothing()
{
    const QString file = m_folder->filePath(u"cards.pdf"_s);
    // The handler sets a file and then cancels, so the file's absence afterwards shows nothing was
    // written once the dialog was rejected.
    m_dialogs.setDialogHandler([file](QDialog *dialog) {
        qobject_cast<QPrintDialog *>(dialog)->printer()->setOutputFileName(file);
        return int(QDialog::Rejected);
    });
    QuestionCardPrintService service(m_dialogs);
    awaitTask(service.printA4Cards(solidImages(2), 2, nullptr));
    QCOMPARE(m_dialogs.openedDialogs(), 1);
    QVERIFY(!QFile::exists(file));
}

void QuestionCardPrintServiceTest::aPrinterThatCannotBeOpenedFailsTheRun()
{
    // The folder in this path is never created, so the printer cannot open its output file and the
    // run must throw instead of finishing.
    acceptIntoPdf(m_folder->filePath(u"missing-folder/cards.pdf"_s));
    QuestionCardPrintService service(m_dialogs);
    try {
        awaitTask(service.printA4Cards(solidImages(1), 1, nullptr));
        QFAIL("the run claimed to have printed");
    } catch (const QuestionCardsError &error) {
        QCOMPARE(error.text(), u"Exception: تعذر بدء الكتابة إلى الطابعة أو الملف"_s);
    }
}

// QTEST_MAIN rather than the guiless form, since the print dialog is a widget and needs a full
// application object.
QTEST_MAIN(QuestionCardPrintServiceTest)
#include "question_card_print_service_test.moc"
