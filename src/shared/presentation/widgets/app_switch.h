#pragma once

#include <QAbstractButton>

// An on/off switch: a Qt check box in another shape. A click or the space key flips it and emits toggled() and
// clicked(); setChecked() shows a value without a click (toggled() still fires, clicked() does not). A double-click
// flips it once: its second click is not a second change. On stands at the reading end of the track: the left in a
// right-to-left screen.
class AppSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AppSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
