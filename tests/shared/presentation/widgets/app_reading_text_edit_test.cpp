/*
 * Tests the multi-line AppReadingTextEdit and the one-line AppReadingLineEdit, which keep what a
 * person wrote apart from what they show. The shown text carries Unicode bidirectional marks that
 * order left-to-right runs inside right-to-left text, while typedText and the typedTextChanged
 * signal should carry none. The Field helper builds either kind in right-to-left layout and drives
 * it with key events, input-method events, the clipboard and the context menu. It reads back the
 * typed text, the shown text and the caret. Every test runs for both kinds and checks entry, caret
 * movement, deletion, undo and redo, and copying against the typed text.
 */
#include "shared/presentation/widgets/app_reading_line_edit.h"
#include "shared/presentation/widgets/app_reading_text_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Matches the bidirectional formatting characters: the Arabic letter mark, LRM and RLM, the
// embeddings and overrides 202A–202E, and the isolates 2066–2069; every other character counts as
// visible.
bool isMark(QChar c)
{
    const char16_t code = c.unicode();
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

bool holdsMarks(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isMark);
}

// The multi-line field with what a drag carries in view.
class TextField : public AppReadingTextEdit
{
public:
    using AppReadingTextEdit::createMimeDataFromSelection;
};

// A field of either kind ("text": the multi-line one, "line": the one-line one), driven as a person drives it.
struct Field {
    // Exactly one of text and line is set; widget points at that one, and each helper picks the
    // matching API by testing text.
    std::unique_ptr<TextField> text;
    std::unique_ptr<AppReadingLineEdit> line;
    QWidget *widget = nullptr;
    // Records each typedTextChanged emission together with its argument, so that announcedTexts
    // can list them afterwards.
    std::unique_ptr<QSignalSpy> announced;

    explicit Field(const QString &kind)
    {
        if (kind == u"text"_s) {
            text = std::make_unique<TextField>();
            widget = text.get();
            announced = std::make_unique<QSignalSpy>(text.get(), &AppReadingTextEdit::typedTextChanged);
        } else {
            line = std::make_unique<AppReadingLineEdit>();
            widget = line.get();
            announced = std::make_unique<QSignalSpy>(line.get(), &AppReadingLineEdit::typedTextChanged);
        }
        // Right-to-left layout makes the right arrow move toward the start of the text, which
        // aKeyStepsOverOneVisibleCharacter relies on.
        widget->setLayoutDirection(Qt::RightToLeft);
        widget->resize(420, text ? 120 : 38);
        widget->show();
    }

    // typed is the mark-free text the program receives; shown is the widget's whole content, marks
    // included.
    QString typed() const { return text ? text->typedText() : line->typedText(); }
    QString shown() const { return text ? text->toPlainText() : line->text(); }
    int cursor() const { return text ? text->textCursor().position() : line->cursorPosition(); }
    void setText(const QString &value) { text ? text->setTypedText(value) : line->setTypedText(value); }

    // Where the caret stands in what was typed: the marks before it do not count.
    int typedCursor() const
    {
        const QString all = shown();
        // Counts the non-marks before the caret. For shown "ab", LRI, "12" with the caret at 5,
        // indices 0–4 hold a, b, LRI, 1, 2, which gives 4.
        return int(std::count_if(all.cbegin(), all.cbegin() + cursor(), [](QChar c) { return !isMark(c); }));
    }

    // The position is an index into the shown text, marks counted, so a test can put the caret on
    // either side of a mark.
    void placeCursor(int position)
    {
        if (text) {
            QTextCursor place = text->textCursor();
            place.setPosition(position);
            text->setTextCursor(place);
        } else {
            line->setCursorPosition(position);
        }
    }

    // Typed key by key, as a keyboard does (QTest's own typing passes Latin-1 keys only).
    void type(const QString &typed)
    {
        widget->setFocus();
        for (const QChar character : typed)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(widget, key, modifiers);
    }
    void press(QKeySequence::StandardKey key) { QTest::keySequence(widget, QKeySequence(key)); }

