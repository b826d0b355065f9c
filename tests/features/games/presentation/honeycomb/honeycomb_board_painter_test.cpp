/*
 * Tests HoneycombCellPalette and HoneycombBoardPainter in two ways: by querying the painter's
 * decisions directly (palette, cell text, text size, repaint need), and by rendering a sample 5 ×
 * 5 board into a transparent image and sampling its pixels. Rendering goes through render(), which
 * sizes the image from HoneycombGeometry at drawScale. Pixels are located with probe(), which maps
 * fractions of a cell's rectangle to device pixels. Pixel checks use colour ranges, per-channel
 * tolerances or pixel counts rather than exact values, so antialiasing and gradients do not affect
 * the result.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_paint_cache.h"
#include "features/games/presentation/honeycomb/board/honeycomb_board_painter.h"
#include "features/games/presentation/honeycomb/board/honeycomb_cell_palette.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every palette expectation and every painter in this file uses these tokens, so the "individual"
// row and the hue check on an individual cell follow this seed.
const AppThemeTokens tokens = AppThemeTokens::forSeed(QColor(0x5B3FD6));
// Gives 25 cells, indexes 0 to 24; the tests use 25 and above as indexes off the board.
constexpr int boardSize = 5;
// The board drawn twice its logical size: 1276 × 711 device pixels for 5 × 5 cells.
constexpr qreal drawScale = 2.0;

// Letters on even cells, numbers hiding a letter on odd ones, "ه" on cell 12; cell 4 hides nothing.
HoneycombBoardDefinition sampleBoard()
{
    HoneycombBoardDefinition board;
    board.size = boardSize;
    // Row-major layout: index 7 gives row 1, column 2, the same mapping probe() uses.
    for (int index = 0; index < boardSize * boardSize; ++index) {
        HoneycombBoardCell cell;
        cell.index = index;
        cell.row = index / boardSize;
        cell.column = index % boardSize;
        // Odd indexes are number cells: index 5 gets label "5" and hidden letter "ت"; even ones
        // get the letter label.
        cell.isNumberCell = index % 2 == 1;
        cell.label = cell.isNumberCell ? QString::number(index) : u"ب"_s;
        if (cell.isNumberCell)
            cell.hiddenLetter = u"ت"_s;
        board.cells.append(cell);
    }
    // Cell 12 is even, so this only swaps one letter label for another, which lets the heh shaping
    // be checked.
    board.cells[12].label = u"ه"_s;
    // Cell 3 is an odd number cell; clearing its hidden letter backs the test row where a revealed
    // cell without one keeps its number.
    board.cells[3].hiddenLetter.reset();
    return board;
}

HoneycombBoardInputs plainInputs()
{
    // Only the board is set; every other input keeps its default, and each test fills in just what
    // it checks.
    HoneycombBoardInputs inputs;
    inputs.board = sampleBoard();
    return inputs;
}

QImage render(const HoneycombBoardInputs &inputs, HoneycombBoardProgress progress = {})
{
    const HoneycombGeometry geometry(inputs.board.size);
    // Rounds up so that a fractional logical size at drawScale still fits the whole board.
    QImage image(QSize(int(std::ceil(geometry.logicalWidth() * drawScale)),
                       int(std::ceil(geometry.logicalHeight() * drawScale))),
                 QImage::Format_ARGB32_Premultiplied);
    // Anything the painter does not draw keeps alpha 0, which the corner and off-board checks rely
    // on.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The same Arial font is passed in the cache comparison test, so two renders can differ only
    // in the painter's transform.
    HoneycombBoardPainter(inputs, progress, tokens, QFont(u"Arial"_s)).paint(painter, image.size());
    return image;
}

// A point of a cell given as fractions of its rectangle, in the rendered image.
QPoint probe(int index, qreal x = 0.5, qreal y = 0.2)
{
    // The rectangle is in logical coordinates and is scaled by drawScale afterwards; the default y
    // of 0.2 samples fill above the cell's middle, where textPixels looks for text.
    const QRectF rect = HoneycombGeometry(boardSize).cellRect(index / boardSize, index % boardSize);
    return QPointF((rect.left() + x * rect.width()) * drawScale, (rect.top() + y * rect.height()) * drawScale).toPoint();
}

QColor pixel(const QImage &image, QPoint point)
{
    // The image is premultiplied, so the stored value is unpremultiplied first to compare real
    // colours even on partly transparent edge pixels.
    return QColor::fromRgba(qUnpremultiply(image.pixel(point)));
}

// Pixels of the text colour in the middle of a cell, where its letter or number stands.
int textPixels(const QImage &image, int index, const QColor &textColor)
{
    const QPoint centre = probe(index, 0.5, 0.5);
    int count = 0;
    // Scans a 49 × 41 device-pixel window around the centre, which is at most 2009 pixels.
    for (int y = -20; y <= 20; ++y) {
        for (int x = -24; x <= 24; ++x) {
            const QColor seen = pixel(image, centre + QPoint(x, y));
            // A pixel counts when each channel is within 24 of the text colour, which tolerates
            // gradient fill and antialiased glyph edges.
            if (std::abs(seen.red() - textColor.red()) < 25 && std::abs(seen.green() - textColor.green()) < 25 &&
                std::abs(seen.blue() - textColor.blue()) < 25)
                ++count;
        }
    }
    return count;
}

// Ranges, not exact colours: the team one start stop 0xFF5A55 is (255, 90, 85), inside this range.
bool isReddish(const QColor &c) { return c.red() > 190 && c.green() < 110 && c.blue() < 110; }
bool isGreenish(const QColor &c) { return c.green() > 150 && c.red() < 130 && c.blue() < 130; }
// The golden start stop 0xFFDC5B is (255, 220, 91) and passes; the unclaimed 0xF1DF82 has blue 130
// and fails the blue < 110 limit.
bool isGold(const QColor &c) { return c.red() > 200 && c.green() > 140 && c.green() < 230 && c.blue() < 110; }
bool isDark(const QColor &c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; }
// The unclaimed start stop 0xF1DF82 is (241, 223, 130), which lies inside every bound here.
bool isUnclaimedYellow(const QColor &c) { return c.red() > 200 && c.green() > 180 && c.blue() > 80 && c.blue() < 150; }

} // namespace

// QTest runs the private slots; each slot ending in _data supplies the rows for the slot of the
// same name.
class HoneycombBoardPainterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesTheFirstMatchingPalette_data();
    void choosesTheFirstMatchingPalette();
    void aGoldenCellInFlightLosesItsGoldenLookInPlace();
    void showsTextOnUnclaimedCellsOnly_data();
    void showsTextOnUnclaimedCellsOnly();
    void sizesTextByItsLength_data();
    void sizesTextByItsLength();
    void repaintsOnlyForARealChange_data();
    void repaintsOnlyForARealChange();
    void paintsEachCellInItsColours();
    void paintsTextOnUnclaimedCellsAndNoneOnClaimedOnes();
    void paintsAShieldOverItsCell();
    void paintsTheSameWithAndWithoutItsCache();
    void ignoresIndexesOffTheBoard();
};

void HoneycombBoardPainterTest::choosesTheFirstMatchingPalette_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("golden");
    QTest::addColumn<std::optional<HoneycombCellOwner>>("owner");
    // Five colours per row, in the order compared: gradient start, middle, end, edge, inner
    // highlight.
    QTest::addColumn<QList<QColor>>("colours");

    const auto hex = [](std::initializer_list<QRgb> values) {
        QList<QColor> colours;
        for (QRgb value : values)
            colours.append(QColor::fromRgb(value));
        return colours;
    };
    const QList<QColor> disabled = hex({0x292929, 0x151515, 0x050505, 0x050505, 0x5A5A5A});
    const QList<QColor> golden = hex({0xFFDC5B, 0xD99B08, 0xA96500, 0x764500, 0xFFF0A6});
    const QList<QColor> red = hex({0xFF5A55, 0xFF1816, 0xC50E10, 0xA70B0D, 0xFFA09D});
    const QList<QColor> green = hex({0x54EA55, 0x04CE06, 0x078F12, 0x056C0C, 0xA4F7A4});
    // The individual palette is derived from the theme tokens rather than fixed values, so it
    // follows tokens.primary.
    const QList<QColor> individual = {tokens.primarySoft, tokens.primary, tokens.primaryDark, tokens.primaryDark,
                                      QColor(Qt::white)};
    const QList<QColor> unclaimed = hex({0xF1DF82, 0xE2CD67, 0xC4AD48, 0x9C8A38, 0xFFF3AA});
    using Owner = std::optional<HoneycombCellOwner>;

    // Rows read as a precedence: disabled wins over golden and owner, golden wins over owner, an
    // owner picks its team colours, and no flag gives the unclaimed palette.
    QTest::newRow("unclaimed") << false << false << Owner() << unclaimed;
    QTest::newRow("team one") << false << false << Owner(HoneycombCellOwner::teamOne) << red;
    QTest::newRow("team two") << false << false << Owner(HoneycombCellOwner::teamTwo) << green;
    QTest::newRow("individual") << false << false << Owner(HoneycombCellOwner::individual) << individual;
    QTest::newRow("golden") << false << true << Owner() << golden;
    QTest::newRow("golden before owner") << false << true << Owner(HoneycombCellOwner::teamOne) << golden;
    QTest::newRow("disabled before golden") << true << true << Owner() << disabled;
    QTest::newRow("disabled before owner") << true << false << Owner(HoneycombCellOwner::teamTwo) << disabled;
}

void HoneycombBoardPainterTest::choosesTheFirstMatchingPalette()
{
    QFETCH(bool, disabled);
    QFETCH(bool, golden);
    QFETCH(std::optional<HoneycombCellOwner>, owner);
    QFETCH(QList<QColor>, colours);

    // Argument order is disabled, golden, owner, tokens, matching the data columns.
    const HoneycombCellPalette palette = HoneycombCellPalette::forCell(disabled, golden, owner, tokens);
    QCOMPARE(palette.gradientStart, colours[0]);
    QCOMPARE(palette.gradientMiddle, colours[1]);
    QCOMPARE(palette.gradientEnd, colours[2]);
    QCOMPARE(palette.edge, colours[3]);
    QCOMPARE(palette.innerHighlight, colours[4]);
}

void HoneycombBoardPainterTest::aGoldenCellInFlightLosesItsGoldenLookInPlace()
{
    HoneycombBoardInputs inputs = plainInputs();
    // Cell 6 is both revealed golden and in transit; cell 7 is only revealed golden, as the
    // control.
    inputs.revealedGoldenCellIndexes = {6, 7};
    inputs.goldenTransitCellIndex = 6;
    const HoneycombBoardPainter painter(inputs, {}, tokens, QFont());

    // In transit, cell 6 drops the golden look, the golden palette and the golden text, and falls
    // back to the plain unclaimed palette and its own letter "ب" (index 6 is even).
    QVERIFY(!painter.showsGoldenLook(6));
    QVERIFY(painter.showsGoldenLook(7));
    QCOMPARE(painter.paletteFor(6), HoneycombCellPalette::forCell(false, false, std::nullopt, tokens));
    QCOMPARE(painter.cellText(6), u"ب"_s);
    // A golden cell still shown as golden replaces its number label with the golden caption.
    QCOMPARE(painter.cellText(7), u"خلية ذهبية"_s);
}

void HoneycombBoardPainterTest::showsTextOnUnclaimedCellsOnly_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("letter cell") << 0 << u"ب"_s;
    QTest::newRow("number cell") << 1 << u"1"_s;
    QTest::newRow("number cell, letter revealed") << 5 << u"ت"_s;
    QTest::newRow("revealed without a hidden letter keeps its number") << 3 << u"3"_s;
    // The plain heh label is returned as its initial presentation form, U+FEEB, rather than the
    // letter itself.
    QTest::newRow("heh drawn in its initial form") << 12 << u"\uFEEB"_s;
    QTest::newRow("claimed: colour alone") << 2 << QString();
    QTest::newRow("golden shown") << 8 << u"خلية ذهبية"_s;
    QTest::newRow("golden and claimed: no text") << 9 << QString();
    QTest::newRow("disabled keeps its text") << 10 << u"ب"_s;
    // Index 25 is one past the last cell, so no text is returned.
    QTest::newRow("off the board") << 25 << QString();
}

void HoneycombBoardPainterTest::showsTextOnUnclaimedCellsOnly()
{
    QFETCH(int, index);
    QFETCH(QString, text);

    HoneycombBoardInputs inputs = plainInputs();
    // Cell 2 is claimed only; cell 9 is claimed and golden, which checks that a claim hides even
    // the golden caption.
    inputs.owners = {{2, HoneycombCellOwner::teamOne}, {9, HoneycombCellOwner::teamTwo}};
    // Cell 5 has hidden letter "ت"; cell 3's was cleared in sampleBoard.
    inputs.revealedNumberCellIndexes = {5, 3};
    inputs.revealedGoldenCellIndexes = {8, 9};
    inputs.disabledCellIndexes = {10};
    QCOMPARE(HoneycombBoardPainter(inputs, {}, tokens, QFont()).cellText(index), text);
}

void HoneycombBoardPainterTest::sizesTextByItsLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("size");

    // One character gives 27 pixels and two characters give 23, whether digit or letter.
    QTest::newRow("a letter") << u"ب"_s << 27.0;
    QTest::newRow("heh, initial form") << u"\uFEEB"_s << 27.0;
    QTest::newRow("9") << u"9"_s << 27.0;
    QTest::newRow("10") << u"10"_s << 23.0;
    QTest::newRow("49") << u"49"_s << 23.0;
}

void HoneycombBoardPainterTest::sizesTextByItsLength()
{
    QFETCH(QString, text);
    QFETCH(qreal, size);

    // textPixelSize is static, so no painter or board is needed to size text.
    QCOMPARE(HoneycombBoardPainter::textPixelSize(text), size);
}

void HoneycombBoardPainterTest::repaintsOnlyForARealChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("repaints");

    // Each row changes one input of an otherwise identical painter; only a real change of value
    // may ask for a repaint.
    QTest::newRow("the same collections") << u"none"_s << false;
    QTest::newRow("an equal copy of a set") << u"copied set"_s << false;
    QTest::newRow("a set with another cell") << u"set"_s << true;
    QTest::newRow("another owner") << u"owner"_s << true;
    QTest::newRow("another selected cell") << u"selected"_s << true;
    QTest::newRow("a pulse step") << u"pulse"_s << true;
    QTest::newRow("another theme") << u"theme"_s << true;
    QTest::newRow("a new board") << u"board"_s << true;
}

void HoneycombBoardPainterTest::repaintsOnlyForARealChange()
{
    QFETCH(QString, change);
    QFETCH(bool, repaints);

    HoneycombBoardInputs inputs = plainInputs();
    inputs.shieldedCellIndexes = {3, 4};
    inputs.owners = {{3, HoneycombCellOwner::teamOne}};
    inputs.selectedCellIndex = 1;
    // The earlier painter is built from the same inputs, progress and tokens that next starts
    // from.
    const HoneycombBoardPainter previous(inputs, {0.2, 0, 0}, tokens, QFont());

    HoneycombBoardInputs next = inputs;
    HoneycombBoardProgress progress{0.2, 0, 0};
    AppThemeTokens nextTokens = tokens;
    if (change == u"copied set")
        next.shieldedCellIndexes = QSet<int>{4, 3};
    else if (change == u"set")
        next.shieldedCellIndexes = {3, 4, 5};
    else if (change == u"owner")
        next.owners.insert(4, HoneycombCellOwner::teamTwo);
    else if (change == u"selected")
        next.selectedCellIndex = 2;
    else if (change == u"pulse")
        progress.selectionPulse = 0.3;
    else if (change == u"theme")
        nextTokens = AppThemeTokens::forSeed(QColor(0x2563EB));
    else if (change == u"board")
        next.board = next.board.replaceCell([&] {
            HoneycombBoardCell cell = next.board.cells.at(0);
            cell.label = u"ج"_s;
            return cell;
        }());

    // The new painter is compared against the earlier one, the way a view would decide whether to
    // draw again.
    QCOMPARE(HoneycombBoardPainter(next, progress, nextTokens, QFont()).shouldRepaint(previous), repaints);
}

void HoneycombBoardPainterTest::paintsEachCellInItsColours()
{
    HoneycombBoardInputs inputs = plainInputs();
    // Cell 6 is claimed by team one and also golden, so gold must win over the red fill.
    inputs.owners = {{0, HoneycombCellOwner::teamOne}, {1, HoneycombCellOwner::teamTwo},
                     {2, HoneycombCellOwner::individual}, {6, HoneycombCellOwner::teamOne}};
    inputs.revealedGoldenCellIndexes = {6, 7};
    inputs.disabledCellIndexes = {8};
    const QImage image = render(inputs);

    QVERIFY(isReddish(pixel(image, probe(0))));
    QVERIFY(isGreenish(pixel(image, probe(1))));
    // Sampled at the centre, which a claimed cell leaves free of text; only the hue is compared
    // because the fill is a gradient.
    const QColor individual = pixel(image, probe(2, 0.5, 0.5));
    QVERIFY2(std::abs(individual.hue() - tokens.primary.hue()) < 20, qPrintable(individual.name()));
    QVERIFY2(isGold(pixel(image, probe(6))), qPrintable(pixel(image, probe(6)).name()));   // golden, though claimed
    QVERIFY(isGold(pixel(image, probe(7))));
    // Cell 8 is disabled and unowned, so the dark palette is expected.
    QVERIFY(isDark(pixel(image, probe(8))));
    QVERIFY(isUnclaimedYellow(pixel(image, probe(9))));
    // Column 0 is at the left: the first cell's colour is on the left edge, whatever the reading direction.
    QVERIFY(isReddish(pixel(image, probe(0, 0.1, 0.5))));
    // Outside every hexagon nothing is painted: the corner left of the first cell's left point.
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
}

void HoneycombBoardPainterTest::paintsTextOnUnclaimedCellsAndNoneOnClaimedOnes()
{
    HoneycombBoardInputs inputs = plainInputs();
    inputs.owners = {{0, HoneycombCellOwner::teamOne}};
    inputs.disabledCellIndexes = {2};
    const QImage image = render(inputs);
    // Dark ink expected for text on unclaimed cells, on the yellow palette.
    const QColor ink = QColor::fromRgb(0x19335C);

    // Cell 4 is an unclaimed letter cell, so its letter must leave more than 20 ink-coloured
    // pixels.
    QVERIFY(textPixels(image, 4, ink) > 20);
    QCOMPARE(textPixels(image, 0, ink), 0);
    // A disabled cell shows its text in translucent white on the dark palette.
    QCOMPARE(textPixels(image, 2, ink), 0);
    // The light grey approximates translucent white over the dark disabled fill.
    QVERIFY(textPixels(image, 2, QColor(190, 190, 190)) > 20);
}

void HoneycombBoardPainterTest::paintsAShieldOverItsCell()
{
    HoneycombBoardInputs inputs = plainInputs();
    // Both cells are owned by team one, so the shield is the only difference between them at the
    // probe point.
    inputs.owners = {{6, HoneycombCellOwner::teamOne}, {7, HoneycombCellOwner::teamOne}};
    inputs.shieldedCellIndexes = {6};
    const QImage image = render(inputs);

    // Inside the emblem, left of its middle line: the pale shield on the shielded cell, red on the other.
    const QColor emblem = pixel(image, probe(6, 0.45, 0.4));
    QVERIFY2(emblem.red() > 230 && emblem.green() > 210 && emblem.blue() > 140, qPrintable(emblem.name()));
    QVERIFY(isReddish(pixel(image, probe(7, 0.45, 0.4))));
}

void HoneycombBoardPainterTest::paintsTheSameWithAndWithoutItsCache()
{
    // Cached layers are copied to whole pixels; apart from that the picture is the one drawn layer by layer.
    HoneycombBoardInputs inputs = plainInputs();
    // Owner, selection, path, golden target and shield all on cell 0 make the cached render stack
    // every overlay layer.
    inputs.owners = {{0, HoneycombCellOwner::teamOne}};
    inputs.selectedCellIndex = 3;
    inputs.highlightedPath = {0};
    inputs.goldenTargetCellIndexes = {0};
    inputs.shieldedCellIndexes = {0};
    // Progress {0.5, 0, 0} is passed to both renders so that animation state cannot cause a
    // difference.
    const QImage cached = render(inputs, {0.5, 0, 0});

    QImage direct(cached.size(), QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    {
        QPainter painter(&direct);
        painter.scale(1.0, 1.0 + 1e-9);           // an uneven scale takes the layer-by-layer path
        HoneycombBoardPainter(inputs, {0.5, 0, 0}, tokens, QFont(u"Arial"_s)).paint(painter, direct.size());
    }
    // Cell 0 carries every overlay, cell 3 the selection and cell 9 nothing, each probed at three
    // points.
    for (int index : {0, 3, 9}) {
        for (const QPoint point : {probe(index), probe(index, 0.3, 0.7), probe(index, 0.8, 0.5)}) {
            const QColor a = pixel(cached, point);
            const QColor b = pixel(direct, point);
            // Up to 6 per channel is allowed, for the whole-pixel placement of cached layers.
            QVERIFY2(std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
                         std::abs(a.blue() - b.blue()) <= 6,
                     qPrintable(QString::number(index) + u' ' + a.name() + u" vs "_s + b.name()));
        }
    }
}

void HoneycombBoardPainterTest::ignoresIndexesOffTheBoard()
{
    HoneycombBoardInputs inputs = plainInputs();
    const QImage plain = render(inputs);
    // Every index here is negative or 25 and above, so none matches a cell on the 5 × 5 board.
    inputs.owners = {{-1, HoneycombCellOwner::teamOne}, {25, HoneycombCellOwner::teamTwo}, {1000, HoneycombCellOwner::teamOne}};
    inputs.disabledCellIndexes = {-5, 25, 99};
    inputs.shieldedCellIndexes = {25};
    inputs.revealedGoldenCellIndexes = {26};
    inputs.selectedCellIndex = 25;
    inputs.goldenTransitCellIndex = 30;
    inputs.shieldBreakCellIndex = -1;
    // Full progress {1, 1, 1} still must give exactly the plain image, pixel for pixel.
    QCOMPARE(render(inputs, {1, 1, 1}), plain);

    // A board whose cell list is shorter than its size draws the cells it has.
    HoneycombBoardInputs short_ = plainInputs();
    // board.size stays 5, so the geometry is still 5 × 5, but only cells 0 to 2 exist.
    short_.board.cells.resize(3);
    const QImage partial = render(short_);
    QVERIFY(isUnclaimedYellow(pixel(partial, probe(2))));
    // Cell 3 has no entry in the list, so its area stays fully transparent.
    QCOMPARE(qAlpha(partial.pixel(probe(3))), 0);
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(HoneycombBoardPainterTest)
#include "honeycomb_board_painter_test.moc"
