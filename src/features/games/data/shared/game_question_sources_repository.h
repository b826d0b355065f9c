#pragma once

#include "core/user/active_user_subject.h"
#include "features/games/domain/shared/game_question_source.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class BackendClient;

// The question sources a teacher may use in the games. Each question supply creates its own over the process-wide
// client; it keeps no state. Backend errors reach the caller unchanged.
class GameQuestionSourcesRepository
{
public:
    explicit GameQuestionSourcesRepository(BackendClient &backend);

    // The enabled sources available for the active subject (or for none), largest sort order first, then by
    // Arabic name descending, as the backend orders them; sources without a code are left out.
    QCoro::Task<QList<GameQuestionSource>> getEnabledSources(std::optional<ActiveUserSubject> activeSubject);

private:
    BackendClient &m_backend;   // owned by AppServices, outlives every repository
};