    // The entry of the field's own menu, chosen.
    void chooseFromMenu(int entry)
    {
        // A right click on a multi-line field lands on its viewport.
        QWidget *clicked = text ? text->viewport() : widget;
        // The right click at (4, 4) is delivered at once through sendEvent, so the field's menu
        // exists by the next line.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), clicked->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(clicked, &event);
        // The menu is found by the object name Qt gives the standard edit menu, and it has to be a
        // child of widget.
        QMenu *menu = widget->findChild<QMenu *>(u"qt_edit_menu"_s);
        QVERIFY(menu);
        QList<QAction *> entries = menu->actions();
        // With separators removed, the indices follow MenuEntry: undo, redo, cut, copy, paste,
        // delete, select all.
        entries.removeIf([](const QAction *action) { return action->isSeparator(); });
        QVERIFY(entries.at(entry)->isEnabled());
        entries.at(entry)->trigger();
        // Closing the menu and flushing deferred deletions keeps this menu from being found by
        // findChild in a later chooseFromMenu.
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every text the field announced, none of them holding a mark.
    QStringList announcedTexts() const
    {
        QStringList texts;
        // The first argument of each recorded emission is the text that was announced.
        for (const QList<QVariant> &arguments : *announced)
            texts.append(arguments.first().toString());
        return texts;
    }
};

// The values follow the order of the edit menu's entries once separators are removed.
enum MenuEntry { undoEntry, redoEntry, cutEntry, copyEntry, pasteEntry, deleteEntry, selectAllEntry };

// Both strings mix Arabic words with a left-to-right run: 212°F in parentheses at the end of one,
// and H2O between two words in the other.
const QString boilingPoint = u"درجة غليان الماء (212°F)"_s;
const QString waterBetweenWords = u"ماء H2O ماء"_s;

} // namespace

class AppReadingTextEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesTheTextWithoutMarksAndShowsItWithThem_data();
    void takesTheTextWithoutMarksAndShowsItWithThem();
    void aKeyStepsOverOneVisibleCharacter_data();
    void aKeyStepsOverOneVisibleCharacter();
    void deletesAVisibleCharacterNotAMark_data();
    void deletesAVisibleCharacterNotAMark();
    void undoesWhatWasWrittenNeverTheMarks_data();
    void undoesWhatWasWrittenNeverTheMarks();
    void aCopyHoldsNoMark_data();
    void aCopyHoldsNoMark();
};

void AppReadingTextEditTest::takesTheTextWithoutMarksAndShowsItWithThem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");

    // Each kind gets five rows: typed, typed on past a run, set, pasted and composed. The set and
    // pasted inputs carry marks that typed must drop.
    for (const QString &kind : {u"text"_s, u"line"_s}) {
        const QByteArray tag = kind.toLatin1() + '/';
        QTest::newRow(tag + "typed key by key") << kind << u"type"_s << boilingPoint << boilingPoint;
        QTest::newRow(tag + "typed on after the run")
            << kind << u"type"_s << u"الماء 100°C تقريبًا"_s << u"الماء 100°C تقريبًا"_s;
        QTest::newRow(tag + "set with marks") << kind << u"set"_s << u"درجة (\u2066212°F\u2069)"_s << u"درجة (212°F)"_s;
        QTest::newRow(tag + "pasted with marks") << kind << u"paste"_s << u"\u200FH2O\u200E ماء"_s << u"H2O ماء"_s;
        QTest::newRow(tag + "composed by an input method") << kind << u"compose"_s << u"H2O ماء"_s << u"H2O ماء"_s;
    }
}

// What the field gives the program is what was written; what it shows holds the isolates that order it.
void AppReadingTextEditTest::takesTheTextWithoutMarksAndShowsItWithThem()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, typed);

    Field field(kind);
    if (how == u"type"_s) {
        field.type(input);
    } else if (how == u"set"_s) {
        field.setText(input);
    } else if (how == u"paste"_s) {
        QApplication::clipboard()->setText(input);
        field.widget->setFocus();
        field.press(QKeySequence::Paste);
    } else {
        // A composition shows no marks until it is committed, then the field arranges what it committed.
        field.widget->setFocus();
        // A preedit of "H2" with no attributes is not committed, so typed stays empty while it
        // lasts.
        QInputMethodEvent composing(u"H2"_s, {});
        QApplication::sendEvent(field.widget, &composing);
        QVERIFY(field.typed().isEmpty());
        // A commit string replaces the preedit and enters the text, after which the field places
        // its marks.
        QInputMethodEvent committed;
        committed.setCommitString(input);
        QApplication::sendEvent(field.widget, &committed);
    }

    QCOMPARE(field.typed(), typed);
    QVERIFY2(holdsMarks(field.shown()), qPrintable(field.shown()));
    // removeIf works on a copy of shown; stripping its marks must give typed exactly, so marks are
    // the only difference between the two.
    QCOMPARE(field.shown().removeIf(isMark), typed);
    const QStringList announced = field.announcedTexts();
    QVERIFY(!announced.isEmpty());
    // The last announcement is the final text, whatever was announced on the way.
    QCOMPARE(announced.last(), typed);
    QVERIFY2(std::none_of(announced.cbegin(), announced.cend(), holdsMarks), qPrintable(announced.join(u" | ")));
    // The caret ends after what was typed, not before the marks placed since.
    if (how == u"type"_s || how == u"paste"_s)
        QCOMPARE(field.typedCursor(), int(typed.size()));
    // A text the program set is where the history starts.
    if (how == u"set"_s) {
        // An undo straight after setTypedText leaves the text as it is, since the set text is not
        // an undoable step.
        field.press(QKeySequence::Undo);
        QCOMPARE(field.typed(), typed);
    }
}

