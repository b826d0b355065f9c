#include "shared/presentation/widgets/chrome_painting.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRectF>
#include <QWidget>

#include <future>
#include <mutex>

namespace {

QImage decodeBrandMark()
{
    // A named format without detection keeps Qt from loading every image plugin to ask each whether it reads this
    // file, which costs more than the decoding itself on the sign-in screen's first frame.
    QImageReader reader(QStringLiteral(":/branding/zelvora_icon_neutral.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

std::mutex brandMarkDecodingMutex;
std::future<QImage> brandMarkDecoding;

QImage takeDecodedBrandMark()
{
    std::future<QImage> decoding;
    {
        const std::lock_guard lock(brandMarkDecodingMutex);
        decoding = std::move(brandMarkDecoding);
    }
    return decoding.valid() ? decoding.get() : decodeBrandMark();
}

constexpr int shadowRings = 6;

// Rings overlap, so each carries a share of the shadow's alpha, fading outward (ring 1 is the innermost).
QColor shadowRingColor(const QColor &shadow, int ring)
{
    QColor color = shadow;
    color.setAlphaF(shadow.alphaF() * 2.0 * (shadowRings - ring + 1) / (shadowRings * (shadowRings + 1)));
    return color;
}

} // namespace

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal spread,
                     qreal offsetY)
{
    constexpr int rings = shadowRings;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int ring = rings; ring >= 1; --ring) {
        const qreal grow = spread * ring / rings;
        painter.setBrush(shadowRingColor(shadow, ring));
        painter.drawRoundedRect(box.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow,
                                radius + grow);
    }
    painter.restore();
}

void paintSoftShadowOnBackdrop(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal spread,
                               qreal offsetY, const QColor &backdrop, const QRectF &covered)
{
    constexpr int rings = shadowRings;
    // Inside ring k lie rings 6 down to k, laid over the backdrop in that order: the raster engine's own blending
    // on one pixel gives each ring's opaque colour as paintSoftShadow would leave it there.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(backdrop);
    QColor opaque[rings + 1];
    {
        QPainter blender(&probe);
        for (int ring = rings; ring >= 1; --ring) {
            blender.fillRect(probe.rect(), shadowRingColor(shadow, ring));
            opaque[ring] = probe.pixelColor(0, 0);
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int ring = rings; ring >= 1; --ring) {
        const qreal grow = spread * ring / rings;
        painter.setBrush(opaque[ring]);
        QPainterPath path;
        // The covered rectangle is a hole under the odd-even rule.
        path.setFillRule(Qt::OddEvenFill);
        path.addRoundedRect(box.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow, radius + grow);
        if (!covered.isEmpty())
            path.addRect(covered);
        painter.drawPath(path);
    }
    painter.restore();
}

QColor blendOver(const QColor &color, qreal opacity, const QColor &base)
{
    return QColor::fromRgbF(float(color.redF() * opacity + base.redF() * (1 - opacity)),
                            float(color.greenF() * opacity + base.greenF() * (1 - opacity)),
                            float(color.blueF() * opacity + base.blueF() * (1 - opacity)));
}

QColor mixColors(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QFont pixelFont(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont chromeFont(const QWidget *widget, int pixelSize, QFont::Weight weight)
{
    return pixelFont(widget->font(), pixelSize, weight);
}

QString fittedText(const QFont &font, const QString &text, qreal width)
{
    const QFontMetricsF metrics(font);
    // Elision measures a little differently from plain advance; a text that fits is left alone.
    if (metrics.horizontalAdvance(text) <= width + 0.5)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QPixmap brandMark(int size, qreal devicePixelRatio)
{
    const int pixels = qRound(size * devicePixelRatio);
    const QString cacheKey = QStringLiteral("zelvora-brand-mark-%1").arg(pixels);
    QPixmap mark;
    if (QPixmapCache::find(cacheKey, &mark))
        return mark;
    const QString sourceKey = QStringLiteral("zelvora-brand-mark");
    QPixmap source;
    if (!QPixmapCache::find(sourceKey, &source)) {
        source = QPixmap::fromImage(takeDecodedBrandMark());
        QPixmapCache::insert(sourceKey, source);
    }
    mark = source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    mark.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(cacheKey, mark);
    return mark;
}

void startDecodingBrandMark()
{
    const std::lock_guard lock(brandMarkDecodingMutex);
    if (!brandMarkDecoding.valid())
        brandMarkDecoding = std::async(std::launch::async, decodeBrandMark);
}
