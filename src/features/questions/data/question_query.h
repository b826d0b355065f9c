#pragma once

#include "features/questions/domain/question_type.h"

#include <QString>

#include <optional>

// Which questions a list holds.
namespace QuestionScope {
inline const QString bank = QStringLiteral("bank");            // the communal bank of published teachers' questions
inline const QString mine = QStringLiteral("mine");            // the signed-in teacher's own, in any state
inline const QString favorites = QStringLiteral("favorites");  // the signed-in teacher's favourites
}

// One request for a list of questions. Empty stage, grade or period texts, and empty subject or unit, filter
// nothing; the search runs on the client over the list read.
struct QuestionQuery {
    QString stage;
    QString grade;
    QString period;
    QString scope;
    std::optional<QString> subject;
    std::optional<QString> unit;
    std::optional<QuestionType> type;
    std::optional<QString> search;
};
