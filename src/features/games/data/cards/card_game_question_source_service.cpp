#include "features/games/data/cards/card_game_question_source_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/games/data/shared/game_question_sources_repository.h"
#include "features/games/data/shared/game_source_questions.h"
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

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<CardGameQuestionSourceSnapshot> load(SupabaseQuestionsRepository questions,
                                                 AppUserProfileRepository profiles, GameQuestionSource source)
{
    GameSourceQuestions::Supply supply = co_await GameSourceQuestions::activeSupply(questions, profiles, source);
    co_return CardGameQuestionSourceSnapshot{std::move(supply.activeSubject), std::move(source),
                                             std::move(supply.questions)};
}

} // namespace run
} // namespace

QCoro::Task<QList<GameQuestionSource>> CardGameQuestionSourceService::getAvailableSources()
{
    return GameSourceQuestions::availableSources(m_parts->profiles, m_parts->sources);
}

QCoro::Task<CardGameQuestionSourceSnapshot> CardGameQuestionSourceService::load(GameQuestionSource source)
{
    return run::load(m_parts->questions, m_parts->profiles, std::move(source));
}
