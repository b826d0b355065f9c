/*
 * Checks AppFlowLayout's wrapping, alignment, hidden items and height-for-width with widgets whose
 * size hints are fixed. Row builds a host widget, a flow layout and one Box per width, and layOut
 * sets the layout's geometry for a given width. The tests then read the widgets' geometries and
 * the layout's own lines and heightForWidth. Every expected rectangle is worked out from the item
 * sizes and the 10 px gaps.
 */
#include "shared/presentation/widgets/app_flow_layout.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A box of a known natural size, so that the arithmetic below is exact.
class Box : public QWidget
{
public:
    Box(int width, int height, QWidget *parent)
        : QWidget(parent)
        , m_hint(width, height)
    {
    }
    // A fixed hint means the layout sees exactly the width and height passed in, with no style
    // adding to it.
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

struct Row {
    // The host owns the layout and every box as Qt children, so destroying the Row frees them all.
    // flow and items do not own what they point to.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    AppFlowLayout *flow = nullptr;
    QList<QWidget *> items;

    // Items of the given widths, 30 px high, 10 px apart both ways.
    Row(Qt::LayoutDirection direction, QList<int> widths, int height = 30)
    {
        host->setLayoutDirection(direction);
        flow = new AppFlowLayout(10, 10, host.get());
        for (const int width : widths) {
            auto *box = new Box(width, height, host.get());
            flow->addWidget(box);
            items.append(box);
        }
    }

    void layOut(int width, int height = 0)
    {
        // A height of 0 or less lets the layout choose its own height for the width, which is how
        // most tests lay out a row.
        flow->setGeometry(QRect(0, 0, width, height > 0 ? height : flow->heightForWidth(width)));
    }
    QRect at(int index) const { return items.at(index)->geometry(); }
};

} // namespace

class AppFlowLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapsFromTheReadingStart_data();
    void wrapsFromTheReadingStart();
    void linesStandWhereTheyAreAligned_data();
    void linesStandWhereTheyAreAligned();
    void anItemWiderThanTheRowStandsAloneNarrowed();
    void hiddenItemsTakeNoPlace();
    void itemsKeepTheirHeightWhenAsked();
    void reportsItsHeightForAWidth_data();
    void reportsItsHeightForAWidth();
};

void AppFlowLayoutTest::wrapsFromTheReadingStart_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Right to left, the first item's right edge meets the row's: 200 − 100 gives x 100. The
    // second sits 10 to its left at 100 − 10 − 80 = 10. The wrapped third starts the next line at
    // y 30 + 10 = 40 and x 200 − 60 = 140.
    QTest::addColumn<QList<QRect>>("expected");
    // Widths 100, 80, 60 in a row 200 wide: the first two fit (190), the third wraps.
    QTest::newRow("right to left: first item at the right edge")
        << Qt::RightToLeft << QList<QRect>{QRect(100, 0, 100, 30), QRect(10, 0, 80, 30), QRect(140, 40, 60, 30)};
    QTest::newRow("left to right: first item at the left edge")
        << Qt::LeftToRight << QList<QRect>{QRect(0, 0, 100, 30), QRect(110, 0, 80, 30), QRect(0, 40, 60, 30)};
}

void AppFlowLayoutTest::wrapsFromTheReadingStart()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QList<QRect>, expected);
    Row row(direction, {100, 80, 60});
    row.layOut(200);
    // lines(200) gives the layout's grouping of items into lines for that width, so the wrap is
    // checked apart from the positions.
    QCOMPARE(row.flow->lines(200).size(), 2);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(row.at(i), expected.at(i));
}

void AppFlowLayoutTest::linesStandWhereTheyAreAligned_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRect>("first");
    // In the first row below, trailing right to left sets the line against the left edge: the 40
    // wide second item at 0, and the first at 40 + 10 = 50.
    QTest::addColumn<QRect>("second");
    // Two items, 60 and 40 wide, in a row 200 wide: the line is 110 wide.
    QTest::newRow("trailing/right to left: the line hugs the left")
        << Qt::RightToLeft << int(Qt::AlignTrailing) << QRect(50, 0, 60, 30) << QRect(0, 0, 40, 30);
    // Left to right, trailing ends the line at 200: the second item at 160, and the first at 160 −
    // 10 − 60 = 90.
    QTest::newRow("trailing/left to right: the line hugs the right")
        << Qt::LeftToRight << int(Qt::AlignTrailing) << QRect(90, 0, 60, 30) << QRect(160, 0, 40, 30);
    // Centred, (200 − 110) / 2 = 45 is spare on each side. The second item starts at 45 and the
    // first at 45 + 40 + 10 = 95.
    QTest::newRow("centred/right to left")
        << Qt::RightToLeft << int(Qt::AlignHCenter) << QRect(95, 0, 60, 30) << QRect(45, 0, 40, 30);
    // In a row 100 high, a 30 high line centred vertically sits at y (100 − 30) / 2 = 35.
    QTest::newRow("centred vertically in a taller row") << Qt::RightToLeft << int(Qt::AlignLeading | Qt::AlignVCenter)
                                                        << QRect(140, 35, 60, 30) << QRect(90, 35, 40, 30);
}

