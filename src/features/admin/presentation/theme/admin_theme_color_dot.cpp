/*
 * A fixed-size square widget that paints one colour as a circle or a rounded square, repainting
 * only when the colour actually changes.
 */
#include "features/admin/presentation/theme/admin_theme_color_dot.h"
#include "shared/presentation/widgets/app_scale.h"

#include <QPainter>

AdminThemeColorDot::AdminThemeColorDot(int size, bool round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
{
    setFixedSize(size, size);
}

void AdminThemeColorDot::setColor(const QColor &color)
{
    // Setting an equal colour returns without scheduling a repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void AdminThemeColorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint black outline keeps a colour close to the background visible.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(m_color);
    // The half-pixel inset keeps the one-pixel pen inside the widget's bounds, so its antialiased
    // edge is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, AppRadiusOffScale::swatch, AppRadiusOffScale::swatch);
}
