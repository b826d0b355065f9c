/*
 * A fixed-size square tile that paints an optional rounded fill and then, inside an inset area,
 * either a picture from a callback or the icon, which can be cross-faded into a second icon. Each
 * setter stores its value and calls update(), so the change shows at the next paint. Tints are
 * resolved against the palette only at paint time.
 */
#include "shared/presentation/widgets/app_icon_tile.h"

#include "shared/presentation/widgets/app_scale.h"

#include <QPainter>

#include <algorithm>

AppIconTile::AppIconTile(AppIcon icon, int size, AppTint fill, AppTint ink, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_fill(std::move(fill))
    , m_ink(std::move(ink))
    , m_radius(AppRadius::control)
    , m_inset(size * 0.24)
{
    setFixedSize(size, size);
}

void AppIconTile::setIcon(AppIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

QColor AppIconTile::fill() const
{
    return m_fill.resolve(palette());
}

QColor AppIconTile::ink() const
{
    return m_ink.resolve(palette());
}

void AppIconTile::setColors(AppTint fill, AppTint ink)
{
    m_fill = std::move(fill);
    m_ink = std::move(ink);
    update();
}

void AppIconTile::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void AppIconTile::setIconInset(qreal inset)
{
    m_inset = inset;
    update();
}

void AppIconTile::setPicture(Picture picture)
{
    m_picture = std::move(picture);
    update();
}

void AppIconTile::setIconBlend(AppIcon other, AppTint otherInk, qreal progress)
{
    m_blendIcon = other;
    m_blendInk = std::move(otherInk);
    // progress is clamped so both opacities stay within 0 to 1.
    m_blend = std::clamp(progress, 0.0, 1.0);
    update();
}

void AppIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_fill.isSet()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill());
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    const QRectF area = QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset);
    // A picture takes precedence: neither the icon nor the blend is drawn. The callback runs on
    // every paint with the area's integer width and the device pixel ratio.
    if (m_picture) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect square = area.toRect();
        painter.drawPixmap(square.topLeft(), m_picture(square.width(), devicePixelRatioF()));
        return;
    }
    // The two icons cross-fade. At 0.25 the first is drawn at opacity 0.75 and the second at 0.25;
    // at exactly 0 or 1 only one of them is drawn.
    if (m_blend < 1) {
        painter.setOpacity(1 - m_blend);
        paintAppIcon(painter, area, m_icon, ink());
    }
    if (m_blend > 0) {
        painter.setOpacity(m_blend);
        paintAppIcon(painter, area, m_blendIcon, m_blendInk.resolve(palette()));
    }
}

#include "moc_app_icon_tile.cpp"
