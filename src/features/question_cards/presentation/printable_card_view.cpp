#include "features/question_cards/presentation/printable_card_view.h"

#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

PrintableCardView::PrintableCardView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printableCard"));
    setLayoutDirection(Qt::RightToLeft);
    setMaximumWidth(printableCardMaxWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    relayout();
}

void PrintableCardView::setData(PrintableCardData data)
{
    m_data = std::move(data);
    relayout();
    updateGeometry();
}

QImage PrintableCardView::capture() const
{
    const QSizeF size = m_layout.size * captureScale;
    // Opaque: the PDF engine takes RGB32 as it is, where an image with an alpha channel is converted and searched for
    // transparency first, which cost more than painting the card.
    QImage image(QSize(qRound(size.width()), qRound(size.height())), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(captureScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPrintableCard(painter, m_layout, true);
    painter.end();
    return image;
}

QSize PrintableCardView::sizeHint() const
{
    return QSize(printableCardMaxWidth, heightForWidth(printableCardMaxWidth));
}

int PrintableCardView::heightForWidth(int width) const
{
    // The page's layout asks after every change of data, at the width the card already has: the layout in hand
    // answers without measuring every text again.
    if (std::min(width, printableCardMaxWidth) == m_layout.size.width())
        return int(std::ceil(m_layout.size.height()));
    return int(std::ceil(layoutPrintableCard(m_data, width, style()).size.height()));
}

void PrintableCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPrintableCard(painter, m_layout);
}

void PrintableCardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PrintableCardView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        relayout();
}

PrintableCardStyle PrintableCardView::style() const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    return PrintableCardStyle{font(), tokens.primary, tokens.primaryDark, tokens.primarySubtle};
}

void PrintableCardView::relayout()
{
    const int cardWidth = width() > 0 ? std::min(width(), printableCardMaxWidth) : printableCardMaxWidth;
    m_layout = layoutPrintableCard(m_data, cardWidth, style());
    const int height = int(std::ceil(m_layout.size.height()));
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
    update();
}

#include "moc_printable_card_view.cpp"
