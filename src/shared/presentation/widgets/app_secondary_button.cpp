/*
 * Paints the outlined action button as a surface-coloured rounded box with a one-pixel border. On
 * hover or press, when active, the box is tinted with the accent colour. Its content is drawn in
 * the accent colour, or in the muted text colour when inactive, and no spinner is ever passed.
 */
#include "shared/presentation/widgets/app_secondary_button.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>

namespace {

} // namespace

AppSecondaryButton::AppSecondaryButton(QString label, AppIcon icon, QWidget *parent)
    : AppButtonBase(std::move(label), icon, parent)
{
}

void AppSecondaryButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor accent = accentColor(tokens);
    QColor fill = tokens.surface;
    if (isActive() && (isDown() || m_hovered))
        fill = blendOver(accent, isDown() ? 0.10 : 0.05, fill);
    painter.setPen(QPen(tokens.border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control, AppRadius::control);

    paintContent(painter, isActive() ? accent : tokens.textMuted, std::nullopt);
}
