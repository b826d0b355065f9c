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
    , m_icon(new QLabel(this))
    , m_label(createPlainLabel(chromeFont(this, AppFontSize::body, QFont::DemiBold), textColor, this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_label->setText(text);
    m_icon->setFixedSize(22, 22);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_label, 1);
    setLook(icon, textColor, fill, border);
}

QString NoteBox::text() const
{
    return m_label->text();
}

void NoteBox::setText(const QString &text)
{
    m_label->setText(text);
}

void NoteBox::setLook(AppIcon icon, const QColor &textColor, const QColor &fill, const QColor &border)
{
    setLabelColor(m_label, textColor);
    if (icon != AppIcon::none)
        m_icon->setPixmap(makeAppIcon(icon, textColor).pixmap(22, 22));
    m_icon->setVisible(icon != AppIcon::none); // a hidden icon takes no room, spacing included
    m_fill = fill;
    m_border = border;
    update();
}

void NoteBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::tile, AppRadius::tile);
}

#include "moc_setup_widgets.cpp"
