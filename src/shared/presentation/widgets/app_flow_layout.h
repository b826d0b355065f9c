#pragma once

#include <QLayout>
#include <QList>

// Items at their natural width in lines, wrapping onto the next line when the width runs out. Lines fill in reading
// order (from the right in a right-to-left widget) and the layout reports its height for any width, so a row of
// chips, badges, buttons or cards grows downward in a narrow window instead of running past its edge.
//
// An item wider than the whole width is narrowed to it and stands on a line of its own. Hidden widgets take no place.
class AppFlowLayout : public QLayout
{
public:
    explicit AppFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent = nullptr);
    ~AppFlowLayout() override;

    // Where each line stands across the width: Qt::AlignLeading (the default; the reading start), Qt::AlignTrailing
    // or Qt::AlignHCenter. With Qt::AlignVCenter the block of lines is centred in a taller rectangle.
    void setLineAlignment(Qt::Alignment alignment);
    Qt::Alignment lineAlignment() const { return m_lineAlignment; }

    // On (the default), the items of a line take its tallest item's height, so cards side by side line up; off,
    // each keeps its own height and is centred in the line.
    void setItemsFillLineHeight(bool fill);

    int horizontalSpacing() const { return m_horizontalSpacing; }
    int verticalSpacing() const { return m_verticalSpacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // One line: every item side by side.
    QSize sizeHint() const override;
    // The widest item alone; the height at a width comes from heightForWidth().
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

    // The items shown, line by line as they would be laid out at this width, in reading order.
    QList<QList<QLayoutItem *>> lines(int width) const;

private:
    struct Placed {
        QLayoutItem *item;
        int width;
        int height;
    };
    struct Line {
        QList<Placed> items;
        int width = 0;
        int height = 0;
    };

    QList<Line> breakIntoLines(int width) const;
    int arrange(const QRect &rect, bool apply) const;
    bool isRightToLeft() const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    Qt::Alignment m_lineAlignment = Qt::AlignLeading;
    bool m_fillLineHeight = true;
};
