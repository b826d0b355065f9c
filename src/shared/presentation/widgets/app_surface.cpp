#include "shared/presentation/widgets/app_surface.h"

#include <QPainter>

AppSurfaceColor::AppSurfaceColor(Role role, qreal opacity)
    : m_role(role)
    , m_opacity(opacity)
{
}

AppSurfaceColor::AppSurfaceColor(QColor color)
    : m_color(std::move(color))
{
}

AppSurfaceColor::AppSurfaceColor(Qt::GlobalColor color)
    : m_color(color)
{
}

QColor AppSurfaceColor::resolve(const AppThemeTokens &tokens) const
{
    if (!m_role)
        return m_color;
    QColor color = tokens.*m_role;
    if (m_opacity < 1.0)
        color.setAlphaF(float(m_opacity));
    return color;
}

AppSurface::AppSurface(qreal radius, AppSurfaceColor fill, QWidget *parent)
    : AppSurface(radius, std::move(fill), AppSurfaceColor(&AppThemeTokens::border), 1.0, parent)
{
}

AppSurface::AppSurface(qreal radius, AppSurfaceColor fill, std::optional<AppSurfaceColor> outline, qreal outlineWidth,
                       QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(std::move(fill))
    , m_outline(std::move(outline))
    , m_outlineWidth(outlineWidth)
{
}

void AppSurface::setColors(AppSurfaceColor fill, std::optional<AppSurfaceColor> outline, qreal outlineWidth)
{
    if (m_fill == fill && m_outline == outline && m_outlineWidth == outlineWidth)
        return;
    m_fill = std::move(fill);
    m_outline = std::move(outline);
    m_outlineWidth = outlineWidth;
    update();
}

QColor AppSurface::fillColor() const
{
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
    const qreal inset = m_outlineWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}

#include "moc_app_surface.cpp"
