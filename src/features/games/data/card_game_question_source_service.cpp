/*
 * Gives the card games their question sources and one source's active questions. Both public
 * methods pass the repositories held in Parts, by value, to free coroutines, so each call reads
 * the active subject afresh before asking the sources or questions repository. load then keeps
 * only the active questions. Nothing is cached between calls.
 */
#include "features/games/data/card_game_question_source_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/games/data/game_question_sources_repository.h"
#include "features/games/data/game_source_questions.h"
#include "features/questions/data/supabase_questions_repository.h"

// Owns the three repositories, all built on the one backend client; the service holds them through
// a shared pointer.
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

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<GameQuestionSource>> getAvailableSources(AppUserProfileRepository profiles,
                                                           GameQuestionSourcesRepository sourcesRepository)
{
    // Read first, because the enabled sources depend on the active subject, which may be absent.
    const std::optional<ActiveUserSubject> activeSubject = co_await profiles.getActiveSubject();
    QList<GameQuestionSource> sources = co_await sourcesRepository.getEnabledSources(activeSubject);
    co_return sources;
}

// Takes the repositories and the source by value, so the coroutine keeps its own copies once the
// service is gone.
QCoro::Task<CardGameQuestionSourceSnapshot> load(SupabaseQuestionsRepository questions,
                                                 AppUserProfileRepository profiles, GameQuestionSource source)
{
    CardGameQuestionSourceSnapshot snapshot;
    snapshot.activeSubject = co_await profiles.getActiveSubject();
    snapshot.source = source;
    // A source the active subject cannot use returns a snapshot with its subject and source set
    // but no questions, and the question read is skipped.
    if (!source.isAvailableForContext(snapshot.activeSubject))
        co_return snapshot;

    const QList<Question> loaded = co_await GameSourceQuestions::read(questions, source, snapshot.activeSubject);
    // Inactive questions are dropped and the read's order is kept: five loaded with two inactive
    // give three.
    for (const Question &question : loaded) {
        if (question.isActive)
            snapshot.questions.append(question);
    }
    co_return snapshot;
}

} // namespace run
} // namespace

QCoro::Task<QList<GameQuestionSource>> CardGameQuestionSourceService::getAvailableSources()
{
    return run::getAvailableSources(m_parts->profiles, m_parts->sources);
}

QCoro::Task<CardGameQuestionSourceSnapshot> CardGameQuestionSourceService::load(GameQuestionSource source)
{
    return run::load(m_parts->questions, m_parts->profiles, std::move(source));
}
