#pragma once

#include "shared/presentation/widgets/reading_text_field.h"

#include <QLineEdit>

// A one-line field for a text a person writes (an option, an answer): it shows the text as the cards do, in the
// direction of the whole text's words and each left-to-right run in an isolate of its own, so that "100°C ماء سائل"
// reads right to left and "(212°F)" in order while it is typed. typedText() is what was written, without a mark; a
// copy and the undo history hold no mark either. A text set with setText() or setTypedText() starts a new history.
// text() and textChanged() are what the field shows, marks included.
class AppReadingLineEdit : public QLineEdit, public ReadingTextField
{
    Q_OBJECT

public:
    explicit AppReadingLineEdit(QWidget *parent = nullptr);

    void setTypedText(const QString &text);

Q_SIGNALS:
    void typedTextChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    QString shownText() const override;
    int shownCursor() const override;
    int shownAnchor() const override;
    void showText(const QString &shown, int anchor, int cursor) override;
    void baseKeyPress(QKeyEvent *event) override;
    void deleteSelectedText() override;
    void pasteFromClipboard() override;
    void selectEverything() override;
    void announceTypedText(const QString &typed) override;
};