void AppReadingTextEditTest::aKeyStepsOverOneVisibleCharacter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selecting");

    for (const QString &kind : {u"text"_s, u"line"_s}) {
        const QByteArray tag = kind.toLatin1() + '/';
        // The run sits at the end, in the middle and at the start of the line; the last row moves
        // with Shift held, so it selects as it goes.
        QTest::newRow(tag + "a run ending the line") << kind << boilingPoint << false;
        QTest::newRow(tag + "a run between words") << kind << waterBetweenWords << false;
        QTest::newRow(tag + "a run beginning the line") << kind << u"100°C ماء سائل"_s << false;
        QTest::newRow(tag + "selecting over a run") << kind << boilingPoint << true;
    }
}

// From the end to the start and back, each press of an arrow moves the caret past one character the person sees.
void AppReadingTextEditTest::aKeyStepsOverOneVisibleCharacter()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, selecting);

    Field field(kind);
    field.type(text);
    QVERIFY2(holdsMarks(field.shown()), qPrintable(field.shown()));
    // text holds no marks, so its size is the number of visible characters the caret should step
    // over.
    const int length = int(text.size());
    QCOMPARE(field.typedCursor(), length);
    const Qt::KeyboardModifiers modifiers = selecting ? Qt::ShiftModifier : Qt::NoModifier;
    // In a right-to-left text the right arrow goes back towards the start.
    for (int expected = length - 1; expected >= 0; --expected) {
        // Each press must move the typed caret by exactly one visible character, so it never stops
        // on a mark; the first press takes it from length to length − 1.
        field.press(Qt::Key_Right, modifiers);
        QCOMPARE(field.typedCursor(), expected);
        if (selecting) {
            // With Shift the selection grows from the end, so copying it gives the last characters
            // from expected on: text.mid(expected).
            field.press(QKeySequence::Copy);
            QCOMPARE(QApplication::clipboard()->text(), text.mid(expected));
        }
    }
    // One more press at the start leaves the caret at 0.
    field.press(Qt::Key_Right, modifiers);
    QCOMPARE(field.typedCursor(), 0);
    for (int expected = 1; expected <= length; ++expected) {
        field.press(Qt::Key_Left, modifiers);
        QCOMPARE(field.typedCursor(), expected);
    }
    // Moving the caret never changes the typed text.
    QCOMPARE(field.typed(), text);
}

void AppReadingTextEditTest::deletesAVisibleCharacterNotAMark_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("at"); // where the caret stands, by the marks around the run
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QStringList>("after"); // the typed text after each press

    for (const QString &kind : {u"text"_s, u"line"_s}) {
        const QByteArray tag = kind.toLatin1() + '/';
        // Each row puts the caret on one side of an isolate, and the second press shows that each
        // press removes one visible character.
        QTest::newRow(tag + "backspace after the run's closing mark")
            << kind << waterBetweenWords << u"after closing"_s << Qt::Key_Backspace
            << QStringList{u"ماء H2 ماء"_s, u"ماء H ماء"_s};
        QTest::newRow(tag + "backspace after the run's opening mark")
            << kind << waterBetweenWords << u"after opening"_s << Qt::Key_Backspace
            << QStringList{u"ماءH2O ماء"_s, u"ماH2O ماء"_s};
        QTest::newRow(tag + "delete before the run's opening mark")
            << kind << waterBetweenWords << u"before opening"_s << Qt::Key_Delete
            << QStringList{u"ماء 2O ماء"_s, u"ماء O ماء"_s};
        QTest::newRow(tag + "delete before the run's closing mark")
            << kind << waterBetweenWords << u"before closing"_s << Qt::Key_Delete
            << QStringList{u"ماء H2Oماء"_s, u"ماء H2Oاء"_s};
        QTest::newRow(tag + "backspace at the end of a run ending the line")
            << kind << boilingPoint << u"end"_s << Qt::Key_Backspace
            << QStringList{u"درجة غليان الماء (212°F"_s, u"درجة غليان الماء (212°"_s};
    }
}

