/*
 * Lays cards in equal-width lines, several to a line from the breakpoint up and one below it, each
 * line as tall as its tallest card at that width. heightForWidth and setGeometry share arrange(),
 * one only measuring and the other also placing, so the height reported always matches what is
 * laid out.
 */
#include "features/games/presentation/shared/responsive_card_layout.h"

#include <QWidget>

#include <algorithm>

namespace {

int itemHeight(const QLayoutItem *item, int width)
{
    // A card with height-for-width is measured at the card width, so wrapped text makes its line
    // taller.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

ResponsiveCardLayout::ResponsiveCardLayout(int breakpoint, int columns, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_breakpoint(breakpoint)
    , m_columns(std::max(1, columns))
    , m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ResponsiveCardLayout::~ResponsiveCardLayout()
{
    qDeleteAll(m_items);
}

int ResponsiveCardLayout::columnsFor(int width) const
{
    return width >= m_breakpoint ? m_columns : 1;
}

int ResponsiveCardLayout::cardWidthFor(int width) const
{
    const int columns = columnsFor(width);
    // Example: width 850, breakpoint 850, 3 columns, gap 16 gives (850 - 32) / 3 = 272; integer
    // division leaves 2 pixels unused.
    return (width - (columns - 1) * m_gap) / columns;
}

void ResponsiveCardLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int ResponsiveCardLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *ResponsiveCardLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *ResponsiveCardLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize ResponsiveCardLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        width = std::max(width, item->sizeHint().width());
    // The widest card times the column count, plus the gaps, so the hint asks for the multi-column
    // width.
    width = width * m_columns + (m_columns - 1) * m_gap;
    return QSize(width, heightForWidth(width));
}

// The height at any width comes from heightForWidth(); a minimum taken at the narrowest width would make the page
// around it as tall as a one-card-per-line column.
QSize ResponsiveCardLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int ResponsiveCardLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void ResponsiveCardLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ResponsiveCardLayout::arrange(const QRect &rect, bool apply) const
{
    const int columns = columnsFor(rect.width());
    const int cardWidth = cardWidthFor(rect.width());
    // Without a parent widget the layout assumes right to left.
    const bool rightToLeft = parentWidget() ? parentWidget()->layoutDirection() == Qt::RightToLeft : true;
    int y = rect.top();
    for (qsizetype first = 0; first < m_items.size(); first += columns) {
        const qsizetype last = std::min<qsizetype>(first + columns, m_items.size());
        int lineHeight = 0;
        for (qsizetype index = first; index < last; ++index)
            lineHeight = std::max(lineHeight, itemHeight(m_items.at(index), cardWidth));
        if (apply) {
            for (qsizetype index = first; index < last; ++index) {
                const int offset = int(index - first) * (cardWidth + m_gap);
                // Right to left, the first card ends at rect.right() + 1, the rect's exclusive
                // right edge, and each next card steps one card width plus the gap leftward.
                const int x = rightToLeft ? rect.right() + 1 - offset - cardWidth : rect.left() + offset;
                m_items.at(index)->setGeometry(QRect(x, y, cardWidth, lineHeight));
            }
        }
        y += lineHeight + m_gap;
    }
    // The gap added after the last line is taken back; with no items the height is 0.
    return m_items.isEmpty() ? 0 : y - m_gap - rect.top();
}
