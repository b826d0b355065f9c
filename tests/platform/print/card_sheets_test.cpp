/*
 * Checks the A4 card layouts that CardSheets computes. plan(images, cardsPerSheet) splits the
 * images into sheets of cell rectangles in points. The test converts those cells to centimetres
 * and compares each one, within 0.01 cm, against expected cells. pageLayout must match the plan's
 * orientation and margin. fitIntoCell scales an image to fill a cell as far as its aspect ratio
 * allows and centres it.
 */
#include "platform/print/card_sheets.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Cells = QList<QList<QRectF>>; // per sheet, in centimetres

namespace {

// Divides every coordinate by pointsPerCm, so the expected cells can be written in centimetres.
QRectF inCm(const QRectF &points)
{
    const qreal cm = CardSheets::pointsPerCm;
    return QRectF(points.x() / cm, points.y() / cm, points.width() / cm, points.height() / cm);
}

// Absolute tolerance per coordinate, in centimetres, so rounding in the point arithmetic does not
// fail a row.
bool near(const QRectF &a, const QRectF &b)
{
    const qreal tolerance = 0.01;
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance
        && std::abs(a.width() - b.width()) < tolerance && std::abs(a.height() - b.height()) < tolerance;
}

QString describe(const QRectF &r)
{
    return u"(%1, %2, %3 x %4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class CardSheetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetsTakeTheImagesRightToLeftThenTopToBottom_data();
    void sheetsTakeTheImagesRightToLeftThenTopToBottom();
    void imagesKeepTheirAspectCentredInTheirCells_data();
    void imagesKeepTheirAspectCentredInTheirCells();
};

void CardSheetsTest::sheetsTakeTheImagesRightToLeftThenTopToBottom_data()
{
    QTest::addColumn<int>("cardsPerSheet");
    QTest::addColumn<int>("images");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<Cells>("cells");

    // The page is 21 x 29.7 cm, or 29.7 x 21 cm in landscape. The whole cell keeps 1 cm on every
    // side: 21 - 2 = 19 and 29.7 - 2 = 27.7.
    const QRectF whole(1, 1, 19, 27.7);
    // Landscape with a 0.5 cm margin leaves 28.7 cm of width. A pair splits it around a 0.4 cm
    // gap, (28.7 - 0.4) / 2 = 14.15, with the first cell ending at 29.2. The lone cell takes 28.7
    // / 2 = 14.35 and is centred at 14.85, half of 29.7.
    const QRectF right2(15.05, 0.5, 14.15, 20), left2(0.5, 0.5, 14.15, 20), lone2(7.675, 0.5, 14.35, 20);
    // Portrait with a 0.5 cm margin leaves 20 x 28.7 cm. Cells are (20 - 0.3) / 2 = 9.85 wide and
    // (28.7 - 0.3) / 2 = 14.2 tall, around a 0.3 cm gap. The lone cell is 10 wide and centred at
    // 10.5.
    const QRectF topRight(10.65, 0.5, 9.85, 14.2), topLeft(0.5, 0.5, 9.85, 14.2), topLone(5.5, 0.5, 10, 14.2);
    const QRectF bottomRight(10.65, 15.0, 9.85, 14.2), bottomLeft(0.5, 15.0, 9.85, 14.2),
        bottomLone(5.5, 15.0, 10, 14.2);

    // Zero images give no sheets at all.
    QTest::newRow("one per sheet/1 image") << 1 << 1 << false << Cells{{whole}};
    QTest::newRow("one per sheet/3 images") << 1 << 3 << false << Cells{{whole}, {whole}, {whole}};
    QTest::newRow("one per sheet/no image") << 1 << 0 << false << Cells{};
    QTest::newRow("two per sheet/1 image centred in a half-width cell") << 2 << 1 << true << Cells{{lone2}};
    QTest::newRow("two per sheet/2 images, first on the right") << 2 << 2 << true << Cells{{right2, left2}};
    QTest::newRow("two per sheet/3 images") << 2 << 3 << true << Cells{{right2, left2}, {lone2}};
    QTest::newRow("two per sheet/5 images") << 2 << 5 << true << Cells{{right2, left2}, {right2, left2}, {lone2}};
    QTest::newRow("four per sheet/1 image") << 4 << 1 << false << Cells{{topLone}};
    QTest::newRow("four per sheet/2 images leave the bottom row empty")
        << 4 << 2 << false << Cells{{topRight, topLeft}};
    // A third image alone on the bottom row is centred, like a lone image on the top row.
    QTest::newRow("four per sheet/3 images, the third centred below")
        << 4 << 3 << false << Cells{{topRight, topLeft, bottomLone}};
    QTest::newRow("four per sheet/4 images") << 4 << 4 << false << Cells{{topRight, topLeft, bottomRight, bottomLeft}};
    QTest::newRow("four per sheet/5 images")
        << 4 << 5 << false << Cells{{topRight, topLeft, bottomRight, bottomLeft}, {topLone}};
    // Counts other than 2 or 4, such as 3 or 0, fall back to one card per sheet in portrait.
    QTest::newRow("three per sheet prints one/2 images") << 3 << 2 << false << Cells{{whole}, {whole}};
    QTest::newRow("zero per sheet prints one/1 image") << 0 << 1 << false << Cells{{whole}};
}

void CardSheetsTest::sheetsTakeTheImagesRightToLeftThenTopToBottom()
{
    QFETCH(int, cardsPerSheet);
    QFETCH(int, images);
    QFETCH(bool, landscape);
    QFETCH(Cells, cells);

    const CardSheets::Plan plan = CardSheets::plan(images, cardsPerSheet);
    QCOMPARE(plan.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // 595.28 x 841.89 points is A4; landscape swaps the two.
    QVERIFY(std::abs(plan.pageSize.width() - (landscape ? 841.89 : 595.28)) < 0.01);
    QVERIFY(std::abs(plan.pageSize.height() - (landscape ? 595.28 : 841.89)) < 0.01);
    // The counts are compared first because a failed QCOMPARE returns from the test, which keeps
    // the at() calls below within both lists.
    QCOMPARE(plan.sheets.size(), cells.size());
    for (qsizetype sheet = 0; sheet < cells.size(); ++sheet) {
        QCOMPARE(plan.sheets.at(sheet).size(), cells.at(sheet).size());
        for (qsizetype i = 0; i < cells.at(sheet).size(); ++i) {
            const QRectF actual = inCm(plan.sheets.at(sheet).at(i));
            QVERIFY2(near(actual, cells.at(sheet).at(i)),
                     qPrintable(u"sheet %1 cell %2: %3, expected %4"_s.arg(sheet).arg(i).arg(
                         describe(actual), describe(cells.at(sheet).at(i)))));
        }
    }

    // The page layout the devices get: A4, the orientation and the margins, painted from the paper's corner.
    const QPageLayout layout = CardSheets::pageLayout(cardsPerSheet);
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), plan.orientation);
    // FullPageMode places painting coordinates at the paper's corner, so the margin is not applied
    // twice on top of the cells' own offsets.
    QCOMPARE(layout.mode(), QPageLayout::FullPageMode);
    QVERIFY(std::abs(layout.margins(QPageLayout::Point).left() - plan.margin) < 0.01);
}

