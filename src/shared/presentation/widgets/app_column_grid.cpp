/*
 * Lays out child widgets in lines of columns. The caller's function picks how many columns a given
 * width gets. A private QLayout places the widgets but asks the grid for column widths, so
 * heightForWidth() and the actual placement share one arrange() pass. Column widths are either all
 * the same, with the pixels the division leaves over unused at the line's end, or set by rounding
 * each column's end when the grid-layout sizing is on; that mode also changes how line heights and
 * size hints are taken. Widgets added while the grid is on screen must be shown, and addWidgets()
 * holds the layout off so that a batch is laid out only once.
 */
#include "shared/presentation/widgets/app_column_grid.h"

#include <QLayout>

#include <algorithm>

namespace {

// Places the grid's widgets; the arithmetic is the grid's, so that its height for a width and the places agree.
class ColumnGridLayout : public QLayout
{
public:
    explicit ColumnGridLayout(const AppColumnGrid *grid, int spacing, QWidget *parent)
        : QLayout(parent)
        , m_grid(grid)
        , m_spacing(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    // The layout owns its QLayoutItems, but not the widgets they wrap.
    ~ColumnGridLayout() override { qDeleteAll(m_items); }

    void addItem(QLayoutItem *item) override
    {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    // QList::value() returns nullptr past the end, which is what QLayout expects when iterating
    // with itemAt().
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem *item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return m_grid->sizeHint(); }
    QSize minimumSize() const override { return m_grid->minimumSizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    // Measuring reuses arrange() on a zero-height rect without moving anything, so the height
    // reported is the height the widgets will get.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

    // Returns the total height. For example, 5 items in 2 columns, each 50 high, with spacing 10,
    // give lines at y 0, 60 and 120; y ends at 180 and the result is 170.
    int arrange(const QRect &rect, bool apply) const
    {
        const QList<int> widths = m_grid->columnWidthsFor(rect.width());
        const qsizetype columns = widths.size();
        const bool fromWidthAlone = m_grid->isSizedAsGridLayout();
        const bool rightToLeft = m_grid->layoutDirection() == Qt::RightToLeft;
        int y = rect.top();
        // columnsFor() is at least 1, so `first` always advances.
        for (qsizetype first = 0; first < m_items.size(); first += columns) {
            const qsizetype last = std::min<qsizetype>(first + columns, m_items.size());
            int lineHeight = 0;
            for (qsizetype index = first; index < last; ++index) {
                const QLayoutItem *item = m_items.at(index);
                const int columnWidth = widths.at(index - first);
                const bool hasHeightForWidth = item->hasHeightForWidth();
                const int height = hasHeightForWidth ? item->heightForWidth(columnWidth) : item->sizeHint().height();
                // In grid-layout sizing, a height-for-width widget may sit below its minimum
                // height; otherwise the minimum is a floor.
                const int floor = hasHeightForWidth && fromWidthAlone ? 0 : item->minimumSize().height();
                lineHeight = std::max({lineHeight, height, floor});
            }
            int offset = 0;
            for (qsizetype index = first; apply && index < last; ++index) {
                const int columnWidth = widths.at(index - first);
                // Right to left, the first column ends at the rect's right edge. At width 210 with
                // columns of 100 and spacing 10, the first widget is at x = 110 and the second at
                // x = 0.
                const int x = rightToLeft ? rect.right() + 1 - offset - columnWidth : rect.left() + offset;
                m_items.at(index)->setGeometry(QRect(x, y, columnWidth, lineHeight));
                offset += columnWidth + m_spacing;
            }
            y += lineHeight + m_spacing;
        }
        // An empty grid is 0 tall; otherwise the spacing added after the last line is taken back.
        return m_items.isEmpty() ? 0 : y - m_spacing - rect.top();
    }

private:
    const AppColumnGrid *m_grid;
    int m_spacing;
    QList<QLayoutItem *> m_items;
};

} // namespace

AppColumnGrid::AppColumnGrid(ColumnsForWidth columnsForWidth, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_columnsForWidth(std::move(columnsForWidth))
    , m_spacing(spacing)
    , m_layout(new ColumnGridLayout(this, spacing, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // This makes enclosing layouts ask heightForWidth() rather than rely on a fixed height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

AppColumnGrid::AppColumnGrid(int breakpoint, int columns, int spacing, QWidget *parent)
    : AppColumnGrid([breakpoint, columns](int width) { return width >= breakpoint ? columns : 1; }, spacing, parent)
{
}

void AppColumnGrid::setSizedAsGridLayout(bool sized)
{
    if (m_sizedAsGridLayout == sized)
        return;
    m_sizedAsGridLayout = sized;
    // Both the column widths and the line heights depend on this flag, so cached layout results
    // are dropped.
    m_layout->invalidate();
    updateGeometry();
}

void AppColumnGrid::addWidget(QWidget *widget)
{
    // A child added to a parent already on screen stays hidden until shown, hence show().
    widget->setParent(this);
    m_layout->addWidget(widget);
    widget->show();
    updateGeometry();
}

void AppColumnGrid::addWidgets(const std::function<QWidget *()> &next)
{
    // Showing a widget activates the layouts of its shown ancestors: held here, the grid is laid out once, at the
    // layout request that its last change posted.
    m_layout->setEnabled(false);
    while (QWidget *widget = next()) {
        widget->setParent(this);
        m_layout->addWidget(widget);
        widget->show();
    }
    // Re-enabled and invalidated, the layout does one pass covering every widget added.
    m_layout->setEnabled(true);
    m_layout->invalidate();
    updateGeometry();
}

void AppColumnGrid::setWidgets(const QList<QWidget *> &widgets)
{
    // widgets() returns a copy taken before any removal, so removing inside the loop is fine.
    for (QWidget *widget : this->widgets()) {
        m_layout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    for (QWidget *widget : widgets)
        addWidget(widget);
    updateGeometry();
}

QList<QWidget *> AppColumnGrid::widgets() const
{
    QList<QWidget *> widgets;
    for (int index = 0; index < m_layout->count(); ++index)
        widgets.append(m_layout->itemAt(index)->widget());
    return widgets;
}

int AppColumnGrid::columnsFor(int width) const
{
    // At least one column, which also keeps the division below from dividing by zero.
    return std::max(1, m_columnsForWidth(width));
}

int AppColumnGrid::columnWidthFor(int width) const
{
    const int columns = columnsFor(width);
    // For example, width 310 with 3 columns and spacing 10 gives (310 − 20) / 3 = 96, and 2 px
    // stay at the line's end.
    return std::max(0, (width - (columns - 1) * m_spacing) / columns);
}

QList<int> AppColumnGrid::columnWidthsFor(int width) const
{
    const int columns = columnsFor(width);
    if (!m_sizedAsGridLayout)
        return QList<int>(columns, columnWidthFor(width));
    // Each column ends where the exact share, rounded half up, puts it.
    const int total = std::max(0, width - (columns - 1) * m_spacing);
    QList<int> widths;
    int end = 0;
    for (int column = 1; column <= columns; ++column) {
        // Each end is total × column / columns, rounded half up. With total 290 and 3 columns, the
        // ends are 97, 193 and 290, giving widths 97, 96 and 97.
        const int next = (2 * column * total + columns) / (2 * columns);
        widths.append(next - end);
        end = next;
    }
    return widths;
}

int AppColumnGrid::heightForWidth(int width) const
{
    // m_layout is the ColumnGridLayout made in the constructor, so it always has arrange().
    return static_cast<const ColumnGridLayout *>(m_layout)->arrange(QRect(0, 0, width, 0), false);
}

// As wide as the widest widget in every column the grid can have at that width; as tall as the grid is at it.
QSize AppColumnGrid::sizeHint() const
{
    if (m_sizedAsGridLayout)
        return columnsSize(&QLayoutItem::sizeHint);
    int widest = 0;
    for (int index = 0; index < m_layout->count(); ++index)
        widest = std::max(widest, m_layout->itemAt(index)->sizeHint().width());
    int width = widest;
    // For each column count up to the number of widgets, the wider candidate is kept if the
    // caller's function grants at least that many columns there. With the widest widget at 200 and
    // spacing 10, the candidates are 410 and 620.
    for (int columns = 2; columns <= m_layout->count(); ++columns) {
        const int candidate = widest * columns + (columns - 1) * m_spacing;
        if (columnsFor(candidate) >= columns)
            width = candidate;
    }
    return QSize(width, heightForWidth(width));
}

// The height at any width comes from heightForWidth(); a minimum taken at the narrowest width would make the page
// around the grid as tall as a one-widget-per-line column.
QSize AppColumnGrid::minimumSizeHint() const
{
    if (m_sizedAsGridLayout)
        return columnsSize(&QLayoutItem::minimumSize);
    QSize size;
    for (int index = 0; index < m_layout->count(); ++index)
        size = size.expandedTo(m_layout->itemAt(index)->minimumSize());
    return size;
}

// The widest of each column and the tallest of each line, at the columns shown now, added up with the spacing.
QSize AppColumnGrid::columnsSize(QSize (QLayoutItem::*measure)() const) const
{
    const int count = m_layout->count();
    if (count == 0)
        return {};
    // This uses the columns at the grid's current width, capped at the number of widgets, so a
    // lone widget is not measured as several columns.
    const int columns = std::min(this->columns(), count);
    QList<int> widths(columns, 0);
    int height = 0;
    for (int first = 0; first < count; first += columns) {
        int lineHeight = 0;
        for (int index = first; index < std::min(first + columns, count); ++index) {
            const QSize size = (m_layout->itemAt(index)->*measure)();
            widths[index - first] = std::max(widths.at(index - first), size.width());
            lineHeight = std::max(lineHeight, size.height());
        }
        // Spacing is added only between lines, never above the first.
        height += lineHeight + (first > 0 ? m_spacing : 0);
    }
    // Likewise, only the gaps between columns add spacing to the width.
    int width = (columns - 1) * m_spacing;
    for (const int columnWidth : std::as_const(widths))
        width += columnWidth;
    return QSize(width, height);
}
