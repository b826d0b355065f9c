/*
 * Tests AppLimitedTextEdit, a plain text edit capped at a count of characters. Each table row
 * starts from a given text and selection, then pastes, sets or types input and checks the
 * resulting text. Other tests cover typing and deleting at the limit, the lengthChanged signal,
 * and a lowered limit cutting the existing text.
 */
#include "shared/presentation/widgets/app_limited_text_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class AppLimitedTextEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsNoMoreThanItsLimit_data();
    void holdsNoMoreThanItsLimit();
    void refusesTypingAtTheLimitButNotEditing();
    void announcesTheLength();
};

void AppLimitedTextEditTest::holdsNoMoreThanItsLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectFrom");       // -1: the cursor at the end, nothing selected
    QTest::addColumn<QString>("how");          // paste, set, type
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");

    QTest::newRow("paste/fits") << u"ab"_s << -1 << u"paste"_s << u"cd"_s << u"abcd"_s;
    QTest::newRow("paste/cut to the room left") << u"ab"_s << -1 << u"paste"_s << u"cdefgh"_s << u"abcde"_s;
    QTest::newRow("paste/full field takes nothing") << u"abcde"_s << -1 << u"paste"_s << u"x"_s << u"abcde"_s;
    QTest::newRow("paste/over a selection") << u"abcde"_s << 3 << u"paste"_s << u"xyzw"_s << u"abcxy"_s;
    QTest::newRow("paste/arabic") << QString() << -1 << u"paste"_s << u"مرحبا بكم"_s << u"مرحبا"_s;
    // The emoji is two UTF-16 units, and "abcd" leaves room for only one under the limit of 5, so
    // it is refused whole rather than split.
    QTest::newRow("paste/no half surrogate pair") << u"abcd"_s << -1 << u"paste"_s << u"😀"_s << u"abcd"_s;
    QTest::newRow("set/cut") << QString() << -1 << u"set"_s << u"abcdefg"_s << u"abcde"_s;
    QTest::newRow("type/fifth fits") << u"abcd"_s << -1 << u"type"_s << u"e"_s << u"abcde"_s;
    QTest::newRow("type/sixth refused") << u"abcde"_s << -1 << u"type"_s << u"f"_s << u"abcde"_s;
    QTest::newRow("type/new line refused when full") << u"abcde"_s << -1 << u"type"_s << u"\n"_s << u"abcde"_s;
    QTest::newRow("type/over a selection") << u"abcde"_s << 4 << u"type"_s << u"f"_s << u"abcdf"_s;
}

void AppLimitedTextEditTest::holdsNoMoreThanItsLimit()
{
    QFETCH(QString, before);
    QFETCH(int, selectFrom);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, after);

    // Every row uses a limit of 5: for example "ab" with "cdefgh" pasted leaves room for 3, giving
    // "abcde".
    AppLimitedTextEdit edit(5);
    edit.setPlainText(before);
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    // Moving with KeepAnchor from the end selects from selectFrom to the end, and the selected
    // characters count as freed room. In "paste/over a selection", "de" of "abcde" is selected,
    // leaving room for 2, so "xyzw" gives "abcxy".
    if (selectFrom >= 0)
        cursor.setPosition(selectFrom, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);

    if (how == u"paste"_s) {
        // paste() reads the system clipboard, so the test puts the input there first.
        QApplication::clipboard()->setText(input);
        edit.paste();
    } else if (how == u"set"_s) {
        edit.setPlainText(input);
    } else {
        // Key events carry the text: keyClicks cannot send every character.
        const int key = input == u"\n"_s ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, input);
        QApplication::sendEvent(&edit, &press);
    }
    QCOMPARE(edit.toPlainText(), after);
}

void AppLimitedTextEditTest::refusesTypingAtTheLimitButNotEditing()
{
    AppLimitedTextEdit edit(3);
    edit.show();
    QTest::keyClicks(&edit, u"abcd"_s);
    QCOMPARE(edit.toPlainText(), u"abc"_s);
    // Backspace is still accepted at the limit and frees one place, so the next typed character
    // fits: the limit refuses insertion, not deletion.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.toPlainText(), u"ab"_s);
    QTest::keyClicks(&edit, u"x"_s);
    QCOMPARE(edit.toPlainText(), u"abx"_s);
}

void AppLimitedTextEditTest::announcesTheLength()
{
    AppLimitedTextEdit edit(10);
    QSignalSpy lengths(&edit, &AppLimitedTextEdit::lengthChanged);
    edit.setPlainText(u"سطر\nآخر"_s);
    // The length counts the newline too: three letters, a newline and three more make 7.
    QCOMPARE(edit.length(), 7);
    QCOMPARE(lengths.last().first().toInt(), 7);
    // Lowering the limit below the current length cuts the text to its first 4 characters, keeping
    // the newline, and announces the new length.
    edit.setMaxLength(4);
    QCOMPARE(edit.toPlainText(), u"سطر\n"_s);
    QCOMPARE(lengths.last().first().toInt(), 4);
}

QTEST_MAIN(AppLimitedTextEditTest)
#include "app_limited_text_edit_test.moc"
