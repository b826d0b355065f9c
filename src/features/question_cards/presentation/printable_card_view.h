#pragma once

#include "features/question_cards/presentation/printable_card_layout.h"

#include <QImage>
#include <QWidget>

// The printable card on screen, and the image of it that is printed: both come from one layout of its data at its
// width (460 at most).
class PrintableCardView : public QWidget
{
    Q_OBJECT

public:
    // A card 460 px wide is printed from an image 1104 px wide.
    static constexpr qreal captureScale = 2.4;

    explicit PrintableCardView(QWidget *parent = nullptr);

    const PrintableCardData &data() const { return m_data; }
    void setData(PrintableCardData data);
    // The layout as painted now.
    const PrintableCardLayout &cardLayout() const { return m_layout; }

    // The card as painted now, at captureScale; a null image when it could not be made.
    QImage capture() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    PrintableCardStyle style() const;
    void relayout();

    // What the card shows above its questions, which every slice of a card shares.
    QString headKey() const;

    PrintableCardData m_data;
    PrintableCardLayout m_layout;
    // The top rows of the last capture, down to the questions, and what they were painted from.
    struct CapturedHead {
        QString key;
        QImage rows;
    };
    mutable CapturedHead m_capturedHead;
};
