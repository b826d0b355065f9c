#include "features/games/data/card_game_question_source_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/games/data/game_question_sources_repository.h"
#include "features/games/data/game_source_questions.h"
#include "features/questions/data/supabase_questions_repository.h"

struct CardGameQuestionSourceService::Parts {
    explicit Parts(BackendClient &backend)
        : questions(backend)
        , profiles(backend)
        , sources(backend)
    {
    }

    SupabaseQuestionsRepository questions;
    AppUserProfileRepository profiles;
    GameQuestionSourcesRepository sources;
};

CardGameQuestionSourceService::CardGameQuestionSourceService(BackendClient &backend)
    : m_parts(std::make_shared<Parts>(backend))
{
}

CardGameQuestionSourceService::~CardGameQuestionSourceService() = default;

QCoro::Task<QList<GameQuestionSource>> CardGameQuestionSourceService::getAvailableSources()
{
    const std::shared_ptr<Parts> parts = m_parts;
    const std::optional<ActiveUserSubject> activeSubject = co_await parts->profiles.getActiveSubject();
    QList<GameQuestionSource> sources = co_await parts->sources.getEnabledSources(activeSubject);
    co_return sources;
}

QCoro::Task<CardGameQuestionSourceSnapshot> CardGameQuestionSourceService::load(GameQuestionSource source)
{
    const std::shared_ptr<Parts> parts = m_parts;
    CardGameQuestionSourceSnapshot snapshot;
    snapshot.activeSubject = co_await parts->profiles.getActiveSubject();
    snapshot.source = source;
    if (!source.isAvailableForContext(snapshot.activeSubject))
        co_return snapshot;

    const QList<Question> loaded = co_await GameSourceQuestions::read(parts->questions, source, snapshot.activeSubject);
    for (const Question &question : loaded) {
        if (question.isActive)
            snapshot.questions.append(question);
    }
    co_return snapshot;
}
