#include "features/moderation/presentation/review_counter_chip.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"

#include <QPainter>

using namespace Qt::StringLiterals;

ReviewCounterChip::ReviewCounterChip(QColor ink, QWidget *parent)
    : QWidget(parent)
    , m_ink(std::move(ink))
{
    setFont(chromeFont(this, AppType::caption, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReviewCounterChip::setCount(const QString &label, qsizetype count)
{
    setText(label + u": "_s + QString::number(count));
}

void ReviewCounterChip::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ReviewCounterChip::setInk(QColor ink)
{
    m_ink = std::move(ink);
    update();
}

QSize ReviewCounterChip::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_text) + 24, fontMetrics().height() + 12);
}

void ReviewCounterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_ink, 0.12));
    const QRectF box(rect());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(m_ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, fittedText(font(), m_text, width() - 16));
}
