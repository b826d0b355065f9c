#pragma once

#include <QWidget>

// Two snapshot boxes of a report, before and after the owner's correction: side by side, the one before at the
// reading start, from sideBySideWidth up, one above the other below it.
class ReviewComparison : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideBySideWidth = 780;
    static constexpr int gap = 12;

    ReviewComparison(QWidget *before, QWidget *after, QWidget *parent = nullptr);

    QWidget *before() const { return m_before; }
    QWidget *after() const { return m_after; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static int boxHeight(const QWidget *box, int width);

    QWidget *m_before;
    QWidget *m_after;
};
