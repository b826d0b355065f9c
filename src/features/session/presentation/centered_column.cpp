/*
 * Places one child by hand instead of through a layout: childWidth clamps the usable width,
 * childHeight asks the child for its height at that width, and place applies both whenever the
 * column is resized or the child requests a new layout. heightForWidth and the two size hints are
 * built from the same helpers, so a parent layout or scroll area is told the height the child
 * really gets.
 */
#include "features/session/presentation/centered_column.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>

CenteredColumn::CenteredColumn(QWidget *child, int maxWidth, int margin, Placement placement, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
    , m_margin(margin)
    , m_placement(placement)
{
    m_child->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Only the top and middle placements report height-for-width; fill takes whatever height its
    // parent hands out.
    policy.setHeightForWidth(placement != Placement::fill);
    setSizePolicy(policy);
}

int CenteredColumn::childWidth(int width) const
{
    // Example: width 500, margin 20, maxWidth 460 and a child minimum hint of 200 give available
    // 460 and a result of 460. The child's minimum width is applied last, so it wins over every
    // cap, even when the column is narrower than that.
    const int available = std::max(0, width - 2 * m_margin);
    // The child's own maximum too: its height is asked at the width it really takes.
    return std::max(std::min({available, m_maxWidth, m_child->maximumWidth()}), m_child->minimumSizeHint().width());
}

int CenteredColumn::childHeight(int childWidth) const
{
    const int height = m_child->hasHeightForWidth() ? m_child->heightForWidth(childWidth) : -1;
    // A child without height-for-width, or one that answers with a negative height, falls back to
    // its size hint. Either way, the child's minimum height is the floor.
    return std::max(height >= 0 ? height : m_child->sizeHint().height(), m_child->minimumSizeHint().height());
}

int CenteredColumn::heightForWidth(int width) const
{
    return childHeight(childWidth(width)) + 2 * m_margin;
}

QSize CenteredColumn::sizeHint() const
{
    const int width = std::min(m_child->sizeHint().width(), m_maxWidth) + 2 * m_margin;
    return {width, heightForWidth(width)};
}

QSize CenteredColumn::minimumSizeHint() const
{
    const QSize child = m_child->minimumSizeHint();
    // Top and middle report no minimum height, because their height comes from heightForWidth
    // instead.
    return {child.width() + 2 * m_margin, m_placement == Placement::fill ? child.height() + 2 * m_margin : 0};
}

void CenteredColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool CenteredColumn::event(QEvent *event)
{
    // The child's size hint moved (its text or state changed).
    if (event->type() == QEvent::LayoutRequest) {
        // updateGeometry tells the parent that the hints changed, and place repositions the child
        // at once without waiting for a resize.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void CenteredColumn::place()
{
    const int width = childWidth(this->width());
    const int fullHeight = std::max(0, height() - 2 * m_margin);
    const int height = m_placement == Placement::fill ? fullHeight : childHeight(width);
    int top = m_margin;
    if (m_placement == Placement::middle)
        top = m_margin + std::max(0, (fullHeight - height) / 2);
    m_child->setGeometry((this->width() - width) / 2, top, width, height);
}