void AppReadingTextEditTest::deletesAVisibleCharacterNotAMark()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, at);
    QFETCH(Qt::Key, key);
    QFETCH(QStringList, after);

    Field field(kind);
    field.type(text);
    const QString shown = field.shown();
    // LRI (2066) opens the run and PDI (2069) closes it. For "H2O" between two words, a backspace
    // after the closing mark removes O, a delete before the opening mark removes H, and the
    // presses next to the inner sides of the marks remove the spaces outside the run.
    const qsizetype opening = shown.indexOf(QChar(0x2066));
    const qsizetype closing = shown.indexOf(QChar(0x2069));
    QVERIFY2(opening >= 0, qPrintable(shown));
    // The row "end" matches no branch, so the caret stays where typing left it, after the last
    // character.
    if (at == u"after closing"_s)
        field.placeCursor(int(closing) + 1);
    else if (at == u"after opening"_s)
        field.placeCursor(int(opening) + 1);
    else if (at == u"before opening"_s)
        field.placeCursor(int(opening));
    else if (at == u"before closing"_s)
        field.placeCursor(int(closing));
    for (const QString &expected : after) {
        field.press(key);
        QCOMPARE(field.typed(), expected);
    }
}

void AppReadingTextEditTest::undoesWhatWasWrittenNeverTheMarks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("steps"); // "type:…", "paste:…", a key's name, or "menu:…"
    QTest::addColumn<QStringList>("typed"); // after each step

    for (const QString &kind : {u"text"_s, u"line"_s}) {
        const QByteArray tag = kind.toLatin1() + '/';
        // The typing is one undo step and the backspace another, so two undos reach the empty text
        // and two redos bring both back.
        QTest::newRow(tag + "typing, then a deletion")
            << kind << QStringList{u"type:درجة (212°F)"_s, u"Backspace"_s, u"undo"_s, u"undo"_s, u"redo"_s, u"redo"_s}
            << QStringList{u"درجة (212°F)"_s, u"درجة (212°F"_s,  u"درجة (212°F)"_s,
                           QString(),         u"درجة (212°F)"_s, u"درجة (212°F"_s};
        // Home moves the caret to the start; typing there is a step of its own, separate from the
        // first typing.
        QTest::newRow(tag + "typing in two places")
            << kind << QStringList{u"type:ماء"_s, u"Home"_s, u"type:H2O "_s, u"undo"_s, u"undo"_s, u"redo"_s}
            << QStringList{u"ماء"_s, u"ماء"_s, u"H2O ماء"_s, u"ماء"_s, QString(), u"ماء"_s};
        // Backspaces in a row merge into one step, so a single undo restores both characters.
        QTest::newRow(tag + "deleting on is one step")
            << kind << QStringList{u"type:الماء (212°F)"_s, u"Backspace"_s, u"Backspace"_s, u"undo"_s}
            << QStringList{u"الماء (212°F)"_s, u"الماء (212°F"_s, u"الماء (212°"_s, u"الماء (212°F)"_s};
        // Typing after a deletion is a step of its own, apart from the deletion.
        QTest::newRow(tag + "typing after a deletion")
            << kind
            << QStringList{u"type:الماء (212°F)"_s, u"Backspace"_s, u"type:C"_s, u"undo"_s, u"undo"_s, u"redo"_s}
            << QStringList{u"الماء (212°F)"_s, u"الماء (212°F"_s,  u"الماء (212°FC"_s,
                           u"الماء (212°F"_s,  u"الماء (212°F)"_s, u"الماء (212°F"_s};
        QTest::newRow(tag + "typing over what was selected")
            << kind << QStringList{u"type:H2O ماء"_s, u"menu:select all"_s, u"Backspace"_s, u"type:100°C"_s, u"undo"_s,
                                   u"undo"_s}
            << QStringList{u"H2O ماء"_s, u"H2O ماء"_s, QString(), u"100°C"_s, QString(), u"H2O ماء"_s};
        // Driven by the menu: undoing the paste and then the cut gives back the text, and redo
        // cuts it again.
        QTest::newRow(tag + "cut and paste by the menu")
            << kind << QStringList{u"type:H2O ماء"_s, u"menu:select all"_s, u"menu:cut"_s, u"menu:paste"_s,
                                   u"menu:undo"_s,    u"menu:undo"_s,       u"menu:redo"_s}
            << QStringList{u"H2O ماء"_s, u"H2O ماء"_s, QString(), u"H2O ماء"_s, QString(), u"H2O ماء"_s, QString()};
        // The pasted isolates are dropped from typed; the undos take back the typing first, then
        // the paste.
        QTest::newRow(tag + "pasted text with marks")
            << kind << QStringList{u"paste:\u2066100°C\u2069 ماء"_s, u"type: سائل"_s, u"undo"_s, u"undo"_s}
            << QStringList{u"100°C ماء"_s, u"100°C ماء سائل"_s, u"100°C ماء"_s, QString()};
    }
}

