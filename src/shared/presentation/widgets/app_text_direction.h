#pragma once

#include "platform/text/isolated_text.h"

#include <QObject>
#include <QString>

class QCoreApplication;
class QLabel;
class QWidget;

// The direction a text reads in: its first strong letter's, or the page's when it has none ("+2", "15", "").
Qt::LayoutDirection readingDirection(const QString &text, Qt::LayoutDirection pageDirection);

// Sets a label's text and puts it at the side it reads from: Arabic at the right, Latin at the left, and a text
// without a strong letter at the page's reading start rather than at the far left.
void setReadingText(QLabel *label, const QString &text);

// The application's conventions for input widgets, installed once on the application:
// - a multi-line text field aligns its text from the side it reads from, as single-line fields do (Qt's plain-text
//   field would put Arabic at the left);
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
