#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QString>

#include <optional>

// A bank question made ready for a board: its answer and the letter that binds it to a letter cell.
struct HoneycombPreparedQuestion {
    Question question;
    QString answer;                   // trimmed, never empty
    std::optional<QString> letter;    // one character; none on a numbers board

    friend bool operator==(const HoneycombPreparedQuestion &, const HoneycombPreparedQuestion &) = default;
};

// The prepared questions of one initial letter.
struct HoneycombQuestionGroup {
    QString letter;
    QList<HoneycombPreparedQuestion> questions;

    friend bool operator==(const HoneycombQuestionGroup &, const HoneycombQuestionGroup &) = default;
};

// Pure functions turning bank questions into questions a board of one type can use. They never fail.
namespace HoneycombQuestionTools {

// The trimmed `correct` text, else the trimmed text of the first option marked correct that has one, else "".
QString correctAnswer(const Question &question);

// In input order, leaving out questions without an answer and, on letter boards, true/false questions and answers
// without a usable initial.
QList<HoneycombPreparedQuestion> prepare(const QList<Question> &questions, HoneycombBoardType boardType);

// Groups in the order their letters first appear, each in input order; questions without a letter are left out.
QList<HoneycombQuestionGroup> groupByLetter(const QList<HoneycombPreparedQuestion> &questions);

// The letter an answer "really" starts with: Arabic diacritics and tatweel, leading punctuation and the article
// ("ال", or "AL" on English text) do not count; أ إ آ fold to ا and ى to ي. On a mixed board the script met
// first decides (a tie goes to Arabic), with no fallback to the other. None on a numbers board.
std::optional<QString> meaningfulInitial(const QString &answer, HoneycombBoardType boardType);

} // namespace HoneycombQuestionTools
