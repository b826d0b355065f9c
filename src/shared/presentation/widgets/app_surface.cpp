/*
 * Paints a rounded rectangle across the widget behind its children, filled with an AppTint and
 * optionally outlined with another one. The tints are stored, not colours: each paint and each
 * colour getter resolves them against tokens read from the current palette. The setters store new
 * values and repaint.
 */
#include "shared/presentation/widgets/app_surface.h"

#include <QPainter>

// Delegates with the theme's border token as a 1 px outline.
AppSurface::AppSurface(qreal radius, AppTint fill, QWidget *parent)
    : AppSurface(radius, std::move(fill), AppTint(&AppThemeTokens::border), 1.0, parent)
{
}

AppSurface::AppSurface(qreal radius, AppTint fill, std::optional<AppTint> outline, qreal outlineWidth, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(std::move(fill))
    , m_outline(std::move(outline))
    , m_outlineWidth(outlineWidth)
{
}

void AppSurface::setColors(AppTint fill, std::optional<AppTint> outline, qreal outlineWidth)
{
    // When nothing changes, this returns without a repaint; the check relies on AppTint's
    // equality.
    if (m_fill == fill && m_outline == outline && m_outlineWidth == outlineWidth)
        return;
    m_fill = std::move(fill);
    m_outline = std::move(outline);
    m_outlineWidth = outlineWidth;
    update();
}

void AppSurface::setEdgeInset(qreal inset)
{
    m_edgeInset = inset;
    update();
}

QColor AppSurface::fillColor() const
{
    // Resolved against the current palette, as paintEvent does, so the result matches what is on
    // screen.
    return m_fill.resolve(AppThemeTokens::fromPalette(palette()));
}

std::optional<QColor> AppSurface::outlineColor() const
{
    if (!m_outline)
        return std::nullopt;
    return m_outline->resolve(AppThemeTokens::fromPalette(palette()));
}

void AppSurface::paintEvent(QPaintEvent *)
{
    // Read now, not when made: a theme switch reaches the box as a palette change and a repaint.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_outline ? QPen(m_outline->resolve(tokens), m_outlineWidth) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.resolve(tokens));
    // The default inset is half the outline width, because the stroke is centred on the path: a 1
    // px outline gives a 0.5 inset. A box without an outline still uses its stored width.
    const qreal inset = m_edgeInset.value_or(m_outlineWidth / 2);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}

#include "moc_app_surface.cpp"
