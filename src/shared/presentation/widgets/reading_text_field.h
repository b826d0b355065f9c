#pragma once

#include <QClipboard>
#include <QList>
#include <QString>

class QKeyEvent;
class QMenu;
class QWidget;

// What the two fields for a text a person writes share (AppReadingTextEdit, AppReadingLineEdit). The field shows the
// text with the isolates that isolatedRuns() places, the one rule of the cards, recomputed after every change, so that
// "(212°F)" reads as typed among Arabic words; the program gets the text without them. The field keeps the history of
// what the person wrote (never of the marks) for undo and redo, and its keys step and delete over the marks as if they
// were not there.
//
// The widget reports each change of what it shows (shownChanged) and runs everything the person does through it (keys,
// input methods, drops, its menu) inside a PersonEdit: what changed there is one step of the history, settled when the
// edit ends. A change outside one is the program setting the text: the history starts again from it.
class ReadingTextField
{
public:
    // What the person wrote: the field's text without its marks.
    QString typedText() const { return m_typed; }

protected:
    explicit ReadingTextField(bool oneLine);
    virtual ~ReadingTextField() = default;

    // What the widget shows, and its caret and selection there.
    virtual QString shownText() const = 0;
    virtual int shownCursor() const = 0;
    virtual int shownAnchor() const = 0;
    // Shows the text with the caret at cursor and the selection reaching back to anchor.
    virtual void showText(const QString &shown, int anchor, int cursor) = 0;
    // The widget's own handling of a key, as its base class has it.
    virtual void baseKeyPress(QKeyEvent *event) = 0;
    virtual void deleteSelectedText() = 0;
    virtual void pasteFromClipboard() = 0;
    virtual void selectEverything() = 0;
    virtual void announceTypedText(const QString &typed) = 0;

    class PersonEdit
    {
    public:
        // typing: a key or an input method writing on, which the step of the typing just before may take in.
        PersonEdit(ReadingTextField &field, bool typing);
        ~PersonEdit();
        PersonEdit(const PersonEdit &) = delete;
        PersonEdit &operator=(const PersonEdit &) = delete;

    private:
        ReadingTextField &m_field;
        bool m_typing;
    };

    void shownChanged();
    // While an input method composes, the marks wait: changing the text under it would end the composition.
    void setComposing(bool composing);
    void keyPress(QKeyEvent *event);
    void undoEdit();
    void redoEdit();
    // The selection without its marks, on the clipboard.
    void copySelection(QClipboard::Mode mode = QClipboard::Clipboard) const;
    QString selectedTypedText() const;
    // The field's menu: undo and redo of this history, the clipboard's entries and select all, in Qt's own words.
    QMenu *createMenu(QWidget *parent);

private:
    struct Place {
        QString text;
        int anchor = 0;
        int cursor = 0;

        bool operator==(const Place &) const = default;
    };
    struct Change {
        qsizetype at = -1;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };

    // Where the person is, in what the field shows and in what they wrote.
    Place shownPlace() const;
    Place typedPlace() const;
    QString shownFor(const QString &typed) const;
    void show(const Place &place);
    void settle(bool byPerson, bool typing);
    void restore(const Place &place);

    bool m_oneLine;
    QString m_typed;
    QList<Place> m_undo;
    QList<Place> m_redo;
    Change m_lastChange;
    bool m_lastWasTyping = false;
    int m_editDepth = 0;
    Place m_editStart;
    bool m_changedInEdit = false;
    bool m_showing = false;
    bool m_composing = false;
};
