#pragma once

#include <QString>

// A left-to-right value (a path, an e-mail address, a number with its sign) set inside a sentence, wrapped in Unicode
// isolates so that an Arabic sentence around it cannot reorder its parts: "تم التصدير إلى " + isolateLeftToRight(path).
// The digits in a value that holds Arabic letters are isolated too ("أسئلتي_2026_12_15.xlsx" keeps its date in order).
// Messages built below the screens use it as the screens do, so it lives here rather than in the kit.
QString isolateLeftToRight(const QString &value);

// A sentence that names a path, the path on a line of its own as one left-to-right run (isolateLeftToRight), and
// what follows it, if anything, on the next line: set among the words, a path breaks at its separators with the
// sentence's lines, its leading "/" left at the end of the words' line and its folders scattered over the next ones.
// "تم تصدير أسئلتي في: " and a path read "تم تصدير أسئلتي في:" over the path.
QString withPathLine(const QString &sentence, const QString &path, const QString &rest = {});

// A value that may read either way (a name, a question, a term's year "2043-2044"), isolated so that its own first
// strong letter decides its order and the sentence around it keeps its own: "تعديل فصل دراسي: " + isolated(label).
QString isolated(const QString &value);

// The direction a text a person wrote reads in: right to left when most of its letters are Arabic, left to right
// when most are Latin, none (Qt::LayoutDirectionAuto) when it holds no letters at all ("+2", "15 - 3"). A question's
// paragraphs all take it, whatever letter one of them begins with ("DNA هو الحمض النووي" in an Arabic question).
Qt::LayoutDirection readingDirection(const QString &text);

// The one rule for a text a person wrote (a question, an option, a note, a message), wherever it is shown: every line
// takes the direction of the whole text (readingDirection), marked so that neither Qt's guess nor its first letter
// turns it. In a right-to-left text, each left-to-right run stays in the order it was written, in an isolate of its
// own: a Latin run with its digits, signs and units ("DNA", "H2O", "C++", "#1E3A5F", "100°C", "(212°F = 100°C)",
// "5 km", a formula with its arguments "SUM(A1:A2)", an e-mail address), a number with its leading sign ("-5 أقل
// من", "+2") and a path through Arabic folders ("/home/رنا/المستندات/نسخة.xlsx", "C:\Users\رنا\ملف الأسئلة.xlsx"),
// which is also kept on one line where it fits. Digits alone ("3 + 4", "2026-12-17") read among Arabic words as they
// are. A text without letters reads each line in its own order ("+2", "• 15"). A line that holds an isolate already
// is left as its maker arranged it: "• " + isolatedLines(option) keeps its bullet at the page's side.
QString isolatedLines(const QString &text);
// The same for a part of a text whose direction is that of the whole (a line of a question wrapped beforehand):
// readingDirection() of the whole text.
QString isolatedLines(const QString &text, Qt::LayoutDirection direction);
// The isolates that isolatedLines() sets inside each line of a text, for a field where the text is typed and whose
// paragraphs take readingDirection(text) themselves: nothing is added but the isolates of the left-to-right runs and
// paths, every one of them a character that a caret steps over ("100°C ماء سائل" holds "100°C" in an isolate), and
// no space turns into a no-break one. A line that holds an isolate already is left as it is.
QString isolatedRuns(const QString &text);
// The text without the invisible marks that order it for display (isolates, embeddings, the direction marks, the
// joiners and no-break spaces that keep a path on one line): what a copy puts on the clipboard, so that a pasted code,
// address or path is the one read.
QString withoutDirectionMarks(QString text);

// The one "name • e-mail" of a person, the same order wherever it shows: in a right-to-left line the name at the right
// and the e-mail at the left, whatever script the name is in. Either part alone when the other is empty.
QString nameAndEmail(const QString &name, const QString &email);
