/*
 * Builds a rounded note with an optional icon beside a plain label, painted as a filled rounded
 * rectangle with an optional one-pixel outline. The constructor fixes the text, colours and icon
 * once.
 */
#include "features/games/presentation/setup/setup_widgets.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

NoteBox::NoteBox(AppIcon icon, QString text, QColor textColor, QColor fill, QColor border, QWidget *parent)
    : QWidget(parent)
    , m_label(createPlainLabel(chromeFont(this, AppFontSize::body, QFont::DemiBold), textColor, this))
    , m_fill(std::move(fill))
    , m_border(std::move(border))
{
    // Right to left, the icon, added first, stands at the right before the text, whatever
    // direction the parent has.
    setLayoutDirection(Qt::RightToLeft);
    m_label->setText(text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    // With AppIcon::none no icon label is made, so the text starts at the margin.
    if (icon != AppIcon::none) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(makeAppIcon(icon, textColor).pixmap(22, 22));
        iconLabel->setFixedSize(22, 22);
        layout->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    layout->addWidget(m_label, 1);
}

QString NoteBox::text() const
{
    return m_label->text();
}

void NoteBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An invalid border colour means no outline. The half-pixel inset keeps the 1px antialiased
    // stroke inside rect().
    painter.setPen(m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::tile, AppRadius::tile);
}

#include "moc_setup_widgets.cpp"
