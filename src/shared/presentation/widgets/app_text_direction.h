#pragma once

#include "platform/text/isolated_text.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QCoreApplication;
class QLabel;
class QWidget;

// Sets a user's text on a label at the page's reading side, each line read in its own order. A kit label
// (AppTextLabel) that wraps takes the text as it is and isolates it when it lays it out; any other label is given it
// isolated.
void setReadingText(QLabel *label, const QString &text);

// The application's conventions for input widgets, installed once on the application:
// - a text field stands at the page's reading side whatever it holds, and its paragraphs read in the direction of
//   its words (readingDirection: "DNA هو الحمض النووي" in an Arabic question right to left), a text without letters
//   in its own order (a line of digits or signs left to right, as an isolate would), so that "+2" neither moves left
//   nor turns into "2+";
// - Tab in a multi-line field moves on to the next field rather than typing a tab;
// - a drop-down never takes the mouse wheel while its list is closed, focused or not, and a spin box or a slider only
//   while it has the focus, so that a teacher scrolling a page past one never changes its value; the wheel then
//   scrolls the page;
// - no control takes the focus by itself: when the focused control is disabled (a pressed button while its work
//   runs) or hidden (a part a narrower window drops), Qt would hand the focus on to the next control in the chain
//   and scroll the page to it. The focus stays instead with the part of the page that held the control (keys such as
//   Escape still reach the page, Tab goes on from there), the page stays where it was, and a disabled control gets
//   the focus back when it is enabled again, unless the teacher has put it somewhere meanwhile.
class AppInputConventions : public QObject
{
    Q_OBJECT

public:
    explicit AppInputConventions(QObject *parent = nullptr);

    // Installs the conventions on every widget of the application, for as long as it runs.
    static void install(QCoreApplication &application);

    // What the conventions do when a multi-line field is polished, for a field made before they were installed.
    static void followTextDirection(QWidget *textField);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocusOut(QWidget *widget, Qt::FocusReason reason);
    void followFocusIn(QWidget *widget, Qt::FocusReason reason);
    void holdFocus(QWidget *holder);
    void returnFocus(QWidget *widget);

    // The control whose focus Qt is handing on right now, between its focus-out and the next control's focus-in.
    QPointer<QWidget> m_pushedAway;
    // The disabled control that had the focus, and the part of the page that holds it meanwhile.
    QPointer<QWidget> m_returnFocusTo;
    QPointer<QWidget> m_holder;
    bool m_holding = false;
};
