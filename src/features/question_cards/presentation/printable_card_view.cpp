#include "features/question_cards/presentation/printable_card_view.h"

#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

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

    // The slices of a card share their top, header and chips, which holds the card's costliest painting: the rows
    // above the questions' heading are taken from the previous capture when it was painted from the same.
    const PrintableCardLayout::Text *heading = m_layout.text(QStringLiteral("questionsHeading"));
    const qreal headBottom = heading ? heading->rect.top() - 4 : 0;
    const int headRows = int(std::floor(headBottom * captureScale));
    // Far enough from the card's bottom that the shadow's lower corners stay out of the shared rows.
    const bool sharable = headRows > 0 && m_layout.card.bottom() - headBottom > 60;
    const QString key = sharable ? headKey() : QString();
    const bool reuse = sharable && m_capturedHead.key == key && m_capturedHead.rows.width() == image.width()
        && m_capturedHead.rows.height() == headRows && m_capturedHead.rows.format() == image.format();

    QPainter painter(&image);
    paintPrintableCard(painter, m_layout, true, reuse ? headBottom : 0);
    painter.end();
    if (reuse) {
        for (int y = 0; y < headRows; ++y)
            std::memcpy(image.scanLine(y), m_capturedHead.rows.constScanLine(y), size_t(image.bytesPerLine()));
    } else if (sharable) {
        m_capturedHead = CapturedHead{key, image.copy(0, 0, image.width(), headRows)};
    }
    return image;
}

QString PrintableCardView::headKey() const
{
    const PrintableCardStyle look = style();
    const QRectF card = m_layout.card;
    return QStringList{m_data.targetValue,
                       m_data.title,
                       m_data.scopeLine,
                       m_data.subject,
                       m_data.typeLabel,
                       m_data.unitsLabel,
                       m_data.countLabel,
                       look.font.key(),
                       look.primary.name(QColor::HexArgb),
                       look.primaryDark.name(QColor::HexArgb),
                       look.primarySubtle.name(QColor::HexArgb),
                       QString::number(m_layout.size.width()),
                       QString::number(card.left()),
                       QString::number(card.top()),
                       QString::number(card.width())}
        .join(QChar(0x1F));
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
