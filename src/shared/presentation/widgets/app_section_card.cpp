#include "shared/presentation/widgets/app_section_card.h"

#include "theme/app_theme_tokens.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

AppSectionCard::AppSectionCard(QWidget *child, std::optional<QMargins> padding, std::optional<QColor> color,
                               QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_padding(padding)
    , m_color(color)
{
    m_layout->setContentsMargins(padding.value_or(QMargins()));
    m_layout->setSpacing(0);

    // The shadow is drawn outside the box, where a plain paintEvent cannot reach.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(AppThemeTokens::fromPalette(palette()).shadow);
    setGraphicsEffect(shadow);

    setChild(child);
}

void AppSectionCard::setChild(QWidget *child)
{
    if (m_child == child)
        return;
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        m_layout->addWidget(child);
}

void AppSectionCard::setPadding(std::optional<QMargins> padding)
{
    if (m_padding == padding)
        return;
    m_padding = padding;
    m_layout->setContentsMargins(padding.value_or(QMargins()));
}

QColor AppSectionCard::effectiveColor() const
{
    return m_color.value_or(AppThemeTokens::fromPalette(palette()).surface);
}

void AppSectionCard::setColor(std::optional<QColor> color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void AppSectionCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens.border, 1));
    painter.setBrush(effectiveColor());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
