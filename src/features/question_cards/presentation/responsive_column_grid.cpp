/*
 * Lays widgets out in reading order on a QGridLayout: widget i goes to row i / columns and column
 * i % columns. Each resize asks the caller's function for a column count and places the widgets
 * again only when that count changes. heightForWidth() works the height out from the widgets
 * themselves for any width, apart from the layout's current columns. setWidgets() swaps the whole
 * set.
 */
#include "features/question_cards/presentation/responsive_column_grid.h"

#include <QGridLayout>
#include <QResizeEvent>

ResponsiveColumnGrid::ResponsiveColumnGrid(ColumnsForWidth columnsForWidth, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_columnsForWidth(std::move(columnsForWidth))
    , m_layout(new QGridLayout(this))
{
    // With zero margins the grid's whole width goes to columns and spacing, which is what
    // heightForWidth() assumes.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ResponsiveColumnGrid::heightForWidth(int width) const
{
    // The grid's own layout knows only the columns it has now; a scroll area asks for the width it is about to give.
    const int columns = std::max(1, m_columnsForWidth(width));
    const int spacing = m_layout->spacing();
    // With width 760, 2 columns and spacing 16, each column gets (760 - 16) / 2 = 372.
    const int columnWidth = std::max(1, (width - (columns - 1) * spacing) / columns);
    int height = 0;
    int rowHeight = 0;
    for (int i = 0; i < m_widgets.size(); ++i) {
        const QWidget *widget = m_widgets.at(i);
        const int hint = widget->hasHeightForWidth() ? widget->heightForWidth(columnWidth)
                                                     : widget->sizeHint().height();
        rowHeight = std::max({rowHeight, hint, widget->minimumSizeHint().height()});
        // A row closes at its last column or at the last widget: with 3 widgets in 2 columns, rows
        // close at i = 1 and i = 2.
        if (i % columns == columns - 1 || i == m_widgets.size() - 1) {
            // Spacing is added between rows only, never above the first.
            height += rowHeight + (height > 0 ? spacing : 0);
            rowHeight = 0;
        }
    }
    return height;
}

QSize ResponsiveColumnGrid::sizeHint() const
{
    const int width = QWidget::sizeHint().width();
    // The current width is used once the grid has one; before that, the hinted width.
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

void ResponsiveColumnGrid::setWidgets(QList<QWidget *> widgets)
{
    for (QWidget *widget : std::as_const(m_widgets)) {
        m_layout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_widgets = std::move(widgets);
    for (QWidget *widget : std::as_const(m_widgets))
        widget->setParent(this);
    place();
}

void ResponsiveColumnGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = std::max(1, m_columnsForWidth(event->size().width()));
    // Places the widgets again only when the count changes; the layout handles other width changes
    // by itself.
    if (columns != m_columns) {
        m_columns = columns;
        place();
    }
}

void ResponsiveColumnGrid::place()
{
    for (QWidget *widget : std::as_const(m_widgets))
        m_layout->removeWidget(widget);
    for (int i = 0; i < m_widgets.size(); ++i) {
        m_layout->addWidget(m_widgets.at(i), i / m_columns, i % m_columns);
        m_widgets.at(i)->show();
    }
    // Columns the layout still reports beyond the current count get stretch 0, so a column emptied
    // by narrowing takes no width.
    const int known = std::max(m_layout->columnCount(), m_columns);
    for (int column = 0; column < known; ++column)
        m_layout->setColumnStretch(column, column < m_columns ? 1 : 0);
    // Activating and then updating the geometry makes parents ask for the new height straight
    // away.
    m_layout->activate();
    updateGeometry();
}

#include "moc_responsive_column_grid.cpp"
