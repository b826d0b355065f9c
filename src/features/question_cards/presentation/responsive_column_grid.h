#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;

// Widgets in reading order in as many equal columns as the grid's width allows, the same spacing both ways; the
// columns change as the width crosses the caller's steps.
class ResponsiveColumnGrid : public QWidget
{
    Q_OBJECT

public:
    using ColumnsForWidth = std::function<int(int width)>;

    ResponsiveColumnGrid(ColumnsForWidth columnsForWidth, int spacing, QWidget *parent = nullptr);

    // Takes the widgets; the ones shown before are deleted later (one of them may be sending the tap that led here).
    void setWidgets(QList<QWidget *> widgets);
    const QList<QWidget *> &widgets() const { return m_widgets; }
    int columns() const { return m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    ColumnsForWidth m_columnsForWidth;
    QGridLayout *m_layout;
    QList<QWidget *> m_widgets;
    int m_columns = 1;
};
