/*
 * Paints one frame of the honeycomb board: it scales the board's logical space to fit the target,
 * draws every cell as a stack of layers (shadowed body, selection, path highlight, golden target,
 * text, shield), then draws the flying golden cell above them all. When the painter's transform is
 * a plain, even, positive scale, every layer but the text is fetched from the shared paint cache
 * by a key describing its look and copied onto a whole device pixel; otherwise the same layers are
 * painted directly as paths. Animated layers are rounded to a fixed number of steps, so each has
 * only steps + 1 looks per scale. Text always comes from the cache's laid-out static text, drawn
 * oversampled and scaled down.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_painter.h"

#include "features/games/presentation/honeycomb/board/honeycomb_board_paint_cache.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shown on a revealed golden cell in place of its letter, and on the flying golden copy.
const QString goldenCellText = u"خلية ذهبية"_s;
// The isolated heh reads as the letter on its own; its initial form is the one children recognise.
const QString heh = u"\u0647"_s;
// Only a text that is exactly the isolated letter is swapped; a longer label that contains it is
// left alone.
const QString hehInitialForm = u"\uFEEB"_s;

const QColor cellShadowColor = QColor::fromRgba(0x26000000);
const QColor emblemShadowColor = QColor::fromRgba(0x66000000);
const QColor flightShadowColor = QColor::fromRgba(0x55000000);
// Used by paintSoftPathShadow: elevation 2.2 drops the shape by 1.32 units and feathers it with
// rings 1.54, 3.08 and 4.62 wide.
constexpr qreal cellShadowElevation = 2.2;
constexpr qreal emblemShadowElevation = 2.2;
constexpr qreal flightShadowElevation = 5.0;
// The flying golden cell grows to at most 1.22 times its size; its cached image is drawn at that
// largest size.
constexpr qreal flightGrowth = 0.22;
// Font sizes are logical and may be fractional: texts are laid out this many times larger and drawn scaled down.
constexpr qreal textOversampling = 4.0;
// Animated layers are drawn at these many steps of their progress, each step once per scale: finer than the eye
// follows at 60 frames a second.
constexpr int pulseSteps = 16;
// The shield key combines both counts, so a shielded cell has at most 2 × 33 × 17 looks per scale.
constexpr int breakSteps = 32;

// Every cached layer is painted against this box at the origin, so one image serves every cell
// with the same look.
const QRectF cellBox(0, 0, HoneycombGeometry::cellWidth, HoneycombGeometry::cellHeight);
// How far each layer reaches beyond its cell: half its widest outline and a pixel or so of antialiasing.
constexpr qreal bodyReach = 1.5;
// Selection strokes reach 2.8 + 1.8 = 4.6 units wide at full pulse and the path highlight 4.4, so
// half of either stays under 3.
constexpr qreal outlineReach = 3.0;
// The pulse ring of a shield is 5.2 + 3 = 8.2 units wide at full pulse; half of that is 4.1.
constexpr qreal shieldReach = 5.0;

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Scales the colour's own alpha instead of replacing it: a colour with alpha 0x26 (about 0.15) at
// opacity 0.55 ends near 0.08.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
    return color;
}

// Clamps progress to 0..1 and rounds to the nearest step, giving 0..steps inclusive: 0.47 of 16
// steps is 7.52, so step 8.
int stepOf(qreal progress, int steps)
{
    return int(std::lround(std::clamp(progress, 0.0, 1.0) * steps));
}

// A diagonal gradient from the top-left to the bottom-right corner, its middle colour at 58% of
// the way.
QLinearGradient cellGradient(const QRectF &rect, const QColor &start, const QColor &middle, const QColor &end)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, start);
    gradient.setColorAt(0.58, middle);
    gradient.setColorAt(1.0, end);
    return gradient;
}

// Round caps get round joins, so shadow rings and cracks bend softly; other strokes keep mitred
// hexagon corners.
void strokePath(QPainter &painter, const QPainterPath &path, const QColor &color, qreal width,
                Qt::PenCapStyle cap = Qt::SquareCap)
{
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, cap, cap == Qt::RoundCap ? Qt::RoundJoin : Qt::MiterJoin));
}

// A soft shadow for shapes drawn without a cached one: the shape dropped slightly and feathered by translucent rings.
void paintSoftPathShadow(QPainter &painter, const QPainterPath &path, const QColor &color, qreal elevation)
{
    painter.save();
    painter.translate(0, elevation * 0.6);
    painter.fillPath(path, withOpacity(color, 0.55));
    // Three ever wider, fainter strokes, at opacities 0.3, 0.15 and 0.1 and widths 0.7, 1.4 and
    // 2.1 times the elevation, so the edge fades out.
    for (int ring = 1; ring <= 3; ++ring)
        strokePath(painter, path, withOpacity(color, 0.3 / ring), elevation * 0.7 * ring, Qt::RoundCap);
    painter.restore();
}

QFont textFont(const QFont &base, qreal pixelSize)
{
    QFont font = base;
    // The size is multiplied before rounding, so fractional sizes survive: 15.5 becomes 62 pixels
    // and 27 becomes 108.
    font.setPixelSize(int(std::lround(pixelSize * textOversampling)));
    font.setWeight(QFont::Black);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Layers 2 to 4 of a cell at the origin: gradient, edge and inner outline.
void paintBody(QPainter &painter, const HoneycombCellPalette &palette)
{
    const QPainterPath path = HoneycombGeometry::hexagonPath(cellBox);
    painter.fillPath(path, cellGradient(cellBox, palette.gradientStart, palette.gradientMiddle, palette.gradientEnd));
    strokePath(painter, path, palette.edge, 1.65);
    // The inner outline follows the hexagon 2.5 units inside the edge.
    strokePath(painter, HoneycombBoardPainter::insetHexPath(cellBox, 2.5), withOpacity(palette.innerHighlight, 0.72),
               1.1);
}

void paintSelection(QPainter &painter, bool golden, qreal p, const QColor &primary)
{
    const QPainterPath path = HoneycombGeometry::hexagonPath(cellBox);
    if (golden) {
        painter.fillPath(path, withOpacity(Qt::white, 0.1 + 0.34 * p));
        painter.fillPath(path, withOpacity(rgb(0xFFC107), (1 - p) * 0.16));
        strokePath(painter, path, withOpacity(rgb(0xFFE082), 0.52 + 0.34 * p), 2.2 + 0.7 * p);
    } else {
        painter.fillPath(path, withOpacity(Qt::white, 0.06 + 0.2 * p));
        strokePath(painter, path, withOpacity(primary, 0.55 + 0.45 * p), 2.8 + 1.8 * p);
    }
}

void paintPathHighlight(QPainter &painter)
{
    const QPainterPath path = HoneycombGeometry::hexagonPath(cellBox);
    // The stroke goes down first, so the translucent fill lies over the inner half of it.
    strokePath(painter, path, rgb(0xFFB300), 4.4);
    painter.fillPath(path, withOpacity(Qt::white, 0.18));
}

void paintGoldenTarget(QPainter &painter)
{
    const QPainterPath path = HoneycombGeometry::hexagonPath(cellBox);
    strokePath(painter, path, withOpacity(rgb(0xFFB300), 0.92), 3.2);
    painter.fillPath(path, withOpacity(rgb(0xFFD54F), 0.08));
}

// Where a cell's layers land on the device: device pixels per logical unit, and the cell's top-left rounded to a
// whole device pixel so that every layer of the cell stacks exactly. None when the board is rotated or unevenly
// scaled.
struct DevicePlace {
    qreal scale = 1;
    // Kept so blit can turn device-pixel positions back into the painter's logical pixels.
    qreal pixelRatio = 1;
    QPoint topLeft;
};

// Accepts only translation and scaling, with equal and positive x and y factors. Example: a board
// scale of 1.5 on a device with ratio 2 gives 3 device pixels per logical unit.
std::optional<DevicePlace> devicePlace(const QPainter &painter, const QRectF &rect)
{
    const QTransform transform = painter.worldTransform();
    if (transform.type() > QTransform::TxScale || !qFuzzyCompare(transform.m11(), transform.m22()) ||
        transform.m11() <= 0)
        return std::nullopt;
    // A painter without a device counts as ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF topLeft = transform.map(rect.topLeft()) * ratio;
    return DevicePlace{transform.m11() * ratio, ratio, QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())))};
}

// With the painter's world transform and render hints reset: a whole-pixel copy takes Qt's plain blit, several times
// quicker than the smoothed path the hints would choose.
void blit(QPainter &painter, const DevicePlace &place, const HoneycombBoardPaintCache::Sprite &sprite)
{
    // The ratio is set on a local image, so the cached sprite keeps its own; with the identity
    // transform the copy then lands one image pixel per device pixel.
    QImage image = sprite.image;
    image.setDevicePixelRatio(place.pixelRatio);
    painter.drawImage(QPointF(place.topLeft + sprite.origin) / place.pixelRatio, image);
}

} // namespace

// Without a cache the painter makes its own, so reuse is limited to it and its copies, which share
// the pointer.
HoneycombBoardPainter::HoneycombBoardPainter(HoneycombBoardInputs inputs, HoneycombBoardProgress progress,
                                             AppThemeTokens tokens, QFont font,
                                             std::shared_ptr<HoneycombBoardPaintCache> cache)
    : m_inputs(std::move(inputs))
    , m_progress(progress)
    , m_tokens(std::move(tokens))
    , m_font(std::move(font))
    , m_cache(cache ? std::move(cache) : std::make_shared<HoneycombBoardPaintCache>())
{
}

HoneycombBoardPainter::~HoneycombBoardPainter() = default;
HoneycombBoardPainter::HoneycombBoardPainter(const HoneycombBoardPainter &) = default;
HoneycombBoardPainter &HoneycombBoardPainter::operator=(const HoneycombBoardPainter &) = default;

// Font and cache are not compared, so a font change alone returns false; the view replaces the
// painter directly on a font change.
bool HoneycombBoardPainter::shouldRepaint(const HoneycombBoardPainter &previous) const
{
    return m_inputs != previous.m_inputs || m_progress != previous.m_progress || m_tokens != previous.m_tokens;
}

// While a revealed golden cell is in flight its place shows the ordinary look, and only the flying
// copy looks golden.
bool HoneycombBoardPainter::showsGoldenLook(int index) const
{
    return m_inputs.revealedGoldenCellIndexes.contains(index) && m_inputs.goldenTransitCellIndex != index;
}

HoneycombCellPalette HoneycombBoardPainter::paletteFor(int index) const
{
    const auto owner = m_inputs.owners.constFind(index);
    // A missing owner becomes nullopt, which tells forCell the cell is unclaimed.
    return HoneycombCellPalette::forCell(
        m_inputs.disabledCellIndexes.contains(index), showsGoldenLook(index),
        owner == m_inputs.owners.constEnd() ? std::nullopt : std::optional<HoneycombCellOwner>(*owner), m_tokens);
}

QString HoneycombBoardPainter::cellText(int index) const
{
    // Indexes off the board and claimed cells show no text at all.
    if (index < 0 || index >= m_inputs.cellCount() || m_inputs.owners.contains(index))
        return {};
    if (showsGoldenLook(index))
        return goldenCellText;
    const HoneycombBoardCell &cell = m_inputs.board.cells.at(index);
    // The hidden letter replaces the label only once the cell's number is revealed and the letter
    // exists.
    const QString text = m_inputs.revealedNumberCellIndexes.contains(index) && cell.hiddenLetter ? *cell.hiddenLetter
                                                                                                  : cell.label;
    return text == heh ? hehInitialForm : text;
}

qreal HoneycombBoardPainter::textPixelSize(const QString &text)
{
    return text.size() == 1 ? 27 : 23;
}

QPainterPath HoneycombBoardPainter::insetHexPath(const QRectF &rect, qreal inset)
{
    // Shrinking both edges by the inset narrows the box twice over: inset 2.5 on width W leaves W
    // − 5.
    return HoneycombGeometry::hexagonPath(rect.adjusted(inset, inset, -inset, -inset));
}

void HoneycombBoardPainter::paint(QPainter &painter, QSizeF size) const
{
    const HoneycombGeometry geometry(m_inputs.board.size);
    const int count = m_inputs.cellCount();
    const HoneycombBoardFit fit = HoneycombBoardFit::fit(size.width(), size.height(),
                                                         QSizeF(geometry.logicalWidth(), geometry.logicalHeight()));
    // An empty board, or a target too small to give a positive scale, draws nothing.
    if (count == 0 || fit.scale <= 0)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // These hints serve the directly painted path; cached copies switch them off for themselves.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(fit.offset);
    painter.scale(fit.scale, fit.scale);
    // Cells are drawn in index order, so the shadow baked into a later cell's body falls over its
    // earlier neighbours.
    for (int index = 0; index < count; ++index)
        paintCell(painter, geometry, index);
    // The flying copy is drawn last, above every cell; an index off the board draws none.
    if (const std::optional<int> transit = m_inputs.onBoard(m_inputs.goldenTransitCellIndex))
        paintGoldenTransitCell(painter, geometry, *transit);
    painter.restore();
}

void HoneycombBoardPainter::paintCell(QPainter &painter, const HoneycombGeometry &geometry, int index) const
{
    const int size = m_inputs.board.size;
    // The index runs row by row: with size 5, index 12 is row 2, column 2.
    const QRectF rect = geometry.cellRect(index / size, index % size);
    const HoneycombCellPalette palette = paletteFor(index);
    const bool selected = m_inputs.selectedCellIndex == index;
    // Taken from the revealed set, not showsGoldenLook, so a selected golden cell keeps its golden
    // selection while its copy flies.
    const bool goldenSelection = m_inputs.revealedGoldenCellIndexes.contains(index);
    const int pulseStep = stepOf(m_progress.selectionPulse, pulseSteps);
    const bool path = m_inputs.highlightedPath.contains(index);
    const bool target = m_inputs.goldenTargetCellIndexes.contains(index);
    const bool breaking = m_inputs.shieldBreakCellIndex == index;
    const bool shielded = breaking || m_inputs.shieldedCellIndexes.contains(index);
    const int breakStep = breaking ? stepOf(m_progress.shieldBreak, breakSteps) : 0;
    // Only the one shield-pulse cell takes the pulse; any other shield stays at step 0.
    const int shieldPulseStep = m_inputs.shieldPulseCellIndex == index ? pulseStep : 0;

    const std::optional<DevicePlace> place = devicePlace(painter, rect);
    // Without a usable device place the same layers are painted directly, in the same order as the
    // cached branch.
    if (!place) {
        painter.save();
        painter.translate(rect.topLeft());
        paintSoftPathShadow(painter, HoneycombGeometry::hexagonPath(cellBox), cellShadowColor, cellShadowElevation);
        paintBody(painter, palette);
        if (selected)
            paintSelection(painter, goldenSelection, m_progress.selectionPulse, m_tokens.primary);
        if (path)
            paintPathHighlight(painter);
        if (target)
            paintGoldenTarget(painter);
        painter.restore();
        // Text is drawn in board coordinates from the cell's rectangle, so it comes after the
        // translation is undone.
        paintCellText(painter, index, rect);
        if (shielded) {
            painter.save();
            painter.translate(rect.topLeft());
            paintShield(painter, breaking, breaking ? m_progress.shieldBreak : 0,
                        m_inputs.shieldPulseCellIndex == index ? m_progress.selectionPulse : 0);
            painter.restore();
        }
        return;
    }

    // The same layers, each copied from its image.
    const qreal scale = place->scale;
    HoneycombBoardPaintCache &cache = *m_cache;
    painter.save();
    // With the identity transform blit works in device pixels; the restore below brings back the
    // board transform for the text.
    painter.setWorldTransform(QTransform());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
    // The five colours, each as #AARRGGBB, form the key, so all palettes with equal colours share
    // one image, its cell shadow baked in.
    const QString paletteKey = u"body "_s + palette.gradientStart.name(QColor::HexArgb) +
                               palette.gradientMiddle.name(QColor::HexArgb) + palette.gradientEnd.name(QColor::HexArgb) +
                               palette.edge.name(QColor::HexArgb) + palette.innerHighlight.name(QColor::HexArgb);
    blit(painter, *place,
         cache.sprite(paletteKey, scale, bodyReach, [&palette](QPainter &layer) { paintBody(layer, palette); },
                      cellShadowElevation, cellShadowColor));
    if (selected) {
        const QColor primary = m_tokens.primary;
        // A golden selection does not use the theme's primary colour, so its key leaves it out;
        // other selections include it, so a theme change draws new images.
        const QString key = u"selection "_s + (goldenSelection ? u"golden "_s : primary.name(QColor::HexArgb)) +
                            QString::number(pulseStep);
        blit(painter, *place, cache.sprite(key, scale, outlineReach, [=](QPainter &layer) {
            // Painted from the rounded step, not the live progress, so the image matches its key:
            // step 8 of 16 paints p = 0.5.
            paintSelection(layer, goldenSelection, qreal(pulseStep) / pulseSteps, primary);
        }));
    }
    // The path highlight and the golden target each have one look, so their keys are fixed.
    if (path)
        blit(painter, *place, cache.sprite(u"path"_s, scale, outlineReach, paintPathHighlight));
    if (target)
        blit(painter, *place, cache.sprite(u"target"_s, scale, outlineReach, paintGoldenTarget));
    painter.restore();

    paintCellText(painter, index, rect);

    // The shield comes after the text, so its emblem covers the letter.
    if (shielded) {
        // A shield breaking at step 20 without a pulse has the key "shield 1 20 0".
        const QString key = u"shield "_s + QString::number(breaking) + u' ' + QString::number(breakStep) + u' ' +
                            QString::number(shieldPulseStep);
        painter.save();
        // Reset again, since the restore above returned the board transform.
        painter.setWorldTransform(QTransform());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
        blit(painter, *place, cache.sprite(key, scale, shieldReach, [=](QPainter &layer) {
            paintShield(layer, breaking, qreal(breakStep) / breakSteps, qreal(shieldPulseStep) / pulseSteps);
        }));
        painter.restore();
    }
}

void HoneycombBoardPainter::paintCellText(QPainter &painter, int index, const QRectF &rect) const
{
    const QString text = cellText(index);
    if (text.isEmpty())
        return;
    if (showsGoldenLook(index)) {
        // The golden text is smaller and may take up 72% of the cell's width instead of 58%.
        paintText(painter, text, rect.center(), 15.5, 0.72 * rect.width(), rgb(0x5E3B00));
        return;
    }
    const QColor color = m_inputs.disabledCellIndexes.contains(index) ? withOpacity(Qt::white, 0.72) : rgb(0x19335C);
    paintText(painter, text, rect.center(), textPixelSize(text), 0.58 * rect.width(), color);
}

void HoneycombBoardPainter::paintText(QPainter &painter, const QString &text, QPointF center, qreal pixelSize,
                                      qreal maxWidth, const QColor &color) const
{
    const QFont font = textFont(m_font, pixelSize);
    // The width limit is multiplied too, because the text is laid out at the enlarged font size.
    const HoneycombBoardPaintCache::Text &laidOut = m_cache->text(text, font, maxWidth * textOversampling);

    // Line height 1.0: a line box exactly one font size tall, the baseline placed in it by the font's own
    // ascent-to-descent ratio, and that box centred on the cell.
    const qreal lineHeight = pixelSize * textOversampling;
    const qreal total = laidOut.ascent + laidOut.descent;
    // With pixelSize 27 the line is 108 tall; ascent 100 and descent 25 put the baseline at 86.4.
    // A font reporting no height puts it at the bottom.
    const qreal baseline = total > 0 ? lineHeight * laidOut.ascent / total : lineHeight;

    painter.save();
    painter.translate(center);
    // Shrinking by the oversampling factor makes 108-pixel glyphs appear 27 units tall.
    painter.scale(1.0 / textOversampling, 1.0 / textOversampling);
    painter.setPen(color);
    painter.setFont(font);
    // Half the width to the left centres the text; for the example above the top lands at −54 +
    // 86.4 − 100 = −67.6.
    painter.drawStaticText(QPointF(-laidOut.width / 2, -lineHeight / 2 + baseline - laidOut.ascent), laidOut.layout);
    painter.restore();
}

void HoneycombBoardPainter::paintShield(QPainter &painter, bool breaking, qreal a, qreal b)
{
    const QRectF rect = cellBox;
    const qreal left = rect.left();
    const qreal top = rect.top();
    const qreal right = rect.right();
    const qreal cellWidth = rect.width();
    const qreal cellHeight = rect.height();
    const QPointF center = rect.center();
    const QPainterPath cellPath = HoneycombGeometry::hexagonPath(rect);
    const QColor tint = breaking ? rgb(0xFF7043) : rgb(0x8ED1FF);

    painter.fillPath(cellPath, withOpacity(tint, breaking ? (1 - 0.55 * a) * 0.3 : 0.15 + 0.08 * b));
    strokePath(painter, cellPath, withOpacity(breaking ? rgb(0xFFF176) : rgb(0xFFE082), 0.86), 2.1 + 1.4 * b);
    if (b > 0)
        strokePath(painter, cellPath, withOpacity(tint, 0.1 + 0.14 * b), 5.2 + 3 * b);

    // The emblem is half a cell tall and 24% of it wide, running from 0.27 of the height above the
    // centre to 0.23 below it: a rounded top, sides tapering to a point.
    const qreal e = 0.5 * cellHeight;
    const qreal w = 0.24 * cellWidth;
    const qreal y0 = center.y() - 0.54 * e;
    const qreal l = center.x() - w / 2;
    QPainterPath emblem(QPointF(center.x(), y0));
    emblem.quadTo(QPointF(l + 0.12 * w, y0 + 0.08 * e), QPointF(l, y0 + 0.22 * e));
    emblem.lineTo(l + 0.1 * w, y0 + 0.61 * e);
    emblem.lineTo(center.x(), y0 + e);
    emblem.lineTo(l + 0.9 * w, y0 + 0.61 * e);
    emblem.lineTo(l + w, y0 + 0.22 * e);
    emblem.quadTo(QPointF(l + 0.88 * w, y0 + 0.08 * e), QPointF(center.x(), y0));
    emblem.closeSubpath();

    paintSoftPathShadow(painter, emblem, emblemShadowColor, emblemShadowElevation);
    // While breaking, the emblem's fill fades as `a` rises but keeps at least 0.18 opacity.
    painter.fillPath(emblem, breaking ? withOpacity(rgb(0xFFCC80), std::clamp(1 - 0.72 * a, 0.18, 1.0))
                                      : rgb(0xFFF3B0));
    strokePath(painter, emblem, breaking ? rgb(0xB45A1B) : rgb(0x4D7FB0), 1.3);
    painter.setPen(QPen(withOpacity(Qt::white, 0.9), 1.3));
    painter.drawLine(QPointF(center.x(), y0 + 0.18 * e), QPointF(center.x(), y0 + 0.72 * e));

    if (!breaking)
        return;
    // Clamped so widths and opacities stay within range for any value passed in.
    const qreal clamped = std::clamp(a, 0.0, 1.0);
    // Maps fractions of the cell's width and height to points in it.
    const auto at = [&](qreal x, qreal y) { return QPointF(left + x * cellWidth, top + y * cellHeight); };
    // One zigzag across the cell; the two moveTo calls start branches from points on it.
    QPainterPath crack(at(0.16, 0.24));
    crack.lineTo(at(0.35, 0.43));
    crack.lineTo(at(0.46, 0.37));
    crack.lineTo(at(0.55, 0.58));
    crack.lineTo(at(0.72, 0.70));
    crack.moveTo(at(0.35, 0.43));
    crack.lineTo(at(0.28, 0.68));
    crack.moveTo(at(0.55, 0.58));
    crack.lineTo(at(0.66, 0.30));
    crack.lineTo(at(0.82, 0.20));
    strokePath(painter, crack, withOpacity(rgb(0x5D2500), 0.7 + 0.28 * clamped), 1.8 + 1.1 * clamped, Qt::RoundCap);

    // The fragments drift apart as the break runs: d grows from 0.04 to 0.14 of the cell's height,
    // moving the left piece left and the right piece right.
    const qreal d = (0.04 + 0.1 * clamped) * cellHeight;
    QPainterPath fragments(QPointF(left + 0.24 * cellWidth - d, top + 0.34 * cellHeight));
    fragments.lineTo(left + 0.31 * cellWidth - d, top + 0.28 * cellHeight);
    fragments.lineTo(left + 0.30 * cellWidth - d, top + 0.42 * cellHeight);
    fragments.closeSubpath();
    fragments.moveTo(right - 0.23 * cellWidth + d, top + 0.48 * cellHeight);
    fragments.lineTo(right - 0.30 * cellWidth + d, top + 0.40 * cellHeight);
    fragments.lineTo(right - 0.28 * cellWidth + d, top + 0.57 * cellHeight);
    fragments.closeSubpath();
    painter.fillPath(fragments, withOpacity(rgb(0xFFE082), (1 - 0.35 * clamped) * 0.75));
}

// The text is part of the body here, so it sits in the cached flight image and grows and shrinks
// with it.
void HoneycombBoardPainter::paintGoldenTransitBody(QPainter &painter) const
{
    const QPainterPath path = HoneycombGeometry::hexagonPath(cellBox);
    painter.fillPath(path, cellGradient(cellBox, rgb(0xFFEE83), rgb(0xE6AC16), rgb(0xB87400)));
    strokePath(painter, path, rgb(0x8D5600), 2.2);
    paintText(painter, goldenCellText, cellBox.center(), 16.5, 0.72 * cellBox.width(), rgb(0x5A3700));
}

void HoneycombBoardPainter::paintGoldenTransitCell(QPainter &painter, const HoneycombGeometry &geometry,
                                                   int index) const
{
    const int size = m_inputs.board.size;
    const QRectF rect = geometry.cellRect(index / size, index % size);
    // At t = 0.5 the cell is halfway to the board's centre and, with OutQuad at 0.75, grown to 1 +
    // 0.22 × 0.75 = 1.165.
    const qreal t = std::clamp(m_progress.goldenTransit, 0.0, 1.0);
    const QPointF boardCenter(geometry.logicalWidth() / 2, geometry.logicalHeight() / 2);
    const QPointF center = rect.center() + (boardCenter - rect.center()) * t;
    const qreal growth = 1 + flightGrowth * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);

    // Kept before the reset below, to map the flight centre onto the device.
    const QTransform transform = painter.worldTransform();
    const std::optional<DevicePlace> place = devicePlace(painter, rect);
    if (!place) {
        painter.save();
        painter.translate(center);
        painter.scale(growth, growth);
        painter.translate(-cellBox.center());
        paintSoftPathShadow(painter, HoneycombGeometry::hexagonPath(cellBox), flightShadowColor, flightShadowElevation);
        paintGoldenTransitBody(painter);
        painter.restore();
        return;
    }

    // Drawn once at its largest and shrunk to each frame's size.
    const qreal largest = place->scale * (1 + flightGrowth);
    const HoneycombBoardPaintCache::Sprite &sprite = m_cache->sprite(
        u"flight"_s, largest, bodyReach, [this](QPainter &layer) { paintGoldenTransitBody(layer); },
        flightShadowElevation, flightShadowColor);
    // The cell's centre in image pixels: its place at that scale, less the image's offset from the
    // cell's top-left.
    const QPointF spriteCenter = cellBox.center() * largest - QPointF(sprite.origin);
    // Takes the image from its largest to this frame's growth and from device to logical pixels:
    // at growth 1 on ratio 2 that is 1 / 1.22 / 2 ≈ 0.41.
    const qreal shrink = growth / (1 + flightGrowth) / place->pixelRatio;
    painter.save();
    painter.setWorldTransform(QTransform());
    // SmoothPixmapTransform stays on from paint, so this scaled copy is smoothed.
    painter.translate(transform.map(center));
    painter.scale(shrink, shrink);
    painter.drawImage(-spriteCenter, sprite.image);
    painter.restore();
}