void AppFlowLayoutTest::linesStandWhereTheyAreAligned()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, alignment);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    Row row(direction, {60, 40});
    row.flow->setLineAlignment(Qt::Alignment(alignment));
    row.layOut(200, 100);
    QCOMPARE(row.at(0), first);
    QCOMPARE(row.at(1), second);
}

void AppFlowLayoutTest::anItemWiderThanTheRowStandsAloneNarrowed()
{
    // The 300 wide item exceeds the 200 row. The test expects it alone on the middle line, giving
    // three lines in all.
    Row row(Qt::RightToLeft, {50, 300, 50});
    row.layOut(200);
    const QList<QList<QLayoutItem *>> lines = row.flow->lines(200);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1).size(), 1);
    QCOMPARE(lines.at(1).first()->widget(), row.items.at(1));
    QCOMPARE(row.flow->heightForWidth(200), 3 * 30 + 2 * 10);
}

void AppFlowLayoutTest::hiddenItemsTakeNoPlace()
{
    // With the 80 item hidden, 100 + 10 + 60 = 170 fits on one line. Right to left, the third item
    // sits at 200 − 100 − 10 − 60 = 30, and the size hint's width is that 170.
    Row row(Qt::RightToLeft, {100, 80, 60});
    row.items.at(1)->hide();
    row.layOut(200);
    QCOMPARE(row.flow->lines(200).size(), 1);
    QCOMPARE(row.at(2), QRect(30, 0, 60, 30));
    QCOMPARE(row.flow->sizeHint().width(), 170);
}

void AppFlowLayoutTest::itemsKeepTheirHeightWhenAsked()
{
    Row row(Qt::LeftToRight, {50, 50});
    auto *tall = new Box(50, 50, row.host.get());
    row.flow->addWidget(tall);
    row.items.append(tall);

    // Widths 50 + 10 + 50 + 10 + 50 fit in 400 on one line, and the 50 high box sets the line's
    // height.
    row.layOut(400);
    QCOMPARE(row.at(0).height(), 50); // a line takes its tallest item's height

    row.flow->setItemsFillLineHeight(false);
    row.layOut(400);
    // With filling off, the 30 high box is centred in the 50 line at (50 − 30) / 2 = 10. The tall
    // box stays at x 50 + 10 + 50 + 10 = 120.
    QCOMPARE(row.at(0), QRect(0, 10, 50, 30)); // centred in the line instead
    QCOMPARE(row.at(2), QRect(120, 0, 50, 50));
}

void AppFlowLayoutTest::reportsItsHeightForAWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 100 + 10 + 80 + 10 + 60 = 260 just fits. At 259 the 60 item wraps, giving 30 + 10 + 30 = 70.
    // At 100 each item takes its own line, giving 3 × 30 + 2 × 10 = 110.
    QTest::newRow("all on one line") << 260 << 30;
    QTest::newRow("just too narrow for one line") << 259 << 70;
    QTest::newRow("one per line") << 100 << 110;
    // −1 is not a width but a marker: the test then asks an empty layout for its height at 300.
    QTest::newRow("nothing to lay out is no height") << -1 << 0;
}

void AppFlowLayoutTest::reportsItsHeightForAWidth()
{
    QFETCH(int, width);
    QFETCH(int, height);
    if (width < 0) {
        Row empty(Qt::RightToLeft, {});
        QCOMPARE(empty.flow->heightForWidth(300), height);
        return;
    }
    Row row(Qt::RightToLeft, {100, 80, 60});
    QCOMPARE(row.flow->heightForWidth(width), height);
}

QTEST_MAIN(AppFlowLayoutTest)
#include "app_flow_layout_test.moc"
