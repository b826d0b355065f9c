#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLayout;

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
    // Takes the widgets; the ones shown before are deleted later (one of them may be sending the tap that led here).
    void setWidgets(const QList<QWidget *> &widgets);
    // In reading order; a widget deleted elsewhere has left the grid.
    QList<QWidget *> widgets() const;

    // The columns at the grid's width now.
    int columns() const { return columnsFor(width()); }
    int columnsFor(int width) const;
    int columnWidthFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    ColumnsForWidth m_columnsForWidth;
    int m_spacing;
    QLayout *m_layout;
};
