#pragma once

#include <QLayout>
#include <QList>

// Cards in equal columns: `columns` to a line once the layout is at least `breakpoint` wide, else one card per line
// at full width. Cards of a line share the tallest one's height; the first card stands at the reading start.
class ResponsiveCardLayout : public QLayout
{
public:
    ResponsiveCardLayout(int breakpoint, int columns, int spacing, QWidget *parent = nullptr);
    ~ResponsiveCardLayout() override;

    int columnsFor(int width) const;
    int cardWidthFor(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_breakpoint;
    int m_columns;
    int m_gap;
};
