/*
 * A QLayout that lays items out in rows and wraps to a new row when the next item would pass the
 * available width. One routine, arrange, both measures and places: heightForWidth runs it only to
 * measure, setGeometry runs it to place, and sizeHint and minimumSize build on heightForWidth. The
 * layout owns the items added to it and deletes them when it is destroyed.
 */
#include "features/games/setup/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    // arrange works on the rect it is given and never subtracts margins, so the margins are kept
    // at zero.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Items still held here are owned by the layout; one taken out with takeAt becomes the
    // caller's to delete.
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
    // QList::value gives nullptr for an index out of range, which is what QLayout expects at the
    // end of its items.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        width += item->sizeHint().width() + m_horizontalSpacing;
    // Drops the spacing counted after the last item; with no items the width stays 0.
    width = std::max(0, width - m_horizontalSpacing);
    // The preferred size is one line with every item; the height is measured at that width, never
    // below 1 pixel.
    return QSize(width, heightForWidth(std::max(width, 1)));
}

QSize FlowLayout::minimumSize() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        width = std::max(width, item->minimumSize().width());
    // The narrowest useful width is that of the widest single item; the height is measured there,
    // where the items wrap most.
    return QSize(width, heightForWidth(std::max(width, 1)));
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
    // Without a parent widget the items are placed right to left.
    const bool rightToLeft = parentWidget() ? parentWidget()->layoutDirection() == Qt::RightToLeft : true;
    int offset = 0;
    int y = rect.top();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the row is narrowed to the row's width.
        const int width = std::min(item->sizeHint().width(), rect.width());
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        // A row wraps only when it already holds something, so an oversized first item still takes
        // a row of its own instead of leaving an empty row.
        if (offset > 0 && offset + width > rect.width()) {
            y += lineHeight + m_verticalSpacing;
            offset = 0;
            lineHeight = 0;
        }
        if (apply) {
            // Right to left, x is counted back from the right edge; e.g. a rect spanning 0 to 99
            // with offset 0 and width 30 gives x = 70.
            const int x = rightToLeft ? rect.right() + 1 - offset - width : rect.left() + offset;
            item->setGeometry(QRect(x, y, width, height));
        }
        offset += width + m_horizontalSpacing;
        lineHeight = std::max(lineHeight, height);
    }
    // The height used below the rect's top; with no visible items it is 0.
    return y + lineHeight - rect.top();
}
