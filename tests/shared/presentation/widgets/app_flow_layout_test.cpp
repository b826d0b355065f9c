#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_flow_row.h"

#include <QGridLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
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
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A widget of fixed height whose text wraps: shorter the wider it stands, its minimum height taken at its preferred
// width, as a card with a wrapping description has.
class WrappingBox : public QWidget
{
public:
    WrappingBox(int textArea, QWidget *parent)
        : QWidget(parent)
        , m_textArea(textArea)
    {
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override { return {220, heightForWidth(220)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return 40 + m_textArea / std::max(1, width); }

private:
    int m_textArea;
};

struct Row {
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
    void aFlowRowWrapsFromTheRightAndAsksForTheRoomOfItsLines();
    void aColumnGridGivesEveryColumnTheSameWidth_data();
    void aColumnGridGivesEveryColumnTheSameWidth();
    void aColumnGridSizedAsAGridLayoutPlacesAsOne_data();
    void aColumnGridSizedAsAGridLayoutPlacesAsOne();
    void aColumnGridOnScreenLaysManyAddedWidgetsOutOnce();
};

void AppFlowLayoutTest::wrapsFromTheReadingStart_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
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
    QCOMPARE(row.flow->lines(200).size(), 2);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(row.at(i), expected.at(i));
}

void AppFlowLayoutTest::linesStandWhereTheyAreAligned_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // Two items, 60 and 40 wide, in a row 200 wide: the line is 110 wide.
    QTest::newRow("trailing/right to left: the line hugs the left")
        << Qt::RightToLeft << int(Qt::AlignTrailing) << QRect(50, 0, 60, 30) << QRect(0, 0, 40, 30);
    QTest::newRow("trailing/left to right: the line hugs the right")
        << Qt::LeftToRight << int(Qt::AlignTrailing) << QRect(90, 0, 60, 30) << QRect(160, 0, 40, 30);
    QTest::newRow("centred/right to left")
        << Qt::RightToLeft << int(Qt::AlignHCenter) << QRect(95, 0, 60, 30) << QRect(45, 0, 40, 30);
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

    row.layOut(400);
    QCOMPARE(row.at(0).height(), 50); // a line takes its tallest item's height

    row.flow->setItemsFillLineHeight(false);
    row.layOut(400);
    QCOMPARE(row.at(0), QRect(0, 10, 50, 30)); // centred in the line instead
    QCOMPARE(row.at(2), QRect(120, 0, 50, 50));
}

void AppFlowLayoutTest::reportsItsHeightForAWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("all on one line") << 260 << 30;
    QTest::newRow("just too narrow for one line") << 259 << 70;
    QTest::newRow("one per line") << 100 << 110;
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
void AppFlowLayoutTest::aFlowRowWrapsFromTheRightAndAsksForTheRoomOfItsLines()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *row = new AppFlowRow(10, Qt::AlignLeading, &window);
    QList<QWidget *> boxes;
    for (const int width : {100, 120, 90})
        boxes.append(new Box(width, 30, row));
    for (QWidget *box : boxes)
        row->addWidget(box);
    QCOMPARE(row->minimumSizeHint().width(), 120);
    QCOMPARE(row->heightForWidth(400), 30);
    QCOMPARE(row->heightForWidth(250), 70);

    row->setGeometry(0, 0, 250, row->heightForWidth(250));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first two on the first line from the right edge; the third opens the second line at the right.
    QCOMPARE(boxes.at(0)->geometry(), QRect(150, 0, 100, 30));
    QCOMPARE(boxes.at(1)->geometry(), QRect(20, 0, 120, 30));
    QCOMPARE(boxes.at(2)->geometry(), QRect(160, 40, 90, 30));

    // A longer text makes a widget wider; the row places it again at once.
    static_cast<QWidget *>(boxes.at(2))->setFixedWidth(140);
    row->relayout();
    QCOMPARE(boxes.at(2)->geometry().right(), 249);
}

void AppFlowLayoutTest::aColumnGridGivesEveryColumnTheSameWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("columnWidth");

    // 3 columns from 760 px, 2 from 500 px, 10 px apart; a pixel the division leaves stays at the far end.
    QTest::newRow("three/exact") << 800 << 3 << 260;
    QTest::newRow("three/a pixel over") << 801 << 3 << 260;
    QTest::newRow("three/at the step") << 760 << 3 << 246;
    QTest::newRow("two/just below the step") << 759 << 2 << 374;
    QTest::newRow("two/at the step") << 500 << 2 << 245;
    QTest::newRow("one") << 499 << 1 << 499;
}

void AppFlowLayoutTest::aColumnGridGivesEveryColumnTheSameWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, columnWidth);

    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *grid = new AppColumnGrid([](int w) { return w >= 760 ? 3 : w >= 500 ? 2 : 1; }, 10, &window);
    QList<QWidget *> boxes;
    for (const int height : {30, 50, 30, 40, 30})
        boxes.append(new Box(200, height, nullptr));
    grid->setWidgets(boxes);
    grid->setGeometry(0, 0, width, grid->heightForWidth(width));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(grid->columns(), columns);
    QList<int> tops;
    for (qsizetype index = 0; index < boxes.size(); ++index) {
        const QRect place = boxes.at(index)->geometry();
        QCOMPARE(place.width(), columnWidth);
        // Right to left: the first of each line at the right-hand edge, the next ones to its left.
        const int column = int(index % columns);
        QCOMPARE(place.right(), width - 1 - column * (columnWidth + 10));
        if (column == 0)
            tops.append(place.top());
        else
            QCOMPARE(place.top(), tops.last());
    }
    QCOMPARE(int(tops.size()), (int(boxes.size()) + columns - 1) / columns);
    // The line as tall as its tallest, and the grid as tall as its lines.
    QCOMPARE(grid->heightForWidth(width), boxes.last()->geometry().bottom() + 1);
    if (columns > 1)
        QCOMPARE(boxes.at(0)->height(), 50);
}

