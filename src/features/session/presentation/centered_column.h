#pragma once

#include <QWidget>

// Holds one child at most maxWidth wide (and no wider than its own maximum), centred across the width with a margin
// all round: at the top, in the middle of the height, or filling it. A layout would give an aligned child only its size
// hint; this gives it every pixel up to its maximum. Inside a scroll area it asks for the child's height at the width
// it gets.
class CenteredColumn : public QWidget
{
    Q_OBJECT

public:
    enum class Placement { top, middle, fill };

    CenteredColumn(QWidget *child, int maxWidth, int margin, Placement placement, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

    bool hasHeightForWidth() const override { return m_placement != Placement::fill; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int childWidth(int width) const;
    int childHeight(int childWidth) const;
    void place();

    QWidget *m_child;
    int m_maxWidth;
    int m_margin;
    Placement m_placement;
};
