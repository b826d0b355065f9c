#pragma once

#include <QAbstractButton>

// A small pill for one choice among a few (a unit, a board size, a number of rounds): tinted and outlined in the
// theme colour when selected. A tap emits clicked(); the screen decides what choosing means.
class GameChoiceChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GameChoiceChip(QString label, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    bool m_selected;
};
