#include "shared/presentation/widgets/app_primary_button.h"

#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>

namespace {

constexpr qreal radius = 12;
constexpr qreal disabledFillOpacity = 0.35;
constexpr qreal disabledContentOpacity = 0.38;

} // namespace

AppPrimaryButton::AppPrimaryButton(QString label, AppIcon icon, QWidget *parent)
    : AppButtonBase(std::move(label), icon, parent)
{
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(900);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void AppPrimaryButton::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    if (loading)
        m_spin.start();
    else
        m_spin.stop();
    setDown(false);
    updateGeometry();
    update();
}

void AppPrimaryButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isActive() ? accentColor(tokens) : withAlpha(tokens.textMuted, disabledFillOpacity);
    if (isActive() && (isDown() || m_hovered))
        fill = blendOver(Qt::white, isDown() ? 0.16 : 0.08, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    const QColor content = isActive() ? QColor(Qt::white) : withAlpha(tokens.textPrimary, disabledContentOpacity);
    std::optional<qreal> spinner;
    if (m_loading)
        spinner = m_spin.currentValue().toReal();
    paintContent(painter, content, spinner);
}

#include "moc_app_primary_button.cpp"
