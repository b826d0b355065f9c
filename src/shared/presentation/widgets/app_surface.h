#pragma once

#include "shared/presentation/widgets/app_tint.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A rounded box behind its children: framed (the theme's border around its surface), tinted or outlined in other
// colours. The outline is drawn inside the widget's rectangle; a box without one is filled to the same edge.
class AppSurface : public QWidget
{
    Q_OBJECT

public:
    // Framed: the theme's border around the fill.
    explicit AppSurface(qreal radius, AppTint fill = &AppThemeTokens::surface, QWidget *parent = nullptr);
    // std::nullopt: no outline.
    AppSurface(qreal radius, AppTint fill, std::optional<AppTint> outline, qreal outlineWidth = 1.0,
               QWidget *parent = nullptr);

    void setColors(AppTint fill, std::optional<AppTint> outline, qreal outlineWidth = 1.0);
    // How far inside the widget's rectangle the box's edge (the middle of its outline) runs: half the outline's width
    // unless set, with or without an outline.
    void setEdgeInset(qreal inset);
    // The fill as painted now.
    QColor fillColor() const;
    std::optional<QColor> outlineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    AppTint m_fill;
    std::optional<AppTint> m_outline;
    qreal m_outlineWidth;
    std::optional<qreal> m_edgeInset;
};
