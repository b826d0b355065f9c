#pragma once

#include <QString>
#include <QtGlobal>

// How a counted noun (with what agrees with it) reads after each number in Arabic, in the case the sentence needs:
// after "على", one = "سؤال واحد موجود", two = "سؤالين موجودين", few (3 to 10) = "أسئلة موجودة", many (11 to 99) =
// "سؤالًا موجودًا", hundreds (100, 101, 200, …, and 0) = "سؤال موجود".
struct ArabicCountForms {
    QString one;
    QString two;
    QString few;
    QString many;
    QString hundreds;
};

// The number with its noun: "سؤال واحد موجود", "سؤالين موجودين", "3 أسئلة موجودة", "11 سؤالًا موجودًا",
// "100 سؤال موجود" (one and two read without their digit, as Arabic says them).
QString arabicCount(qint64 count, const ArabicCountForms &forms);
