/*
 * Caches laid-out cell texts and pre-rendered cell sprites for the honeycomb board. text() keys
 * each entry on font, width and content, elides the text to fit and prepares it as a right-to-left
 * QStaticText; the whole text cache is cleared once it reaches 256 entries. sprite() keys each
 * entry on device scale and the caller's key, draws an optional blurred shadow and then the
 * caller's layer painter onto a canvas with a margin, and keeps a byte total. It clears all
 * sprites once that total passes 64 MiB.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_paint_cache.h"

#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// When the text cache is full it is emptied as a whole, not trimmed one entry at a time.
constexpr int maxCachedTexts = 256;
// Room for every layer and pulse step of a board on a large screen; beyond it (a board resized many times) the
// cache starts afresh.
constexpr qsizetype maxSpriteBytes = qsizetype(64) * 1024 * 1024;

// One pass of a running-sum box blur along rows (step 1) or columns (step = width).
void boxBlurPass(std::vector<uchar> &pixels, int lines, int length, int step, int lineStep, int radius)
{
    // The line is copied first because the sliding sum still reads pixels that this pass has
    // already overwritten in place.
    std::vector<int> line(static_cast<std::size_t>(length));
    // Pixels beyond either end count as zero while the divisor stays the full window, so edges
    // fade out. For example, with radius 1 an edge pixel of 255 next to a 255 becomes
    // (0+255+255)/3 = 170.
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        uchar *start = pixels.data() + std::size_t(l) * std::size_t(lineStep);
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = start[std::size_t(i) * std::size_t(step)];
        int sum = 0;
        // Primes the sum with the window centred on index 0, which holds only radius+1 real
        // pixels.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[std::size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            start[std::size_t(i) * std::size_t(step)] = uchar(sum / window);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            // Slides the window one step by adding the pixel entering at i+radius+1 and removing
            // the one leaving at i-radius.
            sum += (entering < length ? line[std::size_t(entering)] : 0) - (leaving >= 0 ? line[std::size_t(leaving)] : 0);
        }
    }
}

// The cell's hexagon, dropped a little and blurred, in the shadow's colour, on a canvas of the sprites' size.
QImage cellShadow(QSize canvas, int margin, qreal deviceScale, qreal elevation, const QColor &color)
{
    // Example: elevation 4 at scale 2 gives blur 7.2, radius lround(7.2/1.7) = 4, and a drop of
    // 4.8 device pixels.
    const qreal blur = std::max(1.0, elevation * deviceScale * 0.9);
    const int radius = std::max(1, int(std::lround(blur / 1.7)));
    const qreal drop = elevation * 0.6 * deviceScale;

    QImage mask(canvas, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 255));
        // The drop is applied in device pixels before the scale, and only downward; the hexagon
        // itself is drawn in cell units.
        painter.translate(margin, margin + drop);
        painter.scale(deviceScale, deviceScale);
        painter.drawPath(HoneycombGeometry::hexagonPath(
            QRectF(0, 0, HoneycombGeometry::cellWidth, HoneycombGeometry::cellHeight)));
    }
    const int width = canvas.width();
    const int height = canvas.height();
    // QImage scanlines can be padded, so the mask is copied row by row into a packed buffer that
    // the blur passes can index as width×height.
    std::vector<uchar> alpha(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(mask.constScanLine(y), width, alpha.data() + std::size_t(y) * std::size_t(width));
    // Three box passes each way come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(alpha, height, width, 1, width, radius);
        boxBlurPass(alpha, width, height, width, 1, radius);
    }

    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = color.rgb();
    const int opacity = color.alpha();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *source = alpha.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            line[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), source[x] * opacity / 255));
    }
    return image;
}

} // namespace

const HoneycombBoardPaintCache::Text &HoneycombBoardPaintCache::text(const QString &content, const QFont &font,
                                                                     qreal maxWidth)
{
    // The unit separators keep the fields apart in the key, so a width of 1 with content "2x"
    // cannot collide with a width of 12 and content "x".
    const QString key = font.key() + QChar(u'\x1f') + QString::number(maxWidth) + QChar(u'\x1f') + content;
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    // A full cache is cleared before the new entry is inserted.
    if (m_texts.size() >= maxCachedTexts)
        m_texts.clear();

    const QFontMetricsF metrics(font);
    QString shown = content;
    // Only text wider than maxWidth is cut, using Qt::ElideRight.
    if (metrics.horizontalAdvance(shown) > maxWidth)
        shown = metrics.elidedText(shown, Qt::ElideRight, maxWidth);

    Text entry;
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    entry.layout.setTextFormat(Qt::PlainText);
    entry.layout.setTextOption(option);
    entry.layout.setText(shown);
    entry.layout.setPerformanceHint(QStaticText::AggressiveCaching);
    // The layout is prepared once with an identity transform and this font, so later draws reuse
    // it.
    entry.layout.prepare(QTransform(), font);
    // The width is measured on the text as shown, after any elision.
    entry.width = metrics.horizontalAdvance(shown);
    entry.ascent = metrics.ascent();
    entry.descent = metrics.descent();
    return *m_texts.insert(key, entry);
}

const HoneycombBoardPaintCache::Sprite &HoneycombBoardPaintCache::sprite(const QString &key, qreal deviceScale,
                                                                         qreal reach, const LayerPainter &paint,
                                                                         qreal elevation, const QColor &shadow)
{
    // A resized board leaves the sprites of its old scale behind until the cache starts afresh.
    const QString scaledKey = QString::number(deviceScale, 'g', 8) + QChar(u'|') + key;
    const auto found = m_sprites.constFind(scaledKey);
    if (found != m_sprites.constEnd())
        return *found;
    // The limit is checked before the new sprite is added, so the total can pass it by one sprite
    // before the next miss clears everything.
    if (m_spriteBytes > maxSpriteBytes) {
        m_sprites.clear();
        m_spriteBytes = 0;
    }

    // A shadow spreads about 2.2 times its elevation below the cell.
    const int margin = int(std::ceil(std::max(reach, 2.2 * elevation) * deviceScale)) + 2;
    // The canvas is the cell at device scale with the margin on every side; the offset (-margin,
    // -margin) gives the image's corner relative to the cell's top-left.
    const QSize canvas(int(std::ceil(HoneycombGeometry::cellWidth * deviceScale)) + 2 * margin,
                       int(std::ceil(HoneycombGeometry::cellHeight * deviceScale)) + 2 * margin);
    Sprite sprite{QImage(canvas, QImage::Format_ARGB32_Premultiplied), QPoint(-margin, -margin)};
    // With no elevation there is no shadow and the canvas starts transparent; either way the layer
    // painter draws on top.
    if (elevation > 0)
        sprite.image = cellShadow(canvas, margin, deviceScale, elevation, shadow);
    else
        sprite.image.fill(Qt::transparent);
    {
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The painter works in cell units with its origin at the cell's top-left, the same frame
        // the shadow mask was drawn in.
        painter.translate(margin, margin);
        painter.scale(deviceScale, deviceScale);
        paint(painter);
    }
    // The byte total grows with each sprite added and returns to zero only when the cache is
    // cleared above.
    m_spriteBytes += sprite.image.sizeInBytes();
    return *m_sprites.insert(scaledKey, sprite);
}
