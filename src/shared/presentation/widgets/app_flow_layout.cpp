/*
 * Lays out owned layout items in wrapped lines at their natural widths. breakIntoLines fills lines
 * greedily at a given inner width, clamping each item to that width. arrange sums the line heights
 * and, when asked, places every item. heightForWidth and setGeometry both go through arrange, so
 * the reported height and the placement always agree. lines() exposes the same breaking for
 * callers that need to know which items share a line.
 */
#include "shared/presentation/widgets/app_flow_layout.h"

#include <QWidget>

#include <algorithm>

AppFlowLayout::AppFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AppFlowLayout::~AppFlowLayout()
{
    // The layout owns its items; takeAt hands ownership back to the caller.
    qDeleteAll(m_items);
}

void AppFlowLayout::setLineAlignment(Qt::Alignment alignment)
{
    if (m_lineAlignment == alignment)
        return;
    m_lineAlignment = alignment;
    // Invalidating makes the next layout pass recompute sizes and positions with the new setting.
    invalidate();
}

void AppFlowLayout::setItemsFillLineHeight(bool fill)
{
    if (m_fillLineHeight == fill)
        return;
    m_fillLineHeight = fill;
    invalidate();
}

void AppFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int AppFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *AppFlowLayout::itemAt(int index) const
{
    // QList::value yields nullptr out of range, which is what QLayout expects at the end of
    // iteration.
    return m_items.value(index);
}

QLayoutItem *AppFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QSize AppFlowLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            width += (width > 0 ? m_horizontalSpacing : 0) + item->sizeHint().width();
    }
    const QMargins margins = contentsMargins();
    // The height is the one the single-line width would give, with margins on both axes.
    return QSize(width + margins.left() + margins.right(), heightForWidth(width + margins.left() + margins.right()));
}

QSize AppFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

int AppFlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // A measuring pass only: the rectangle's height is irrelevant, because arrange with apply
    // false reads just the width.
    return arrange(QRect(0, 0, width, 0).marginsRemoved(margins), false) + margins.top() + margins.bottom();
}

void AppFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Margins come off here, so arrange and breakIntoLines always work on the inner width.
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

QList<QList<QLayoutItem *>> AppFlowLayout::lines(int width) const
{
    const QMargins margins = contentsMargins();
    QList<QList<QLayoutItem *>> result;
    // Callers pass the outer width, so margins are removed as heightForWidth does.
    for (const Line &line : breakIntoLines(width - margins.left() - margins.right())) {
        QList<QLayoutItem *> items;
        for (const Placed &placed : line.items)
            items.append(placed.item);
        result.append(items);
    }
    return result;
}

bool AppFlowLayout::isRightToLeft() const
{
    // Before the layout is installed there is no widget to ask; the program reads right to left.
    const QWidget *widget = parentWidget();
    return widget ? widget->layoutDirection() == Qt::RightToLeft : true;
}

QList<AppFlowLayout::Line> AppFlowLayout::breakIntoLines(int width) const
{
    QList<Line> lines;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item never exceeds the line; a negative width, from margins larger than the space,
        // clamps to 0.
        const int itemWidth = std::min(item->sizeHint().width(), std::max(width, 0));
        const int itemHeight = item->hasHeightForWidth() ? item->heightForWidth(itemWidth) : item->sizeHint().height();
        // Greedy break. Example: width 100, spacing 8, a line holding 60, next item 40: 60+8+40 =
        // 108 > 100, so 40 starts a new line. A full-width item always breaks after any item.
        if (lines.isEmpty() || lines.last().width + m_horizontalSpacing + itemWidth > width) {
            if (lines.isEmpty() || !lines.last().items.isEmpty())
                lines.append(Line{});
        }
        Line &line = lines.last();
        line.width += (line.items.isEmpty() ? 0 : m_horizontalSpacing) + itemWidth;
        // The item's height is asked at its narrowed width, so a wrapped label that grows taller
        // enlarges its line.
        line.height = std::max(line.height, itemHeight);
        line.items.append(Placed{item, itemWidth, itemHeight});
    }
    return lines;
}

int AppFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QList<Line> lines = breakIntoLines(rect.width());
    int blockHeight = 0;
    for (const Line &line : lines)
        blockHeight += (blockHeight > 0 ? m_verticalSpacing : 0) + line.height;
    if (!apply)
        return blockHeight;

    const bool rightToLeft = isRightToLeft();
    int y = rect.top();
    // Centred only when there is spare height; a shorter rectangle keeps the block at its top.
    if (m_lineAlignment & Qt::AlignVCenter)
        y += std::max(0, (rect.height() - blockHeight) / 2);
    for (const Line &line : lines) {
        // Offsets count from the reading start; a right-to-left line is mirrored as it is placed.
        int offset = 0;
        // Example: inner width 300, line width 200, trailing gives offset 100; right to left the
        // first 50 px item lands at x 150, leaving the line against the left edge.
        if (m_lineAlignment & Qt::AlignTrailing)
            offset = rect.width() - line.width;
        else if (m_lineAlignment & Qt::AlignHCenter)
            offset = (rect.width() - line.width) / 2;
        for (const Placed &placed : line.items) {
            const int x = rightToLeft ? rect.right() + 1 - offset - placed.width : rect.left() + offset;
            if (m_fillLineHeight)
                placed.item->setGeometry(QRect(x, y, placed.width, line.height));
            else
                placed.item->setGeometry(QRect(x, y + (line.height - placed.height) / 2, placed.width, placed.height));
            offset += placed.width + m_horizontalSpacing;
        }
        y += line.height + m_verticalSpacing;
    }
    return blockHeight;
}
