#pragma once

#include <QWidget>

class HoneycombOverlayCard;
class QScrollArea;

// Lies over the whole of its parent on a dimmed backdrop and takes every tap, so nothing beneath it can be used.
// Its card sits in the middle, as wide as the screen allows up to its maximum, and scrolls on a screen too low
// for it. The owner removes an overlay with deleteLater(), also from inside its callback.
class HoneycombModalOverlay : public QWidget
{
    Q_OBJECT

public:
    HoneycombModalOverlay(int maxCardWidth, QWidget *parent);
    ~HoneycombModalOverlay() override;

    HoneycombOverlayCard *card() const { return m_card; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // Painted over the backdrop and under the card.
    virtual void paintBehindCard(QPainter &painter);

private:
    void followParent();

    int m_maxCardWidth;
    QScrollArea *m_scroll;
    HoneycombOverlayCard *m_card;
};
