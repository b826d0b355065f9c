/*
 * Checks, through a fake dialog presenter, that printing question cards lays them out on A4 sheets
 * whatever paper the print dialog proposes. Each layout case installs a dialog handler that points
 * the dialog's printer at a PDF in a per-test temporary folder and awaits printA4Cards. It then
 * reads the PDF's page count, paper name and orientation, and rasterises pages to test colours at
 * points given in centimetres. Solid images of distinct colours let each probe tell which card
 * landed where. The remaining cases cover an empty image list, a rejected dialog and an output
 * file that cannot be opened.
 */
#include "features/question_cards/presentation/question_card_print_service.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/question_cards/print_probe.h"
#include "support/fake_dialog_presenter.h"
#include "support/test_await.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Five distinct colours, cycled by solidImages, so that a probed colour names the image it came
// from.
const QColor red(220, 30, 30);
const QColor blue(30, 60, 220);
const QColor green(30, 160, 60);
const QColor amber(240, 170, 20);
const QColor violet(140, 40, 180);

// Pages are rasterised at this many dots per inch; at 30, one centimetre is about 11.8 pixels,
// coarse but enough to tell a card from a margin.
constexpr int dpi = 30;

// Solid card-shaped images, as the capture makes them (1104 wide).
QList<QImage> solidImages(int count)
{
    // Image i takes colours[i % 5], so with seven images the sixth and seventh repeat red and
    // blue.
    const QColor colours[] = {red, blue, green, amber, violet};
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        QImage image(1104, 1600, QImage::Format_ARGB32_Premultiplied);
        image.fill(colours[i % 5]);
        images.append(image);
    }
    return images;
}

// A colour expected at a point of a page: "page x y colour", the point in centimetres from the paper's top-left
// corner, the page from 1.
QString probe(int page, qreal x, qreal y, const QColor &colour)
{
    // colour.name() gives the #rrggbb form, which QColor's string constructor reads back when the
    // probe is checked; no field holds a space, so splitting on a space recovers the four parts.
    return u"%1 %2 %3 %4"_s.arg(page).arg(x).arg(y).arg(colour.name());
}

} // namespace

// Each private slot is a QtTest function, and the _data slot feeds its rows to the test function
// of the same name.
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

    // Replaced before each test function, so every PDF lands in an empty folder and the previous
    // folder is removed with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Counts the dialogs opened and answers each one through the handler the test installed.
    FakeDialogPresenter m_dialogs;
};

void QuestionCardPrintServiceTest::init()
{
    // Fresh folder and presenter for each test function, so dialog counts and handlers never carry
    // over from one test to the next.
    m_folder = std::make_unique<QTemporaryDir>();
    m_dialogs = FakeDialogPresenter();
}