void AppFlowLayoutTest::aColumnGridSizedAsAGridLayoutPlacesAsOne_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("widgets");
    QTest::addColumn<QList<int>>("columnWidths");
    QTest::addColumn<QList<int>>("lineHeights");
    QTest::addColumn<QSize>("minimum");
    // 3 columns from 760 px, 2 from 460 px, 14 px apart. A widget is 40 px and its text area over its width high,
    // the areas 6000, 7000, 8000... px²; at its preferred 220 px (its minimum, as a fixed-height widget's) 67, 71, 76,
    // 80 and 85 px: every line below comes out shorter than the minimums of its widgets.
    QTest::newRow("two, a pixel over") << 601 << 3 << QList<int>{294, 293} << QList<int>{63, 67} << QSize(454, 161);
    QTest::newRow("three, two pixels over")
        << 800 << 5 << QList<int>{257, 258, 257} << QList<int>{71, 78} << QSize(688, 175);
    QTest::newRow("one") << 459 << 3 << QList<int>{459} << QList<int>{53, 55, 57} << QSize(220, 242);
}

// The grid standing in for a QGridLayout of equal stretched columns: a line as tall as its widgets' heights for the
// width alone, the odd pixels one each to the first columns, the minimum summed over the columns shown.
void AppFlowLayoutTest::aColumnGridSizedAsAGridLayoutPlacesAsOne()
{
    QFETCH(int, width);
    QFETCH(int, widgets);
    QFETCH(QList<int>, columnWidths);
    QFETCH(QList<int>, lineHeights);
    QFETCH(QSize, minimum);

    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *grid = new AppColumnGrid([](int w) { return w >= 760 ? 3 : w >= 460 ? 2 : 1; }, 14, &window);
    grid->setSizedAsGridLayout(true);
    QList<QWidget *> placed;
    for (int index = 0; index < widgets; ++index)
        placed.append(new WrappingBox(6000 + 1000 * index, nullptr));
    grid->setWidgets(placed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    grid->setGeometry(0, 0, width, grid->heightForWidth(width));

    QCOMPARE(grid->columnWidthsFor(width), columnWidths);
    const int columns = int(columnWidths.size());
    int top = 0;
    QList<int> tallest(lineHeights.size(), 0);
    for (int index = 0; index < widgets; ++index) {
        const int column = index % columns;
        const int line = index / columns;
        if (column == 0 && line > 0)
            top += lineHeights.at(line - 1) + 14;
        int right = width - 1;
        for (int before = 0; before < column; ++before)
            right -= columnWidths.at(before) + 14;
        // Across, exactly its column; down, within its line (a fixed-height widget no taller than it allows).
        const QRect place = placed.at(index)->geometry();
        QCOMPARE(place.right(), right);
        QCOMPARE(place.width(), columnWidths.at(column));
        QVERIFY(place.top() >= top && place.bottom() < top + lineHeights.at(line));
        tallest[line] = std::max(tallest.at(line), place.height());
    }
    QCOMPARE(tallest, lineHeights);
    QCOMPARE(grid->heightForWidth(width), top + lineHeights.last());
    QCOMPARE(grid->minimumSizeHint(), minimum);

    // The plain grid holds a line to its tallest minimum.
    grid->setSizedAsGridLayout(false);
    QVERIFY(grid->heightForWidth(width) > top + lineHeights.last());
}

// Each widget shown on a grid on screen would lay the grid and everything around it out again: a list of hundreds
// built a slice at a time did that hundreds of times a slice. Those added together are laid out once, after the last.
void AppFlowLayoutTest::aColumnGridOnScreenLaysManyAddedWidgetsOutOnce()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *grid = new AppColumnGrid(500, 2, 10, &window);
    column->addWidget(grid);
    column->addStretch(1);
    grid->setWidgets({new Box(200, 30, nullptr), new Box(200, 30, nullptr)});
    window.resize(610, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect first = grid->widgets().first()->geometry();
    QCOMPARE(first, QRect(310, 0, 300, 30));

    QList<QWidget *> added;
    QList<QRect> placesWhileAdding;
    grid->addWidgets([&]() -> QWidget * {
        for (const QWidget *widget : std::as_const(added))
            placesWhileAdding.append(widget->geometry());
        if (added.size() == 4)
            return nullptr;
        added.append(new Box(200, 40, nullptr));
        return added.last();
    });
    for (QWidget *widget : std::as_const(added))
        QVERIFY(widget->isVisible());
    // None had been placed while the others came: each stood where a new widget stands.
    QCOMPARE(placesWhileAdding.size(), 0 + 1 + 2 + 3 + 4);
    for (const QRect &place : std::as_const(placesWhileAdding))
        QCOMPARE(place.topLeft(), QPoint(0, 0));

    // Then laid out once, in reading order after the two that were there, and the window gives them the room.
    QTRY_COMPARE(added.last()->geometry(), QRect(0, 90, 300, 40));
    QCOMPARE(grid->widgets().size(), 6);
    QCOMPARE(added.first()->geometry(), QRect(310, 40, 300, 40));
    QCOMPARE(added.at(1)->geometry(), QRect(0, 40, 300, 40));
    QCOMPARE(added.at(2)->geometry(), QRect(310, 90, 300, 40));
    QCOMPARE(grid->widgets().first()->geometry(), first);
    QCOMPARE(grid->height(), 130);
}

#include "app_flow_layout_test.moc"
