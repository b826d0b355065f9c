/*
 * Paints one kit glyph, or a round dot for AppIcon::none, in a fixed square. The colour is
 * resolved at each paint, from the given one or the palette's primary.
 */
#include "shared/presentation/widgets/app_glyph_view.h"

#include "theme/app_theme_tokens.h"

#include <QPainter>

AppGlyphView::AppGlyphView(AppIcon icon, std::optional<QColor> color, int size, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(std::move(color))
{
    // The given size is both width and height; the widget never grows or shrinks.
    setFixedSize(size, size);
}

void AppGlyphView::setAppIcon(AppIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void AppGlyphView::setColor(std::optional<QColor> color)
{
    if (m_color == color)
        return;
    m_color = std::move(color);
    update();
}

void AppGlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so an unset colour follows palette changes.
    const QColor color = m_color.value_or(AppThemeTokens::fromPalette(palette()).primary);
    if (m_icon == AppIcon::none) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Inset by a pixel so the antialiased rim stays inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        return;
    }
    paintAppIcon(painter, QRectF(rect()), m_icon, color);
}