void CardSheetsTest::imagesKeepTheirAspectCentredInTheirCells_data()
{
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<QRectF>("cell");
    QTest::addColumn<QRectF>("fitted");

    // Scale = min(100/400, 100/200) = 0.25, giving 100 x 50, and y = (100 - 50) / 2 = 25.
    QTest::newRow("wide/shrunk to the width") << QSizeF(400, 200) << QRectF(0, 0, 100, 100) << QRectF(0, 25, 100, 50);
    // Scale 0.25 gives 25 x 100, and x = 10 + (100 - 25) / 2 = 47.5.
    QTest::newRow("tall/shrunk to the height")
        << QSizeF(100, 400) << QRectF(10, 10, 100, 100) << QRectF(47.5, 10, 25, 100);
    // Scale = min(50/10, 100/10) = 5, so the image grows to 50 x 50, with y = 25.
    QTest::newRow("small/grown to the cell") << QSizeF(10, 10) << QRectF(0, 0, 50, 100) << QRectF(0, 25, 50, 50);
    // Height limits the scale here: width = 1104 × 566.9 / 1600 = 391.161, and x = (401.1 -
    // 391.161) / 2 = 4.9695.
    QTest::newRow("card/1104 wide in a 2-per-sheet cell")
        << QSizeF(1104, 1600) << QRectF(0, 0, 401.1, 566.9) << QRectF(4.9695, 0, 391.161, 566.9);
}

void CardSheetsTest::imagesKeepTheirAspectCentredInTheirCells()
{
    QFETCH(QSizeF, image);
    QFETCH(QRectF, cell);
    QFETCH(QRectF, fitted);
    const QRectF actual = CardSheets::fitIntoCell(image, cell);
    // Allows an absolute error of 0.05 per coordinate, in the same units as the cell.
    QVERIFY2(std::abs(actual.x() - fitted.x()) < 0.05 && std::abs(actual.y() - fitted.y()) < 0.05
                 && std::abs(actual.width() - fitted.width()) < 0.05
                 && std::abs(actual.height() - fitted.height()) < 0.05,
             qPrintable(describe(actual)));
}

// No application object is created here, unlike the GUI-less main used for the JSON test.
QTEST_APPLESS_MAIN(CardSheetsTest)
#include "card_sheets_test.moc"
