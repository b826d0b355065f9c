/*
 * Keeps a QPlainTextEdit within a maximum length on every input path. keyPressEvent and
 * inputMethodEvent refuse or cut text before it enters, and insertFromMimeData truncates pasted
 * text. enforceLimit, hooked to textChanged, trims whatever else gets through and emits
 * lengthChanged when the count changes. All of them measure against room(), which is the limit
 * minus the current length plus any selection that an insertion would replace. Separately,
 * fitHeight sets a fixed height from the wrapped line count within the setLineRange bounds, and
 * runs again on document-size, font and width changes.
 */
#include "shared/presentation/widgets/app_limited_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

AppLimitedTextEdit::AppLimitedTextEdit(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(std::max(0, maxLength))
{
    // With this set, Tab moves focus instead of inserting a tab character.
    setTabChangesFocus(true);
    // The catch-all for what the overrides below do not see (setPlainText, drag and drop, undo).
    connect(this, &QPlainTextEdit::textChanged, this, &AppLimitedTextEdit::enforceLimit);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AppLimitedTextEdit::fitHeight);
}

void AppLimitedTextEdit::setMaxLength(int maxLength)
{
    m_maxLength = std::max(0, maxLength);
    enforceLimit();
}

int AppLimitedTextEdit::length() const
{
    return int(toPlainText().size());
}

void AppLimitedTextEdit::setLineRange(int minLines, int maxLines)
{
    m_minLines = std::max(1, minLines);
    m_maxLines = std::max(m_minLines, maxLines);
    fitHeight();
}

void AppLimitedTextEdit::fitHeight()
{
    // m_minLines stays 0 until setLineRange is called, and until then the height is left to the
    // layout.
    if (m_minLines <= 0)
        return;
    // A plain text layout measures the document in lines, wrapped lines included.
    const int lines = int(document()->documentLayout()->documentSize().height());
    // For example, 5 wrapped lines with a range of 2 to 4 shows 4 lines, and the fifth scrolls.
    const int shown = std::clamp(lines, m_minLines, m_maxLines);
    const QMargins frame = contentsMargins();
    const int height = shown * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + frame.top()
                       + frame.bottom();
    // minimumHeight is compared as well as height, because a height that matches by chance must
    // still be fixed.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void AppLimitedTextEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void AppLimitedTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();     // a new width wraps the lines anew
}

int AppLimitedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    // For example, with a limit of 10, a length of 8 and 3 characters selected, room is 5.
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return std::max(0, m_maxLength - length() + selected);
}

void AppLimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    const int fits = room();
    // The cut counts UTF-16 units, the same units length() counts.
    if (text.size() > fits) {
        text.truncate(fits);
        // Never leave half of a surrogate pair behind.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    // Empty text is still inserted when there is a selection, so the paste deletes the selection.
    if (text.isEmpty() && !textCursor().hasSelection())
        return;
    textCursor().insertText(text);
    ensureCursorVisible();
}

void AppLimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter counts as one inserted character (the line break); any other key counts the length of
    // its text.
    const int inserted = newLine ? 1 : int(event->text().size());
    const bool printable = newLine || (!event->text().isEmpty() && event->text().front().isPrint());
    // Non-printable keys such as arrows, Backspace and shortcuts always pass. The Paste shortcut
    // also passes, because it reaches insertFromMimeData, which cuts the text.
    if (printable && !event->matches(QKeySequence::Paste) && inserted > room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void AppLimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().size() > room()) {
        // The event is rebuilt with the same preedit and attributes, and only its commit string is
        // cut to the room left, keeping the replacement range.
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(room()), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void AppLimitedTextEdit::enforceLimit()
{
    int current = length();
    if (current > m_maxLength) {
        // Drop what was inserted last: the characters just before the cursor.
        QTextCursor cursor = textCursor();
        const int excess = current - m_maxLength;
        const int end = cursor.position();
        // For example, with a limit of 5, a length of 7 and the cursor at 4, positions 2 to 4 are
        // removed. If the cursor is closer to the start than the excess, fewer characters go and
        // the fallback below cuts the end.
        const int start = std::max(0, end - excess);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        current = length();
        if (current > m_maxLength) {
            QString text = toPlainText();
            text.truncate(m_maxLength);
            // setPlainText triggers textChanged, which re-enters this method. That call finds the
            // text within the limit and emits lengthChanged, which is why this one returns.
            setPlainText(text);
            moveCursor(QTextCursor::End);
            return;     // setPlainText comes back here through textChanged
        }
    }
    // m_lastLength starts at 0, so an empty starting document emits nothing.
    if (current != m_lastLength) {
        m_lastLength = current;
        Q_EMIT lengthChanged(current);
    }
}
