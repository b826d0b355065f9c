/*
 * Paints the filled action button as a rounded box in the accent colour, lightened with white on
 * hover or press, under white content. When the button is not active, both the box and its content
 * fade to greys. While loading, the spinner's current angle is handed to paintContent at each
 * paint. A change of loading state also drops any held press and asks for new geometry and a
 * repaint.
 */
#include "shared/presentation/widgets/app_primary_button.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>

namespace {

// These are the faded look's opacities: the fill is the muted text colour at 35%, and the content
// is the primary text colour at 38%.
constexpr qreal disabledFillOpacity = 0.35;
constexpr qreal disabledContentOpacity = 0.38;

} // namespace

AppPrimaryButton::AppPrimaryButton(QString label, AppIcon icon, QWidget *parent)
    : AppButtonBase(std::move(label), icon, parent)
    , m_spin(new AppSpinnerTurn(this))
{
}

void AppPrimaryButton::setLoading(bool loading)
{
    // Setting the same state again does nothing, so the spinner and the press state are touched
    // only on a real change.
    if (m_loading == loading)
        return;
    m_loading = loading;
    m_spin->setRunning(loading);
    // A press held when loading starts or stops is released, so the button is not left drawn down.
    setDown(false);
    updateGeometry();
    update();
}

void AppPrimaryButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset keeps the antialiased rounded edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isActive() ? accentColor(tokens) : withAlpha(tokens.textMuted, disabledFillOpacity);
    // Hover mixes in 8% white and a press 16%, so a hovered button that is pressed takes the 16%
    // step.
    if (isActive() && (isDown() || m_hovered))
        fill = blendOver(Qt::white, isDown() ? 0.16 : 0.08, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, AppRadius::control, AppRadius::control);

    const QColor content = isActive() ? QColor(Qt::white) : withAlpha(tokens.textPrimary, disabledContentOpacity);
    std::optional<qreal> spinner;
    if (m_loading)
        spinner = m_spin->angle();
    paintContent(painter, content, spinner);
}
