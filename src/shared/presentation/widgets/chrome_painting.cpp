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

} // namespace

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal spread,
                     qreal offsetY)
{
    constexpr int rings = 6;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int ring = rings; ring >= 1; --ring) {
        const qreal grow = spread * ring / rings;
        QColor color = shadow;
        // Rings overlap, so each carries a share of the shadow's alpha, fading outward.
        color.setAlphaF(shadow.alphaF() * 2.0 * (rings - ring + 1) / (rings * (rings + 1)));
        painter.setBrush(color);
        painter.drawRoundedRect(box.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow,
                                radius + grow);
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
