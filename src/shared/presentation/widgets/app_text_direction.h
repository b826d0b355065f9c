#pragma once

#include "platform/text/isolated_text.h"

#include <QObject>
#include <QString>

class QCoreApplication;
class QLabel;
class QWidget;

// Sets a user's text on a label at the page's reading side, each line read in its own order. A kit label
// (AppTextLabel) that wraps takes the text as it is and isolates it when it lays it out; any other label is given it
// isolated.
void setReadingText(QLabel *label, const QString &text);

// The application's conventions for input widgets, installed once on the application:
// - a text field stands at the page's reading side whatever it holds, and reads what it holds in its own order (a
//   line of digits or signs left to right, as an isolate would), so that "+2" neither moves left nor turns into
//   "2+";
// - Tab in a multi-line field moves on to the next field rather than typing a tab;
// - a drop-down or spin box takes the mouse wheel only while it has the focus, so that a teacher scrolling a page
//   past one never changes its value; the wheel then scrolls the page.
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
};
