/*
 * Supplies the honeycomb game with question sources and, for one source, its active questions
 * together with the ids the no-repeat log counts as used. load reads the questions through the
 * shared helper, then the usage log, and keeps only used ids still among those questions. When all
 * of them are used, it clears the log to begin a new cycle. Each call works on copies of the
 * repositories held in Parts.
 */
#include "features/games/data/honeycomb/honeycomb_question_source_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "features/games/data/shared/game_question_sources_repository.h"
#include "features/games/data/shared/game_source_questions.h"
#include "features/questions/data/supabase_questions_repository.h"

#include <QSet>

using namespace Qt::StringLiterals;

struct HoneycombQuestionSourceService::Parts {
    Parts(BackendClient &backend, PreferencesStore &preferences, KeyedTaskQueue &writes)
        : questions(backend)
        , profiles(backend)
        , sources(backend)
        , usage(backend, preferences, writes)
    {
    }

    SupabaseQuestionsRepository questions;
    AppUserProfileRepository profiles;
    GameQuestionSourcesRepository sources;
    // Built with the preferences store and write queue as well, for the local copy of the log and
    // its queued backend writes.
    HoneycombQuestionUsageRepository usage;
};

HoneycombQuestionSourceService::HoneycombQuestionSourceService(BackendClient &backend, PreferencesStore &preferences,
                                                               KeyedTaskQueue &writes)
    : m_parts(std::make_shared<Parts>(backend, preferences, writes))
{
}

HoneycombQuestionSourceService::~HoneycombQuestionSourceService() = default;

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<HoneycombQuestionSourceSnapshot> load(SupabaseQuestionsRepository questions,
                                                  AppUserProfileRepository profiles,
                                                  HoneycombQuestionUsageRepository usage, GameQuestionSource source)
{
    GameSourceQuestions::Supply supply = co_await GameSourceQuestions::activeSupply(questions, profiles, source);
    HoneycombQuestionSourceSnapshot snapshot;
    snapshot.activeSubject = std::move(supply.activeSubject);
    snapshot.source = source;
    snapshot.questions = std::move(supply.questions);
    // An unavailable source returns before the log is read, so the sync and local-failure fields
    // keep the snapshot's defaults.
    if (!source.isAvailableForContext(snapshot.activeSubject))
        co_return snapshot;

    const HoneycombQuestionUsageState used = co_await usage.load(source.code);
    // Ids of the questions now in the source; logged ids of questions no longer there are ignored,
    // so they cannot make the cycle look complete.
    QSet<QString> cycle;
    for (const Question &question : std::as_const(snapshot.questions))
        cycle.insert(question.id);
    for (const QString &id : used.usedQuestionIds) {
        if (cycle.contains(id))
            snapshot.usedQuestionIds.insert(id);
    }

    // cloudSynced is replaced below by the reset's result when a cycle ends; localLogFailure stays
    // as the load gave it.
    snapshot.cloudSynced = used.cloudSynced;
    snapshot.localLogFailure = used.localWriteFailure;
    // An empty source never resets. Ten questions and a log of twelve ids, ten of them matching,
    // give ten used of ten and a reset; with nine matching, nothing is reset.
    if (!cycle.isEmpty() && snapshot.usedQuestionIds.size() == cycle.size()) {
        // Every question has been asked: a new cycle starts with an empty log.
        snapshot.cloudSynced = co_await usage.resetSource(source.code);
        snapshot.usedQuestionIds.clear();
    }
    co_return snapshot;
}

} // namespace run
} // namespace

QCoro::Task<QList<GameQuestionSource>> HoneycombQuestionSourceService::getAvailableSources()
{
    // Shares the card games' way of reading the active subject and then the enabled sources.
    return GameSourceQuestions::availableSources(m_parts->profiles, m_parts->sources);
}

QCoro::Task<HoneycombQuestionSourceSnapshot> HoneycombQuestionSourceService::load(GameQuestionSource source)
{
    return run::load(m_parts->questions, m_parts->profiles, m_parts->usage, std::move(source));
}
