#include "features/games/presentation/setup/setup_widgets.h"

#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

BusyRing::BusyRing(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(900);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    m_spin.start();
}

void BusyRing::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(2.0, width() / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(withAlpha(tokens.primary, 0.18), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(tokens.primary, pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(-m_angle * 16), 100 * 16);
}

NoteBox::NoteBox(AppIcon icon, QString text, QColor textColor, QColor fill, QColor border, QWidget *parent)
    : QWidget(parent)
    , m_label(createPlainLabel(chromeFont(this, 14, QFont::DemiBold), textColor, this))
    , m_fill(std::move(fill))
    , m_border(std::move(border))
{
    setLayoutDirection(Qt::RightToLeft);
    m_label->setText(text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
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
    painter.setPen(m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

#include "moc_setup_widgets.cpp"
