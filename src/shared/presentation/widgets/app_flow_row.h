#pragma once

#include <QList>
#include <QWidget>

class AppFlowLayout;

// A row of widgets that wraps onto further lines when narrow (AppFlowLayout), as a widget that reports its height
// for any width, so the layout around it gives the lines their room. Its smallest size is the widest widget alone on
// its line.
class AppFlowRow : public QWidget
{
    Q_OBJECT

public:
    // lineAlignment as AppFlowLayout::setLineAlignment: Qt::AlignLeading, Qt::AlignTrailing or Qt::AlignHCenter.
    AppFlowRow(int spacing, Qt::Alignment lineAlignment, QWidget *parent = nullptr);

    // On (the default), the widgets of a line take its tallest one's height; off, each keeps its own, centred.
    void setItemsFillLineHeight(bool fill);

    void addWidget(QWidget *widget);
    // The widgets are deleted later: clear() may run inside a signal of one of them.
    void clear();
    // Places the widgets now rather than at the next layout pass, after a size hint changed (a button's new label),
    // so that nothing shows for a moment in its old size.
    void relayout();
    const QList<QWidget *> &widgets() const { return m_widgets; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    AppFlowLayout *m_layout;
    QList<QWidget *> m_widgets;
};
