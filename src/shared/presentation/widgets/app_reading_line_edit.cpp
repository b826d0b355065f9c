/*
 * Binds a one-line QLineEdit to ReadingTextField. The shown* accessors report the text, cursor and
 * anchor as the field shows them, and showText writes them back. Key presses, deletion, paste and
 * select-all are routed through QLineEdit's own handlers. Each change of the shown text calls
 * shownChanged(), and input-method, mouse-release and drop events run inside a PersonEdit guard.
 */
#include "shared/presentation/widgets/app_reading_line_edit.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>

AppReadingLineEdit::AppReadingLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , ReadingTextField(true)
{
    connect(this, &QLineEdit::textChanged, this, [this] { shownChanged(); });
}

void AppReadingLineEdit::setTypedText(const QString &text)
{
    setText(text);
}

void AppReadingLineEdit::keyPressEvent(QKeyEvent *event)
{
    keyPress(event);
    // The desktop's selection takes what a selection by keys holds, without its marks.
    copySelection(QClipboard::Selection);
}

void AppReadingLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // The guard spans the whole base handler. Composing is set afterwards, from whether a preedit
    // string remains.
    const PersonEdit edit(*this, true);
    QLineEdit::inputMethodEvent(event);
    setComposing(!event->preeditString().isEmpty());
}

void AppReadingLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click pastes the desktop's selection; a selection by the mouse goes to it.
    {
        // The inner scope ends the guard before the selection is copied.
        const PersonEdit edit(*this, false);
        QLineEdit::mouseReleaseEvent(event);
    }
    copySelection(QClipboard::Selection);
}

void AppReadingLineEdit::dropEvent(QDropEvent *event)
{
    const PersonEdit edit(*this, false);
    QLineEdit::dropEvent(event);
}

void AppReadingLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu deletes itself on close, and popup does not block, so no pointer to it is kept.
    QMenu *menu = createMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QString AppReadingLineEdit::shownText() const
{
    return text();
}

int AppReadingLineEdit::shownCursor() const
{
    return cursorPosition();
}

int AppReadingLineEdit::shownAnchor() const
{
    if (!hasSelectedText())
        return cursorPosition();
    // The anchor is the end of the selection away from the cursor. With 0 to 3 selected backwards,
    // the cursor is 0, which equals selectionStart, so the anchor is 3.
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void AppReadingLineEdit::showText(const QString &shown, int anchor, int cursor)
{
    setText(shown);
    // setSelection takes a start and a signed length. For anchor 5 and cursor 2 the length is -3,
    // which leaves the cursor at 2.
    if (anchor == cursor)
        setCursorPosition(cursor);
    else
        setSelection(anchor, cursor - anchor);
}

void AppReadingLineEdit::baseKeyPress(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
}

void AppReadingLineEdit::deleteSelectedText()
{
    // Without a selection, del() would remove the character after the cursor, so it runs only when
    // text is selected.
    if (hasSelectedText())
        del();
}

void AppReadingLineEdit::pasteFromClipboard()
{
    paste();
}

void AppReadingLineEdit::selectEverything()
{
    selectAll();
}

void AppReadingLineEdit::announceTypedText(const QString &typed)
{
    Q_EMIT typedTextChanged(typed);
}
