#pragma once

#include "shared/presentation/widgets/reading_text_field.h"

#include <QPlainTextEdit>

// A multi-line field for a text a person writes (a question): it shows the text as the cards do, every paragraph in
// the direction of the whole text's words and each left-to-right run in an isolate of its own, so that "درجة غليان
// الماء (212°F)" reads so while it is typed. typedText() is what was written, without a mark; a copy, a drag and the
// undo history hold no mark either. A text set with setPlainText() or setTypedText() starts a new history.
class AppReadingTextEdit : public QPlainTextEdit, public ReadingTextField
{
    Q_OBJECT

public:
    explicit AppReadingTextEdit(QWidget *parent = nullptr);

    // The text without its marks, as toPlainText() would give it.
    void setTypedText(const QString &text);

Q_SIGNALS:
    void typedTextChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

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
