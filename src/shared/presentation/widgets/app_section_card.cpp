#include "shared/presentation/widgets/app_section_card.h"

#include "theme/app_theme_tokens.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Qt's own blur, the one its drop shadow effect uses: the shadows keep their exact pixels.
void qt_blurImage(QPainter *painter, QImage &image, qreal radius, bool quality, bool alphaOnly, int transposed = 0);

namespace {

constexpr qreal shadowBlur = 24;
constexpr QPointF shadowOffset(0, 6);

bool hasEffectWithin(const QWidget *widget)
{
    for (const QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->graphicsEffect() || hasEffectWithin(child))
            return true;
    }
    return false;
}

bool hasEffectAround(const QWidget *widget)
{
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent->graphicsEffect())
            return true;
    }
    return false;
}

} // namespace

// The soft shadow of the box, made once for each shape and kept: a drop shadow effect would render the card and blur
// it again at every paint, and on a page of many cards (each chip of a card is one too) that is most of the painting.
// The shadow falls from the box as it paints itself without its child, which only paints where the box is opaque.
class AppSectionCardShadow : public QGraphicsEffect
{
public:
    AppSectionCardShadow(AppSectionCard *card, const QColor &color)
        : QGraphicsEffect(card)
        , m_card(card)
        , m_color(color)
    {
    }

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        return rect.united(rect.translated(shadowOffset).adjusted(-shadowBlur, -shadowBlur, shadowBlur, shadowBlur));
    }

protected:
    void draw(QPainter *painter) override
    {
        // Effects within effects (a card on a card) cannot share the device: such a card is drawn into a picture of
        // its own first, as the drop shadow effect always did. A card on its own paints straight onto the device.
        const bool nested = hasEffectWithin(m_card) || hasEffectAround(m_card);
        QPoint origin;
        QPixmap source;
        if (nested) {
            source = sourcePixmap(Qt::DeviceCoordinates, &origin, NoPad);
            if (source.isNull())
                return;
        }
        // In device pixels, as the drop shadow effect draws it, from where the card stands on the device.
        const QRect area = boundingRectFor(QRectF(m_card->rect())).toAlignedRect();
        const QPoint place = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect().topLeft() + area.topLeft();
        const QTransform transform = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        if (!m_card->size().isEmpty()) {
            const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
            painter->drawPixmap(place, shadowOf(*m_card, m_color, area, scale));
        }
        if (nested)
            painter->drawPixmap(origin, source);
        painter->setWorldTransform(transform);
        if (!nested)
            drawSource(painter);
    }

public:
    // The card's shadow over `area`, in the card's coordinates.
    static QPixmap shadowOf(const AppSectionCard &card, const QColor &color, const QRect &area, qreal scale)
    {
        QImage box((QSizeF(card.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        box.setDevicePixelRatio(scale);
        box.fill(0);
        {
            QPainter painter(&box);
            card.paintBox(painter);
        }
        const QString key = u"appSectionCardShadow:%1x%2@%3:%4:%5"_s.arg(box.width())
                                .arg(box.height())
                                .arg(scale)
                                .arg(color.rgba(), 0, 16)
                                .arg(qHashBits(box.constBits(), size_t(box.sizeInBytes())), 0, 16);
        QPixmap shadow;
        if (QPixmapCache::find(key, &shadow))
            return shadow;

        // As the drop shadow effect makes it: the box dropped by the offset on the canvas the shadow reaches, its
        // alpha blurred, then filled with the shadow's colour.
        QImage image((QSizeF(area.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(0);
        {
            QPainter painter(&image);
            painter.drawImage(-area.topLeft() + shadowOffset, box);
        }
        QImage blurred(image.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.setDevicePixelRatio(scale);
        blurred.fill(0);
        {
            QPainter painter(&blurred);
            qt_blurImage(&painter, image, shadowBlur, false, true);
        }
        {
            QPainter painter(&blurred);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(blurred.rect(), color);
        }
        shadow = QPixmap::fromImage(std::move(blurred));
        QPixmapCache::insert(key, shadow);
        return shadow;
    }

private:
    AppSectionCard *m_card;
    QColor m_color;
};

AppSectionCard::AppSectionCard(QWidget *child, std::optional<QMargins> padding, std::optional<QColor> color,
                               QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_padding(padding)
    , m_color(color)
    , m_shadowColor(AppThemeTokens::fromPalette(palette()).shadow)
{
    m_layout->setContentsMargins(padding.value_or(QMargins()));
    m_layout->setSpacing(0);

    // The shadow is drawn outside the box, where a plain paintEvent cannot reach.
    setGraphicsEffect(new AppSectionCardShadow(this, m_shadowColor));

    setChild(child);
}

void AppSectionCard::setChild(QWidget *child)
{
    if (m_child == child)
        return;
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        m_layout->addWidget(child);
}

void AppSectionCard::setPadding(std::optional<QMargins> padding)
{
    if (m_padding == padding)
        return;
    m_padding = padding;
    m_layout->setContentsMargins(padding.value_or(QMargins()));
}

QColor AppSectionCard::effectiveColor() const
{
    return m_color.value_or(AppThemeTokens::fromPalette(palette()).surface);
}

void AppSectionCard::setColor(std::optional<QColor> color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void AppSectionCard::setShadowPaintedByParent(bool byParent)
{
    if (byParent == isShadowPaintedByParent())
        return;
    setGraphicsEffect(byParent ? nullptr : new AppSectionCardShadow(this, m_shadowColor));
    if (parentWidget())
        parentWidget()->update();
}

void AppSectionCard::paintShadow(QPainter &painter) const
{
    if (size().isEmpty() || isHidden())
        return;
    const QRectF box(rect());
    const QRect area =
        box.united(box.translated(shadowOffset).adjusted(-shadowBlur, -shadowBlur, shadowBlur, shadowBlur))
            .toAlignedRect();
    const qreal scale = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    painter.drawPixmap(pos() + area.topLeft(), AppSectionCardShadow::shadowOf(*this, m_shadowColor, area, scale));
}

void AppSectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBox(painter);
}

void AppSectionCard::paintBox(QPainter &painter) const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens.border, 1));
    painter.setBrush(effectiveColor());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
