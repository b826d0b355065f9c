/*
 * Paints a rounded surface-coloured frame inset by glowMargin, with a soft shadow or a coloured
 * glow around it and an optional border; each setter stores its value and calls update(). The
 * frame scale acts only on the painter, about the frame's centre, so child widgets keep their
 * place while the drawn frame shrinks or grows.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal overlayCardRadius = AppRadius::sheet;

} // namespace

HoneycombOverlayCard::HoneycombOverlayCard(QWidget *parent)
    : QWidget(parent)
{
    // Each side reserves glowMargin plus padding, 46 pixels, so a layout set on the card keeps its
    // content inside the drawn frame.
    setContentsMargins(glowMargin + padding, glowMargin + padding, glowMargin + padding, glowMargin + padding);
}

void HoneycombOverlayCard::setBorder(std::optional<QColor> color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void HoneycombOverlayCard::setGlow(std::optional<QColor> color)
{
    m_glow = color;
    update();
}

void HoneycombOverlayCard::setFrameScale(qreal scale)
{
    if (qFuzzyCompare(m_frameScale, scale))
        return;
    m_frameScale = scale;
    update();
}

QRectF HoneycombOverlayCard::frameRect() const
{
    return QRectF(rect()).adjusted(glowMargin, glowMargin, -glowMargin, -glowMargin);
}

void HoneycombOverlayCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = frameRect();
    painter.translate(frame.center());
    painter.scale(m_frameScale, m_frameScale);
    painter.translate(-frame.center());

    // Shadow, then the glow in the card's colour, as widening translucent rings.
    const QColor halo = m_glow.value_or(QColor(15, 23, 42));
    // Ring n has alpha strength/n and grows 2.6n pixels, shifted 3 down: with a glow, ring 1 is
    // 0.10 and 2.6 out, ring 6 about 0.017 and 15.6 out; without one, a dark slate at half
    // strength reads as a shadow.
    const qreal haloStrength = m_glow ? 0.10 : 0.05;
    for (int ring = 1; ring <= 6; ++ring) {
        QPainterPath path;
        const qreal grow = ring * 2.6;
        path.addRoundedRect(frame.adjusted(-grow, -grow + 3, grow, grow + 3), overlayCardRadius + grow, overlayCardRadius + grow);
        painter.fillPath(path, withAlpha(halo, haloStrength / ring));
    }

    QPainterPath card;
    card.addRoundedRect(frame, overlayCardRadius, overlayCardRadius);
    painter.fillPath(card, tokens.surface);
    if (m_border)
        painter.strokePath(card, QPen(*m_border, m_borderWidth));
}
