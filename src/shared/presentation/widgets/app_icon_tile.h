#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_tint.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

// An icon on a square tile with rounded corners, of a fixed size. The tile is filled in `fill` (an unset fill: the
// icon alone) and the icon drawn in `ink`; colours given as theme roles follow the theme in force.
class AppIconTile : public QWidget
{
    Q_OBJECT

public:
    AppIconTile(AppIcon icon, int size, AppTint fill, AppTint ink, QWidget *parent = nullptr);

    AppIcon icon() const { return m_icon; }
    void setIcon(AppIcon icon);

    QColor fill() const;
    QColor ink() const;
    void setColors(AppTint fill, AppTint ink);

    // The kit's control radius unless set.
    void setCornerRadius(qreal radius);
    // The margin around the icon; 24 % of the side unless set.
    void setIconInset(qreal inset);
    // A picture in place of the icon, asked for at every paint at the side of the square inside the margin, so that
    // one decoded late still arrives.
    using Picture = std::function<QPixmap(int side, qreal devicePixelRatio)>;
    void setPicture(Picture picture);
    // From 0 to 1, the icon fades into `other` drawn in `otherInk`.
    void setIconBlend(AppIcon other, AppTint otherInk, qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIcon m_icon;
    AppTint m_fill;
    AppTint m_ink;
    qreal m_radius;
    qreal m_inset;
    Picture m_picture;
    AppIcon m_blendIcon = AppIcon::none;
    AppTint m_blendInk;
    qreal m_blend = 0;
};
