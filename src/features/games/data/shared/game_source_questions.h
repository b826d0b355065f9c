#pragma once

#include "core/user/active_user_subject.h"
#include "core/user/app_user_profile_repository.h"
#include "features/games/data/shared/game_question_sources_repository.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// Which questions a source holds for the teacher's active subject, the same for both games. The first rule that
// applies: a source that needs an active subject reads nothing without one; "bank", "my" and "my_fav" read the
// shared bank, the teacher's own and own-with-favourites of the active subject (tested before the type, so a
// "bank" source is always the bank); an aggregate source reads the shared bank of its stage, grade and period
// across every subject; any other reads the questions carrying its code, limited to the active subject when it is
// linked to one. Inactive questions are not filtered out here. Backend failures reach the caller.
namespace GameSourceQuestions {

// The repository must outlive the returned task.
QCoro::Task<QList<Question>> read(SupabaseQuestionsRepository &questions, GameQuestionSource source,
                                  std::optional<ActiveUserSubject> activeSubject);

// What both games' setups read, afresh on every call: the teacher's active subject and, when the source serves it,
// the source's active questions in the backend's order.
struct Supply {
    std::optional<ActiveUserSubject> activeSubject;
    QList<Question> questions;
};

// The sources the teacher may play from, for the active subject.
QCoro::Task<QList<GameQuestionSource>> availableSources(AppUserProfileRepository profiles,
                                                        GameQuestionSourcesRepository sources);

QCoro::Task<Supply> activeSupply(SupabaseQuestionsRepository questions, AppUserProfileRepository profiles,
                                 GameQuestionSource source);

// Own questions first; an id met again keeps its first place and takes the record read last (a favourite's).
QList<Question> joinedOwnAndFavorites(const QList<Question> &own, const QList<Question> &favorites);

} // namespace GameSourceQuestions
