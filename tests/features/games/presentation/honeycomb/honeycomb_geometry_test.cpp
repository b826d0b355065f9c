/*
 * Pins down the layout of a board of hexagons with flat tops and pointed left and right ends. It
 * covers cell rectangles and corners in logical units, hit-testing from a point to a cell index,
 * and fitting the board into a box with a scale and a centring offset. Expected values come from
 * four constants built on a cell 150 units wide. A full-board reference search written here checks
 * the geometry's own hit test on thousands of seeded random points and on every edge and corner.
 * Cell indices are row * size + column throughout.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

namespace {

// All of these tie to the 150-wide cell. columnStep is 150 minus slant, so neighbouring columns
// overlap by one slant, and halfCell is half of cellHeight. For a size-5 board the width is 4 *
// 121.958 + 150 = 637.83 and the height is 5 * 64.550 + 32.275 = 355.03, the extra half cell
// coming from the lowered odd columns.
constexpr qreal cellHeight = 64.55026455026454;
constexpr qreal columnStep = 121.95767195767196;
constexpr qreal halfCell = 32.27513227513227;
constexpr qreal slant = 28.04232804232804;

// Gives a typed empty optional so the data rows can stream "no cell" into the std::optional<int>
// column.
std::optional<int> none()
{
    return std::nullopt;
}

// The rule as written, over every cell of the board: the oracle for the view's own search, which looks only at the
// cells near the point.
std::optional<int> hitTestByFullScan(const HoneycombGeometry &geometry, QPointF point)
{
    // Shortest distance from p to segment ab. The value t projects p onto the line and is clamped
    // to [0, 1], so points past either end measure to that endpoint, and a zero-length segment
    // uses the distance to a. For example, p = (5, 5), a = (0, 0) and b = (10, 0) give t = 50 /
    // 100 = 0.5, foot (5, 0) and distance 5.
    const auto distanceToSegment = [](QPointF p, QPointF a, QPointF b) {
        const QPointF ab = b - a;
        const qreal length = QPointF::dotProduct(ab, ab);
        if (length == 0)
            return std::hypot(p.x() - a.x(), p.y() - a.y());
        const qreal t = std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0);
        const QPointF foot = a + ab * t;
        return std::hypot(p.x() - foot.x(), p.y() - foot.y());
    };
    // best stays empty until some cell qualifies, so a size-0 board or a point near no cell gives
    // nullopt.
    std::optional<int> best;
    qreal bestDistance = 0;
    const int size = geometry.size();
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const auto corners = geometry.vertices(row, column);
            bool candidate = false;
            bool inside = false;
            // One walk over the six edges serves two tests. candidate marks a point within 0.9 of
            // any edge, and inside flips for each edge crossed by a ray running right from the
            // point (the even-odd rule). An edge with both ends on the same side of the point's y,
            // horizontal ones included, never flips inside, which also keeps the division away
            // from zero.
            for (int i = 0; i < 6; ++i) {
                const QPointF a = corners[i];
                const QPointF b = corners[(i + 1) % 6];
                candidate = candidate || distanceToSegment(point, a, b) <= 0.9;
                if ((a.y() > point.y()) != (b.y() > point.y()) &&
                    a.x() + (point.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()) > point.x())
                    inside = !inside;
            }
            if (!candidate && !inside)
                continue;
            // Among the qualifying cells, the one with the nearest centre wins. The 1e-7 margin
            // means a later cell must be clearly nearer, so on an exact tie the first cell in
            // row-major order, the lower index, is kept.
            const QPointF d = point - geometry.cellCenter(row, column);
            const qreal distance = QPointF::dotProduct(d, d);
            if (!best || distance < bestDistance - 1e-7) {
                best = row * size + column;
                bestDistance = distance;
            }
        }
    }
    return best;
}

} // namespace

class HoneycombGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasTheLogicalSizeOfItsBoard_data();
    void hasTheLogicalSizeOfItsBoard();
    void placesOddColumnsHalfACellLower_data();
    void placesOddColumnsHalfACellLower();
    void listsTheCornersClockwiseFromTheLeftPoint();
    void neighbouringColumnsShareTheirSlantedEdge();
    void hitsTheCellUnderAPoint_data();
    void hitsTheCellUnderAPoint();
    void findsWhatAScanOfTheWholeBoardFinds();
    void fitsTheBoardWholeAndCentred_data();
    void fitsTheBoardWholeAndCentred();
    void mapsBoxPointsToLogicalOnesAndBack();
};

void HoneycombGeometryTest::hasTheLogicalSizeOfItsBoard_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");

    // Sizes 5 to 7 follow the constants: size 7 gives 6 * 121.958 + 150 = 881.75 wide by 7 *
    // 64.550 + 32.275 = 484.13 tall. A zero or negative size gives an empty board.
    QTest::newRow("5") << 5 << 637.83 << 355.03;
    QTest::newRow("6") << 6 << 759.79 << 419.58;
    QTest::newRow("7") << 7 << 881.75 << 484.13;
    QTest::newRow("empty") << 0 << 0.0 << 0.0;
    QTest::newRow("negative") << -3 << 0.0 << 0.0;
}

void HoneycombGeometryTest::hasTheLogicalSizeOfItsBoard()
{
    QFETCH(int, size);
    QFETCH(qreal, width);
    QFETCH(qreal, height);

    const HoneycombGeometry geometry(size);
    // The tolerance is 0.005 because the expected sizes are written to two decimals. On failure
    // the message prints the actual value.
    QVERIFY2(std::abs(geometry.logicalWidth() - width) < 0.005, qPrintable(QString::number(geometry.logicalWidth())));
    QVERIFY2(std::abs(geometry.logicalHeight() - height) < 0.005, qPrintable(QString::number(geometry.logicalHeight())));
    QCOMPARE(HoneycombGeometry::oddColumnOffset, halfCell);
}

void HoneycombGeometryTest::placesOddColumnsHalfACellLower_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRectF>("rect");

    // Every cell is 150 by cellHeight. Column c starts at c * columnStep and row r at r *
    // cellHeight, plus halfCell when c is odd; for example, row 3, column 5 starts at y = 3 *
    // 64.550 + 32.275 = 225.93.
    QTest::newRow("first cell") << 0 << 0 << QRectF(0, 0, 150, cellHeight);
    QTest::newRow("odd column") << 0 << 1 << QRectF(columnStep, halfCell, 150, cellHeight);
    QTest::newRow("even column") << 2 << 2 << QRectF(2 * columnStep, 2 * cellHeight, 150, cellHeight);
    QTest::newRow("last of 7") << 6 << 6 << QRectF(6 * columnStep, 6 * cellHeight, 150, cellHeight);
    QTest::newRow("odd, lower row") << 3 << 5 << QRectF(5 * columnStep, 3 * cellHeight + halfCell, 150, cellHeight);
}

void HoneycombGeometryTest::placesOddColumnsHalfACellLower()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QRectF, rect);

    // The centre must be the rectangle's own centre, which the reference search's nearest-centre
    // rule also uses.
    const HoneycombGeometry geometry(7);
    QCOMPARE(geometry.cellRect(row, column), rect);
    QCOMPARE(geometry.cellCenter(row, column), rect.center());
}

void HoneycombGeometryTest::listsTheCornersClockwiseFromTheLeftPoint()
{
    const HoneycombGeometry geometry(5);
    // The corners come in screen coordinates with y growing down: the left point at mid-height,
    // then top-left, top-right, the right point, bottom-right and bottom-left. The top and bottom
    // edges are inset by slant at each end. Column 1 is used so that the halfCell drop shows in
    // every y.
    const auto corners = geometry.vertices(0, 1);
    const qreal left = columnStep;
    const qreal top = halfCell;
    const std::array<QPointF, 6> expected = {
        QPointF(left, top + halfCell),          QPointF(left + slant, top),
        QPointF(left + 150 - slant, top),       QPointF(left + 150, top + halfCell),
        QPointF(left + 150 - slant, top + cellHeight), QPointF(left + slant, top + cellHeight),
    };
    for (int i = 0; i < 6; ++i)
        QCOMPARE(corners[i], expected[i]);
    // The path drawn from these corners spans exactly the cell rectangle.
    QCOMPARE(geometry.cellPath(0, 1).boundingRect(), geometry.cellRect(0, 1));
}

void HoneycombGeometryTest::neighbouringColumnsShareTheirSlantedEdge()
{
    // Column 1 starts where column 0's lower right edge is: the cells interlock without a gap.
    const HoneycombGeometry geometry(5);
    // Cell 0's bottom-right corner is (150 - slant, cellHeight) = (121.958, 64.550). Since
    // columnStep = 150 - slant, that is exactly column 1's left point (columnStep, halfCell +
    // halfCell).
    const auto first = geometry.vertices(0, 0);
    const auto second = geometry.vertices(0, 1);
    QCOMPARE(second[0], first[4]);      // left point on the bottom-right corner
    QCOMPARE(second[1], first[3]);      // top-left corner on the right point
}

void HoneycombGeometryTest::hitsTheCellUnderAPoint_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<std::optional<int>>("cell");

    // Centres sit 75 across and halfCell down from a cell's top-left, so (columnStep + 75,
    // cellHeight + 2 * halfCell) is row 1, column 1, which is index 1 * 5 + 1 = 6.
    QTest::newRow("centre of the first cell") << 5 << QPointF(75, halfCell) << std::optional<int>(0);
    QTest::newRow("centre of the last cell of 5")
        << 5 << QPointF(4 * columnStep + 75, 4 * cellHeight + halfCell) << std::optional<int>(24);
    QTest::newRow("odd column, row 1")
        << 5 << QPointF(columnStep + 75, cellHeight + halfCell + halfCell) << std::optional<int>(6);
    // At y = 10, column 1 has not started, since it begins at halfCell, while column 0 already
    // covers that height.
    QTest::newRow("odd column is lower: above it is empty")
        << 5 << QPointF(columnStep + 75, 10) << none();
    QTest::newRow("even column at the same height") << 5 << QPointF(75, 10) << std::optional<int>(0);
    // (0, 0) is about 21 units from cell 0's slanted top-left edge, because the top edge is inset
    // by slant and the left point sits at mid-height.
    QTest::newRow("top-left corner of the board") << 5 << QPointF(0, 0) << none();
    // The 0.9 tolerance decides both pairs: 0.85 left of the left point or 0.8 below the bottom
    // edge still hits, while 0.95 or 1.0 away misses. Row 4, column 0 is index 20.
    QTest::newRow("left of the first left point, within 0.9") << 5 << QPointF(-0.85, halfCell) << std::optional<int>(0);
    QTest::newRow("left of the first left point, beyond 0.9") << 5 << QPointF(-0.95, halfCell) << none();
    QTest::newRow("below the bottom edge, within 0.9") << 5 << QPointF(75, 5 * cellHeight + 0.8) << std::optional<int>(20);
    QTest::newRow("below the bottom edge, beyond 0.9") << 5 << QPointF(75, 5 * cellHeight + 1.0) << none();
    // (700, 100) lies right of the 637.83-wide board. Far-off and NaN coordinates must also give
    // no cell.
    QTest::newRow("right of the board") << 5 << QPointF(700, 100) << none();
    QTest::newRow("far away") << 5 << QPointF(-1e12, 1e12) << none();
    QTest::newRow("not a number") << 5 << QPointF(qQNaN(), 10) << none();
    // An empty board has no cells, so even the first cell's centre misses.
    QTest::newRow("empty board") << 0 << QPointF(75, halfCell) << none();
    // Exactly on the edge between a cell and the one below: both centres are equally far, the lower index wins.
    QTest::newRow("tie on a shared horizontal edge") << 5 << QPointF(75, cellHeight) << std::optional<int>(0);
    // This is the midpoint between the centres of cell 0 (75, halfCell) and cell 1 (columnStep +
    // 75, cellHeight). It works out to (135.98, 48.41), which is also the midpoint of their shared
    // slanted edge, so both centres are equally near and index 0 wins.
    QTest::newRow("tie on a shared slanted edge")
        << 5 << QPointF((75 + columnStep + 75) / 2, (halfCell + cellHeight) / 2) << std::optional<int>(0);
    // Near a shared edge, on the far side of it: the nearer centre wins.
    QTest::newRow("just below a shared edge") << 5 << QPointF(75, cellHeight + 0.5) << std::optional<int>(5);
    QTest::newRow("just above a shared edge") << 5 << QPointF(75, cellHeight - 0.5) << std::optional<int>(0);
    // The point is half a unit right of the middle of cell 1's upper-left edge, which is the same
    // edge as cell 0's lower-right one. It lies within 0.9 of that edge, so both cells qualify,
    // but cell 1's centre is nearer.
    QTest::newRow("just right of a slanted edge")
        << 5 << QPointF(columnStep + slant / 2 + 0.5, halfCell + halfCell / 2) << std::optional<int>(1);
}

void HoneycombGeometryTest::hitsTheCellUnderAPoint()
{
    QFETCH(int, size);
    QFETCH(QPointF, point);
    QFETCH(std::optional<int>, cell);

    QCOMPARE(HoneycombGeometry(size).hitTest(point), cell);
}

void HoneycombGeometryTest::findsWhatAScanOfTheWholeBoardFinds()
{
    // A fixed seed keeps the 4000 points per size the same on every run, so a mismatch can be
    // replayed. The points spread 20 units past each side of the board, so misses and the
    // tolerance band are exercised as well as hits.
    QRandomGenerator random(20240611);
    for (int size : {5, 6, 7}) {
        const HoneycombGeometry geometry(size);
        for (int i = 0; i < 4000; ++i) {
            const QPointF point(random.bounded(geometry.logicalWidth() + 40) - 20,
                                random.bounded(geometry.logicalHeight() + 40) - 20);
            QCOMPARE(geometry.hitTest(point), hitTestByFullScan(geometry, point));
        }
        // Points on every edge and corner, where the tolerance and the tie rule decide.
        for (int index = 0; index < size * size; ++index) {
            const auto corners = geometry.vertices(index / size, index % size);
            for (int c = 0; c < 6; ++c) {
                const QPointF a = corners[c];
                const QPointF b = corners[(c + 1) % 6];
                // For each edge the loop tries its start corner, its midpoint, a point a quarter
                // along it, and a point 0.89 to the right of the corner, just under the tolerance
                // from that corner.
                for (const QPointF &point : {a, (a + b) / 2, a + (b - a) * 0.25, a + QPointF(0.89, 0)})
                    QCOMPARE(geometry.hitTest(point), hitTestByFullScan(geometry, point));
            }
        }
    }
}

void HoneycombGeometryTest::fitsTheBoardWholeAndCentred_data()
{
    QTest::addColumn<std::optional<qreal>>("width");
    QTest::addColumn<std::optional<qreal>>("height");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("offset");

    // The logical size of a size-5 board, unrounded.
    const QSizeF board(637.8306878306878, 355.026455026455);
    // The box takes each given side and falls back to the board's logical side where one is
    // missing. The scale is the smaller of the two ratios, and the offset centres the scaled board
    // along the other axis. For example, height board.height / 4 with no width gives scale 0.25,
    // box width 637.83 and offset x (637.83 - 637.83 / 4) / 2 = 637.83 * 3 / 8.
    QTest::newRow("unbounded: its logical size") << std::optional<qreal>() << std::optional<qreal>() << board << 1.0
                                                 << QPointF(0, 0);
    QTest::newRow("wide and low: scaled to the height, centred across")
        << std::optional<qreal>(2000) << std::optional<qreal>(board.height() / 2) << QSizeF(2000, board.height() / 2)
        << 0.5 << QPointF((2000 - board.width() / 2) / 2, 0);
    QTest::newRow("narrow and tall: scaled to the width, centred down")
        << std::optional<qreal>(board.width() / 2) << std::optional<qreal>(1000) << QSizeF(board.width() / 2, 1000)
        << 0.5 << QPointF(0, (1000 - board.height() / 2) / 2);
    QTest::newRow("unbounded width, low height")
        << std::optional<qreal>() << std::optional<qreal>(board.height() / 4) << QSizeF(board.width(), board.height() / 4)
        << 0.25 << QPointF(board.width() * 3 / 8, 0);
    QTest::newRow("exactly twice") << std::optional<qreal>(board.width() * 2) << std::optional<qreal>(board.height() * 2)
                                   << board * 2 << 2.0 << QPointF(0, 0);
    // A zero width gives scale 0, and the check below expects no box point to map back to the
    // board.
    QTest::newRow("no room") << std::optional<qreal>(0) << std::optional<qreal>(300) << QSizeF(0, 300) << 0.0
                             << QPointF(0, 0);
}

void HoneycombGeometryTest::fitsTheBoardWholeAndCentred()
{
    QFETCH(std::optional<qreal>, width);
    QFETCH(std::optional<qreal>, height);
    QFETCH(QSizeF, box);
    QFETCH(qreal, scale);
    QFETCH(QPointF, offset);

    const HoneycombGeometry geometry(5);
    const HoneycombBoardFit fit =
        HoneycombBoardFit::fit(width, height, QSizeF(geometry.logicalWidth(), geometry.logicalHeight()));
    QCOMPARE(fit.box, box);
    QVERIFY2(std::abs(fit.scale - scale) < 1e-9, qPrintable(QString::number(fit.scale)));
    QVERIFY(std::abs(fit.offset.x() - offset.x()) < 1e-6 && std::abs(fit.offset.y() - offset.y()) < 1e-6);
    // With scale 0 no box point can be mapped back, so toLogical must return an empty optional.
    if (scale == 0)
        QCOMPARE(fit.toLogical(QPointF(10, 10)), std::optional<QPointF>());
}

void HoneycombGeometryTest::mapsBoxPointsToLogicalOnesAndBack()
{
    // A size-7 board in a 1366 by 768 box. Mapping a logical point into the box and back must
    // return it to within 1e-9, whatever scale and offset the fit chose.
    const HoneycombBoardFit fit = HoneycombBoardFit::fit(1366, 768, QSizeF(881.75, 484.13));
    const QPointF logical(300, 200);
    const std::optional<QPointF> back = fit.toLogical(fit.toBox(logical));
    QVERIFY(back);
    QVERIFY(std::abs(back->x() - logical.x()) < 1e-9 && std::abs(back->y() - logical.y()) < 1e-9);
}

QTEST_GUILESS_MAIN(HoneycombGeometryTest)
#include "honeycomb_geometry_test.moc"
