#pragma once

#include <QString>

// A left-to-right value (a path, an e-mail address, a number with its sign) set inside a sentence, wrapped in Unicode
// isolates so that an Arabic sentence around it cannot reorder its parts: "تم التصدير إلى " + isolateLeftToRight(path).
// The digits in a value that holds Arabic letters are isolated too ("أسئلتي_2026_12_15.xlsx" keeps its date in order).
// Messages built below the screens use it as the screens do, so it lives here rather than in the kit.
QString isolateLeftToRight(const QString &value);

// Every path in a text a person wrote ("/home/u/المستندات/ملف.xlsx", "C:\Users\أحمد\ملف.docx", "~/تقارير/x.pdf"), as
// isolateLeftToRight() gives it, so that its folders keep their order wherever the line begins.
QString isolatedPaths(const QString &text);
// A sentence that names a path, the path on a line of its own as one left-to-right run (isolateLeftToRight), and
// what follows it, if anything, on the next line: set among the words, a path breaks at its separators with the
// sentence's lines, its leading "/" left at the end of the words' line and its folders scattered over the next ones.
// "تم تصدير أسئلتي في: " and a path read "تم تصدير أسئلتي في:" over the path.
QString withPathLine(const QString &sentence, const QString &path, const QString &rest = {});

// In each line that begins in Arabic, every run of Latin letters (with its digits and signs: "#1E3A5F",
// "Microsoft Excel") in a left-to-right isolate, so that its signs stay where they were written. Lines that begin with
// Latin letters or digits are left as they are: isolatedLines() reads them in their own order.
QString isolatedLatinRuns(const QString &text);

// A value that may read either way (a name, a question, a term's year "2043-2044"), isolated so that its own first
// strong letter decides its order and the sentence around it keeps its own: "تعديل فصل دراسي: " + isolated(label).
QString isolated(const QString &value);

// isolated() for each line of a text: set in a right-to-left page, a line that begins with digits, signs or Latin
// letters ("+2", "-3", "<b>…", "Paris") reads in its own order, as a whole. A line that holds an isolate already is
// left as its maker arranged it: "• " + isolated(option) keeps its bullet at the page's side.
QString isolatedLines(const QString &text);
// The text without the invisible marks that order it for display (isolates, embeddings, the direction marks): what a
// copy puts on the clipboard, so that a pasted code or address is the one read.
QString withoutDirectionMarks(QString text);

// The one "name • e-mail" of a person, the same order wherever it shows: in a right-to-left line the name at the right
// and the e-mail at the left, whatever script the name is in. Either part alone when the other is empty.
QString nameAndEmail(const QString &name, const QString &email);
