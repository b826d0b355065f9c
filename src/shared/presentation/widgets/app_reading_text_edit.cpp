/*
 * Binds a multi-line QPlainTextEdit to ReadingTextField in the same way as the one-line field.
 * Qt's own undo is turned off in favour of the field's history. Copies and drags carry
 * selectedTypedText() instead of the shown text. showText rewrites only the span where the current
 * and new text differ, then restores the anchor and cursor and scrolls the cursor into view.
 */
#include "shared/presentation/widgets/app_reading_text_edit.h"

#include "shared/presentation/widgets/app_text_direction.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

AppReadingTextEdit::AppReadingTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , ReadingTextField(false)
{
    // The field keeps its own history, of what was written and never of the marks.
    setUndoRedoEnabled(false);
    AppInputConventions::followTextDirection(this);
    // contentsChanged also fires for the document changes made by showText itself.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { shownChanged(); });
}

void AppReadingTextEdit::setTypedText(const QString &text)
{
    setPlainText(text);
}

void AppReadingTextEdit::keyPressEvent(QKeyEvent *event)
{
    keyPress(event);
}

void AppReadingTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const PersonEdit edit(*this, true);
    QPlainTextEdit::inputMethodEvent(event);
    setComposing(!event->preeditString().isEmpty());
}

void AppReadingTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click pastes the desktop's selection.
    const PersonEdit edit(*this, false);
    QPlainTextEdit::mouseReleaseEvent(event);
}

void AppReadingTextEdit::dropEvent(QDropEvent *event)
{
    const PersonEdit edit(*this, false);
    QPlainTextEdit::dropEvent(event);
}

void AppReadingTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData *AppReadingTextEdit::createMimeDataFromSelection() const
{
    // The caller takes ownership of the returned data. Only plain text is set, so no formatting
    // leaves the field.
    auto *data = new QMimeData;
    data->setText(selectedTypedText());
    return data;
}

QString AppReadingTextEdit::shownText() const
{
    return toPlainText();
}

int AppReadingTextEdit::shownCursor() const
{
    return textCursor().position();
}

int AppReadingTextEdit::shownAnchor() const
{
    // QTextCursor keeps the anchor itself, so no selection arithmetic is needed here, unlike in
    // the one-line field.
    return textCursor().anchor();
}

void AppReadingTextEdit::showText(const QString &shown, int anchor, int cursor)
{
    // Only what differs is replaced: the rest keeps its layout, and the view its scroll position.
    const QString current = toPlainText();
    const qsizetype common = std::min(current.size(), shown.size());
    qsizetype head = 0;
    // head counts the characters both texts share at the start. From "abXcd" to "abYZcd", head
    // stops at 2.
    while (head < common && current.at(head) == shown.at(head))
        ++head;
    qsizetype tail = 0;
    // tail is capped at common - head so the matched start and end never overlap. For "abXcd" to
    // "abYZcd", tail is 2. For "aa" to "aaa", head is 2 and tail is 0.
    while (tail < common - head && current.at(current.size() - 1 - tail) == shown.at(shown.size() - 1 - tail))
        ++tail;
    QTextCursor edit(document());
    edit.setPosition(int(head));
    edit.setPosition(int(current.size() - tail), QTextCursor::KeepAnchor);
    // Only the differing span is replaced. In the first example, "X" at [2,3) becomes shown.mid(2,
    // 2), which is "YZ". In the second, one "a" is inserted at 2.
    edit.insertText(shown.mid(head, shown.size() - head - tail));
    // A fresh cursor sets the anchor first and then moves with KeepAnchor, so a backward selection
    // keeps its direction.
    QTextCursor place(document());
    place.setPosition(anchor);
    place.setPosition(cursor, QTextCursor::KeepAnchor);
    setTextCursor(place);
    ensureCursorVisible();
}

void AppReadingTextEdit::baseKeyPress(QKeyEvent *event)
{
    QPlainTextEdit::keyPressEvent(event);
}

void AppReadingTextEdit::deleteSelectedText()
{
    // removeSelectedText does nothing without a selection. The edited cursor is then set back on
    // the view.
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void AppReadingTextEdit::pasteFromClipboard()
{
    paste();
}

void AppReadingTextEdit::selectEverything()
{
    selectAll();
}

void AppReadingTextEdit::announceTypedText(const QString &typed)
{
    Q_EMIT typedTextChanged(typed);
}
