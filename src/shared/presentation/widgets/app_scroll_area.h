#pragma once

#include <QScrollArea>

// The pages' scroll area: without a frame, its content resized to the area, and a viewport that lets what lies behind
// show through (a page's content usually turns its own fill off after setWidget() too); a dialog or list that wants
// otherwise says so.
//
// It also settles its scroll bars, when shown, for the size it has then. Qt decides them for the size the area had
// when its content was set (a page is built before its window gives it a size) and corrects that only a turn after the
// page is shown: its first frame shows a bar the content does not need, and the page is laid out and painted a second
// time.
class AppScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit AppScrollArea(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