void QuestionCardPrintServiceTest::acceptIntoPdf(const QString &file, bool proposeLetter)
{
    // The handler captures the file and the flag by value, since it runs when the service opens
    // its dialog, after this function has returned.
    m_dialogs.setDialogHandler([file, proposeLetter](QDialog *dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        // Any dialog other than a print dialog is answered as rejected instead of being accepted.
        if (!printDialog)
            return int(QDialog::Rejected);
        QPrinter *printer = printDialog->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        // Letter, landscape and 30 mm margins differ from the layout the rows expect, so the rows
        // with this flag check that the PDF still comes out A4 with the usual placement.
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
    QTest::addColumn<QStringList>("probes");

    const QColor white(Qt::white);
    // Portrait A4 is 21 by 29.7 cm, so (10.5, 14.85) is its centre; the points 0.5 cm in from the
    // top-left corner, the bottom edge and the right edge lie inside the 1 cm margins and must
    // stay white.
    QTest::newRow("one per sheet/1 image within 1 cm margins")
        << 1 << 1 << false << 1 << false
        << QStringList{probe(1, 10.5, 14.85, red), probe(1, 0.5, 0.5, white), probe(1, 10.5, 29.2, white),
                       probe(1, 20.5, 14.85, white)};
    // Two images at one per sheet give two portrait A4 pages, each with its card at the centre,
    // although the dialog asked for Letter landscape.
    QTest::newRow("one per sheet/Letter landscape proposed")
        << 1 << 2 << true << 2 << false
        << QStringList{probe(1, 10.5, 14.85, red), probe(2, 10.5, 14.85, blue), probe(2, 0.5, 0.5, white)};
    // With a single image, three per sheet still gives one portrait page with the card at its
    // centre.
    QTest::newRow("three per sheet prints one/1 image")
        << 3 << 1 << false << 1 << false << QStringList{probe(1, 10.5, 14.85, red)};
    // Two per sheet turns A4 to landscape, 29.7 by 21 cm. The first image sits right of the middle
    // and the second left, each 7.25 cm from 14.85. The points 0.25 cm in from the left and top
    // edges are white. The third image, alone on page two, is centred, with white at 3.0 and 26.7,
    // each 11.85 cm from the middle.
    QTest::newRow("two per sheet/3 images: right, left, then lone centred")
        << 2 << 3 << false << 2 << true
        << QStringList{probe(1, 22.1, 10.5, red),    probe(1, 7.6, 10.5, blue),    probe(1, 0.25, 10.5, white),
                       probe(1, 14.85, 0.25, white), probe(2, 14.85, 10.5, green), probe(2, 3.0, 10.5, white),
                       probe(2, 26.7, 10.5, white)};
    // Even with Letter landscape proposed, two cards share one landscape A4 page at the same
    // points.
    QTest::newRow("two per sheet/Letter landscape proposed")
        << 2 << 2 << true << 1 << true << QStringList{probe(1, 22.1, 10.5, red), probe(1, 7.6, 10.5, blue)};
    // Four per sheet stays portrait with two rows. The top row puts the first image right and the
    // second left, at 15.575 and 5.425, which add up to the 21 cm width. A third image in the
    // bottom row is centred at 10.5, with white 7.5 cm to each side.
    QTest::newRow("four per sheet/3 images: the third centred below")
        << 4 << 3 << false << 1 << false
        << QStringList{probe(1, 15.575, 7.6, red), probe(1, 5.425, 7.6, blue), probe(1, 10.5, 22.1, green),
                       probe(1, 3.0, 22.1, white), probe(1, 18.0, 22.1, white)};
    // With only two images the bottom row stays white, both at its centre and below the left card.
    QTest::newRow("four per sheet/2 images leave the bottom half empty")
        << 4 << 2 << false << 1 << false
        << QStringList{probe(1, 15.575, 7.6, red), probe(1, 5.425, 7.6, blue), probe(1, 10.5, 22.1, white),
                       probe(1, 5.425, 22.1, white)};
}

void QuestionCardPrintServiceTest::theSheetsAreA4WhateverTheDialogProposed()
{
    QFETCH(int, cardsPerSheet);
    QFETCH(int, images);
    QFETCH(bool, proposeLetter);
    QFETCH(int, pages);
    QFETCH(bool, landscape);
    QFETCH(QStringList, probes);

    const QString file = m_folder->filePath(u"cards.pdf"_s);
    acceptIntoPdf(file, proposeLetter);
    QuestionCardPrintService service(m_dialogs);
    // awaitTask yields the task's result, true here when the run printed; exactly one dialog must
    // have opened for it.
    QVERIFY(awaitTask(service.printA4Cards(solidImages(images), cardsPerSheet, nullptr)));
    QCOMPARE(m_dialogs.openedDialogs(), 1);

    const PrintedPdf pdf = readPdfInfo(file);
    QCOMPARE(pdf.pages, pages);
    QCOMPARE(pdf.paperName, u"A4"_s);
    // Orientation is read from the page size: landscape when the width exceeds the height.
    QCOMPARE(pdf.pageSize.width() > pdf.pageSize.height(), landscape);
    // Each probe renders its own page at dpi and compares the colour at its point; the failure
    // message names the probe and the colour found.
    for (const QString &probe : probes) {
        const QStringList parts = probe.split(u' ');
        const QImage page = rasterPage(file, parts.at(0).toInt(), dpi, m_folder->path());
        QVERIFY(!page.isNull());
        const QColor found = colourAtCm(page, dpi, parts.at(1).toDouble(), parts.at(2).toDouble());
        QVERIFY2(sameColour(found, QColor(parts.at(3))), qPrintable(probe + u": found "_s + found.name()));
    }
}

void QuestionCardPrintServiceTest::withoutImagesNoDialogOpens()
{
    QuestionCardPrintService service(m_dialogs);
    // An empty image list resolves to false before any dialog opens, which is why no handler is
    // installed here.
    QVERIFY(!awaitTask(service.printA4Cards({}, 2, nullptr)));
    QCOMPARE(m_dialogs.openedDialogs(), 0);
}

void QuestionCardPrintServiceTest::aCancelledDialogPrintsNothing()
{
    const QString file = m_folder->filePath(u"cards.pdf"_s);
    // The handler gives the printer an output file and then rejects, so the file's absence shows
    // that nothing was written to it after the cancel.
    m_dialogs.setDialogHandler([file](QDialog *dialog) {
        qobject_cast<QPrintDialog *>(dialog)->printer()->setOutputFileName(file);
        return int(QDialog::Rejected);
    });
    QuestionCardPrintService service(m_dialogs);
    QVERIFY(!awaitTask(service.printA4Cards(solidImages(2), 2, nullptr)));
    QCOMPARE(m_dialogs.openedDialogs(), 1);
    QVERIFY(!QFile::exists(file));
}

void QuestionCardPrintServiceTest::aPrinterThatCannotBeOpenedFailsTheRun()
{
    // The output file lies in a subfolder that does not exist under the temporary folder, so the
    // PDF cannot be opened for writing.
    acceptIntoPdf(m_folder->filePath(u"missing-folder/cards.pdf"_s));
    QuestionCardPrintService service(m_dialogs);
    // The run must throw QuestionCardsError; QFAIL is reached only if awaitTask returns, and the
    // error text carries an Exception: prefix before the message.
    try {
        awaitTask(service.printA4Cards(solidImages(1), 1, nullptr));
        QFAIL("the run claimed to have printed");
    } catch (const QuestionCardsError &error) {
        QCOMPARE(error.text(), u"Exception: تعذر بدء الكتابة إلى الطابعة أو الملف"_s);
    }
}

QTEST_MAIN(QuestionCardPrintServiceTest)
#include "question_card_print_service_test.moc"
