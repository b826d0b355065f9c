#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLayout;
class QLayoutItem;

// Widgets in reading order in equal columns, as many as the caller's steps give the grid's width, the same spacing
// both ways; the widgets of a line share the tallest one's height and the first stands at the reading start. Every
// column is exactly as wide as the others (a pixel the division leaves over stays at the line's end), and the grid
// reports its height for any width, so a scroll area gives it the room it will take.
class AppColumnGrid : public QWidget
{
    Q_OBJECT

public:
    using ColumnsForWidth = std::function<int(int width)>;

    AppColumnGrid(ColumnsForWidth columnsForWidth, int spacing, QWidget *parent = nullptr);
    // `columns` from `breakpoint` pixels on, else one column.
    AppColumnGrid(int breakpoint, int columns, int spacing, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    // Adds and shows the widgets that `next` makes, until it makes none (nullptr), with one layout pass for all of
    // them: added one by one to a grid on screen, each widget shown would lay the grid and the page out again.
    void addWidgets(const std::function<QWidget *()> &next);
    // Takes the widgets; the ones shown before are deleted later (one of them may be sending the tap that led here).
    void setWidgets(const QList<QWidget *> &widgets);
    // In reading order; a widget deleted elsewhere has left the grid.
    QList<QWidget *> widgets() const;

    // Sized as a QGridLayout of the same columns sizes its rows and columns: a line as tall as its widgets' heights
    // for their column's width alone, below their minimum heights too (a fixed-height widget's minimum is its height at
    // its preferred width, taller where that width wraps its text more); the pixels the division leaves over given
    // one each to the first columns in reading order; and a minimum and a preferred size taken from the columns
    // shown now. Off unless set.
    void setSizedAsGridLayout(bool sized);
    bool isSizedAsGridLayout() const { return m_sizedAsGridLayout; }

    // The columns at the grid's width now.
    int columns() const { return columnsFor(width()); }
    int columnsFor(int width) const;
    int columnWidthFor(int width) const;
    // The width of each column at `width`, in reading order.
    QList<int> columnWidthsFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize columnsSize(QSize (QLayoutItem::*measure)() const) const;

    ColumnsForWidth m_columnsForWidth;
    int m_spacing;
    bool m_sizedAsGridLayout = false;
    QLayout *m_layout;
};
