#pragma once

#include "platform/text/isolated_text.h"

#include <QObject>
#include <QString>

class QCoreApplication;
class QLabel;
class QWidget;

// The direction a text reads in: its first strong letter's, or the page's when it has none ("+2", "15", "").
Qt::LayoutDirection readingDirection(const QString &text, Qt::LayoutDirection pageDirection);

// Each line of a text in a first-strong isolate: set in a right-to-left page, a line that begins with digits, signs or
// Latin letters ("+2", "-3", "<b>…", "Paris") reads in its own order, as a whole, at the page's side. A line that holds
// an isolate already is left as it is: "• " + isolatedLines(option) keeps its bullet at the page's side.
QString isolatedLines(const QString &text);

// Sets a user's text on a label at the page's reading side, each line read in its own order. A kit label
// (AppTextLabel) takes the text as it is and isolates it when it lays it out; any other label is given it isolated.
void setReadingText(QLabel *label, const QString &text);

// The application's conventions for input widgets, installed once on the application:
// - a text field stands at the page's reading side whatever it holds, and reads what it holds in its own order (a
//   line of digits or signs left to right, as an isolate would), so that "+2" neither moves left nor turns into
//   "2+";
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
