#pragma once

#include <QScrollArea>

#include <functional>

// The pages' scroll area: without a frame, its content resized to the area, and a viewport that lets what lies behind
// show through (a page's content usually turns its own fill off after setWidget() too); a dialog or list that wants
// otherwise says so.
//
// It also settles its scroll bars, when shown, for the size it has then. Qt decides them for the size the area had
// when its content was set (a page is built before its window gives it a size) and corrects that only a turn after the
// page is shown: its first frame shows a bar the content does not need, and the page is laid out and painted a second
// time.
// Runs a change that grows or shrinks what lies above the anchor, then scrolls the area around the anchor by as much,
// so that what was under the pointer stays there (the next click lands where the teacher aimed). found() gives the
// widget in the anchor's place after the change (the anchor itself, or the one that replaced it); nothing moves when it
// gives none or no scroll area holds the anchor. Where the page has too little below to scroll by as much, room is
// added below it, given back as the page is scrolled up. What the change adds must be shown by it: a widget added to a
// shown layout is otherwise shown a turn later, after the measuring.
void keepInPlace(QWidget *anchor, const std::function<void()> &change, const std::function<QWidget *()> &found);

// Scrolls the scroll area that holds the widget up until the widget's top stands margin below the area's top, when it
// is above what the area shows; a widget whose top is in view, or below it, leaves the area where it is.
void revealTop(QWidget *widget, int margin = 0);

class AppScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit AppScrollArea(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
