#pragma once

#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A colour a surface paints with: a role of the theme at an opacity, looked up when painting so that the box follows
// a theme switch, or a colour of the caller's own.
class AppSurfaceColor
{
public:
    using Role = QColor AppThemeTokens::*;

    AppSurfaceColor(Role role, qreal opacity = 1.0);
    AppSurfaceColor(QColor color);
    AppSurfaceColor(Qt::GlobalColor color);

    QColor resolve(const AppThemeTokens &tokens) const;

    bool operator==(const AppSurfaceColor &other) const = default;

private:
    Role m_role = nullptr;
    qreal m_opacity = 1.0;
    QColor m_color;
};

// A rounded box behind its children: framed (the theme's border around its surface), tinted or outlined in other
// colours. The outline is drawn inside the widget's rectangle; a box without one is filled to the same edge.
class AppSurface : public QWidget
{
    Q_OBJECT

public:
    // Framed: the theme's border around the fill.
    explicit AppSurface(qreal radius, AppSurfaceColor fill = &AppThemeTokens::surface, QWidget *parent = nullptr);
    // std::nullopt: no outline.
    AppSurface(qreal radius, AppSurfaceColor fill, std::optional<AppSurfaceColor> outline, qreal outlineWidth = 1.0,
               QWidget *parent = nullptr);

    void setColors(AppSurfaceColor fill, std::optional<AppSurfaceColor> outline, qreal outlineWidth = 1.0);
    // The fill as painted now.
    QColor fillColor() const;
    std::optional<QColor> outlineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    AppSurfaceColor m_fill;
    std::optional<AppSurfaceColor> m_outline;
    qreal m_outlineWidth;
};