// Each undo takes back one of the person's edits, whatever marks it moved, so that undo never stands still; redo
// brings it back.
void AppReadingTextEditTest::undoesWhatWasWrittenNeverTheMarks()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, typed);

    Field field(kind);
    field.widget->setFocus();
    bool marksShown = false;
    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step.startsWith(u"type:"_s)) {
            field.type(step.mid(5));
        } else if (step.startsWith(u"paste:"_s)) {
            QApplication::clipboard()->setText(step.mid(6));
            field.press(QKeySequence::Paste);
        } else if (step == u"Backspace"_s) {
            field.press(Qt::Key_Backspace);
        } else if (step == u"Home"_s) {
            field.press(Qt::Key_Home);
        } else if (step == u"undo"_s) {
            field.press(QKeySequence::Undo);
        } else if (step == u"redo"_s) {
            field.press(QKeySequence::Redo);
        } else {
            // "menu:" is five characters long; the rest picks the entry, and any other name falls
            // through to select all.
            const QString entry = step.mid(5);
            field.chooseFromMenu(entry == u"undo"_s        ? undoEntry
                                     : entry == u"redo"_s  ? redoEntry
                                     : entry == u"cut"_s   ? cutEntry
                                     : entry == u"paste"_s ? pasteEntry
                                                           : selectAllEntry);
            // A failing QVERIFY inside chooseFromMenu returns only from that helper, so the test
            // checks for the failure here and stops.
            if (QTest::currentTestFailed())
                return;
        }
        // QVERIFY2 is used instead of QCOMPARE so that the message names the step that went wrong.
        QVERIFY2(field.typed() == typed.at(i), qPrintable(step + u": "_s + field.typed()));
        QCOMPARE(field.shown().removeIf(isMark), typed.at(i));
        marksShown = marksShown || holdsMarks(field.shown());
    }
    // At least one step must have shown marks, so a field that never adds marks cannot pass.
    QVERIFY(marksShown);
}

void AppReadingTextEditTest::aCopyHoldsNoMark_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");

    for (const QString &kind : {u"text"_s, u"line"_s}) {
        const QByteArray tag = kind.toLatin1() + '/';
        QTest::newRow(tag + "copy by keys") << kind << u"copy"_s;
        QTest::newRow(tag + "cut by keys") << kind << u"cut"_s;
        QTest::newRow(tag + "copy by the menu") << kind << u"menu"_s;
    }
    // Only the multi-line field exposes createMimeDataFromSelection, through TextField, so the
    // drag row exists for the text kind only.
    QTest::newRow("text/dragged") << u"text"_s << u"drag"_s;
}

void AppReadingTextEditTest::aCopyHoldsNoMark()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);

    Field field(kind);
    // Mixes Arabic words with a Windows path, a temperature and a negative number, several runs
    // that each get marks.
    const QString text = u"في C:\\Users\\رنا\\ملف.xlsx ماء 100°C و -5"_s;
    field.type(text);
    QVERIFY2(holdsMarks(field.shown()), qPrintable(field.shown()));
    // Clearing the clipboard keeps text from an earlier row from counting as a copy.
    QApplication::clipboard()->clear();
    field.press(QKeySequence::SelectAll);
    QString copied;
    if (how == u"copy"_s) {
        field.press(QKeySequence::Copy);
        copied = QApplication::clipboard()->text();
    } else if (how == u"cut"_s) {
        field.press(QKeySequence::Cut);
        copied = QApplication::clipboard()->text();
        // Cutting after select all leaves nothing typed.
        QCOMPARE(field.typed(), QString());
    } else if (how == u"menu"_s) {
        field.chooseFromMenu(copyEntry);
        copied = QApplication::clipboard()->text();
    } else {
        // The caller owns the returned QMimeData, and the unique_ptr deletes it. A drag must offer
        // only text/plain.
        const std::unique_ptr<QMimeData> dragged(field.text->createMimeDataFromSelection());
        QCOMPARE(dragged->formats(), QStringList{u"text/plain"_s});
        copied = dragged->text();
    }
    // Every route must give back the typed text exactly, with no marks.
    QCOMPARE(copied, text);
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(AppReadingTextEditTest)
#include "app_reading_text_edit_test.moc"
