#pragma once

#include "core/user/active_user_subject.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One source's questions as the honeycomb setup loaded them, with what the no-repeat log already counts as used.
struct HoneycombQuestionSourceSnapshot {
    std::optional<ActiveUserSubject> activeSubject;  // the teacher's active subject when the snapshot was taken
    GameQuestionSource source;
    QList<Question> questions;                       // the source's active questions, in the backend's order
    QSet<QString> usedQuestionIds;                   // ids among `questions` used in the current cycle
    bool cloudSynced = false;                        // the source's log is in step with the backend
    QString localLogFailure;                         // why the log's local copy could not be written, if it could not

    friend bool operator==(const HoneycombQuestionSourceSnapshot &, const HoneycombQuestionSourceSnapshot &) = default;

    // The distinct trimmed unit texts, empty ones left out, in code-unit order (no language collation); none when
    // the source locks its units.
    QStringList units() const;
};
