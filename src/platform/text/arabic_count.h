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

// The case of the counted phrase in its sentence. Only one and two change with it: "تم استيراد سؤالين" (genitive,
// after a verbal noun or a preposition), "سؤالان" (nominative, a label or a subject), "راجعت سؤالًا واحدًا".
enum class ArabicCase { nominative, accusative, genitive };

// A word's forms after a number: a noun ("سؤال", "سؤالان", "سؤالين", "أسئلة", "سؤالًا"), or an adjective that
// follows it, each form agreeing with the noun's ("مكرر", "مكرران", "مكررين", "مكررة", "مكررًا").
struct ArabicWord {
    QString singular;
    QString dualNominative;
    QString dualOblique; // accusative and genitive
    QString plural; // after 3 to 10
    QString accusative; // after 11 to 99, and one in the accusative
};

struct ArabicNoun {
    ArabicWord forms;
    bool feminine = false; // "واحدة" rather than "واحد"
};

// By the number's last two digits, with the adjective agreeing: "سؤال واحد مكرر", "سؤالين مكررين", "4 أسئلة مكررة",
// "11 سؤالًا مكررًا", and the singular after 0, the hundreds and the thousands: "0 سؤال مكرر", "101 سؤال مكرر".
QString arabicCount(qint64 count, const ArabicNoun &noun, ArabicCase grammaticalCase = ArabicCase::nominative);
QString arabicCount(qint64 count, const ArabicNoun &noun, const ArabicWord &adjective,
                    ArabicCase grammaticalCase = ArabicCase::nominative);

// The nouns the program counts.
namespace ArabicNouns {
const ArabicNoun &question();
const ArabicNoun &card();
const ArabicNoun &unit();
const ArabicNoun &minute();
const ArabicNoun &second();
const ArabicNoun &source();
const ArabicNoun &moderator();
const ArabicNoun &administrator();
const ArabicNoun &user();
const ArabicNoun &row();
const ArabicNoun &notification();
const ArabicNoun &cell();
const ArabicNoun &letter();
const ArabicNoun &digit();
} // namespace ArabicNouns
