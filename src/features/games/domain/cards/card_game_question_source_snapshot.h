#pragma once

#include "core/user/active_user_subject.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QStringList>

#include <optional>

// One source's questions as the card games' setup loaded them. The card games keep no log of questions played:
// every load holds the source's whole current set of active questions.
struct CardGameQuestionSourceSnapshot {
    std::optional<ActiveUserSubject> activeSubject; // the teacher's valid active subject at the load, if any
    GameQuestionSource source;
    QList<Question> questions; // the source's active questions, in the backend's order

    friend bool operator==(const CardGameQuestionSourceSnapshot &, const CardGameQuestionSourceSnapshot &) = default;

    // The distinct trimmed unit texts in code-unit order; none when the source locks its units.
    QStringList units() const;
};
