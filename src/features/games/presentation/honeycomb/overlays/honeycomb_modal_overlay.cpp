/*
 * Covers its parent with a translucent black backdrop, swallows mouse and wheel input, and centres
 * one HoneycombOverlayCard in a vertically scrolling area. Stretches on both axes hold the card in
 * the middle, and a filter on the parent's resize events keeps the overlay covering it and on top.
 * resizeEvent sizes the card to the room left; subclasses draw extra art through paintBehindCard,
 * between backdrop and card.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_modal_overlay.h"

#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "shared/presentation/widgets/app_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int screenMargin = 20;
const QColor backdrop(0, 0, 0, 140);

} // namespace

HoneycombModalOverlay::HoneycombModalOverlay(int maxCardWidth, QWidget *parent)
    : QWidget(parent)
    , m_maxCardWidth(maxCardWidth)
    , m_scroll(new AppScrollArea(this))
    , m_card(new HoneycombOverlayCard)
{
    setLayoutDirection(Qt::RightToLeft);
    // Together with the accepting mouse handlers below, this keeps presses from reaching the
    // parent board.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_card);
    row->addStretch(1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(screenMargin, screenMargin, screenMargin, screenMargin);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // Without a parent the overlay neither follows a size nor raises itself; followParent
    // dereferences parentWidget, so it runs only here and from the filter.
    if (parent) {
        parent->installEventFilter(this);
        followParent();
    }
}

HoneycombModalOverlay::~HoneycombModalOverlay() = default;

void HoneycombModalOverlay::followParent()
{
    setGeometry(parentWidget()->rect());
    raise();
}

bool HoneycombModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followParent();
    return QWidget::eventFilter(watched, event);
}

void HoneycombModalOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A key must not press a button that the backdrop hides.
    setFocus();
}

void HoneycombModalOverlay::resizeEvent(QResizeEvent *event)
{
    // Room for a scroll bar, should the screen be too low for the card.
    const int room = width() - 2 * screenMargin - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The upper bound adds glowMargin on both sides, because that margin lies outside the drawn
    // frame. E.g. with maxCardWidth 560 the card is at most 596 wide; on a 500 wide overlay whose
    // style reports a 10 pixel scroll bar it is 500 − 40 − 10 = 450; negative room gives 0.
    m_card->setFixedWidth(std::clamp(room, 0, m_maxCardWidth + 2 * HoneycombOverlayCard::glowMargin));
    QWidget::resizeEvent(event);
}

void HoneycombModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBehindCard(painter);
}

void HoneycombModalOverlay::paintBehindCard(QPainter &) {}

// Accepting each press, release, double click, move and wheel event marks it handled here, so it
// stops at the overlay.
void HoneycombModalOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void HoneycombModalOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void HoneycombModalOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void HoneycombModalOverlay::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void HoneycombModalOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
