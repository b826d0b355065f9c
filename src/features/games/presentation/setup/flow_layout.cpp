/*
 * Lays out items in wrapped lines from the reading start of the parent's layout direction, each at
 * its size-hint width clipped to the available width. sizeHint, heightForWidth and setGeometry all
 * go through arrange, which measures lines the same way and places items only when asked, so the
 * height reported for a width matches the height used when placing. The layout owns its items and
 * deletes them when destroyed.
 */
#include "features/games/presentation/setup/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // QList::value gives null for an index out of range.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // Out-of-range indexes return null, which ends QLayout's usual take-until-null loops.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        width += item->sizeHint().width() + m_horizontalSpacing;
    // Trailing spacing is dropped: items 100 and 60 wide with spacing 8 give 108 + 68 - 8 = 168;
    // with no items the width is 0 and the height is asked at width 1.
    width = std::max(0, width - m_horizontalSpacing);
    return QSize(width, heightForWidth(std::max(width, 1)));
}

// The height at any width comes from heightForWidth(); a minimum taken at the narrowest width would make the page
// around it as tall as a one-item-per-line column.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    // Without a parent widget the layout assumes right to left.
    const bool rightToLeft = parentWidget() ? parentWidget()->layoutDirection() == Qt::RightToLeft : true;
    struct Placed {
        QLayoutItem *item;
        int offset;
        int width;
    };
    QList<Placed> line;
    int offset = 0;
    int y = rect.top();
    int lineHeight = 0;
    // Items of a line share its tallest height, so cards side by side line up.
    const auto finishLine = [&] {
        if (apply) {
            for (const Placed &placed : std::as_const(line)) {
                // Right to left, x is measured back from the right edge: a rect 400 wide from 0
                // has right() 399, so offset 0 and width 100 give x = 399 + 1 - 0 - 100 = 300.
                const int x = rightToLeft ? rect.right() + 1 - placed.offset - placed.width
                                          : rect.left() + placed.offset;
                placed.item->setGeometry(QRect(x, y, placed.width, lineHeight));
            }
        }
        line.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the rect is clipped to its width, and its height is then asked at
        // that clipped width.
        const int width = std::min(item->sizeHint().width(), rect.width());
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        // The offset check keeps a too-wide first item on its own line instead of ending an empty
        // line before it.
        if (offset > 0 && offset + width > rect.width()) {
            finishLine();
            y += lineHeight + m_verticalSpacing;
            offset = 0;
            lineHeight = 0;
        }
        line.append(Placed{item, offset, width});
        offset += width + m_horizontalSpacing;
        lineHeight = std::max(lineHeight, height);
    }
    finishLine();
    // Height measured from the rect's top; with no visible items it is 0.
    return y + lineHeight - rect.top();
}
