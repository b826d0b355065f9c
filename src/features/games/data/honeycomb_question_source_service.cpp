/*
 * Builds what a honeycomb game needs from one question source: the teacher's active subject, the
 * source's active questions, and which of them the no-repeat log marks as already asked. load
 * reads the subject and stops early when the source does not serve it. Otherwise it reads the
 * questions through loadQuestions, chosen by the source's kind, then reads the usage log and keeps
 * only ids still in the question set. When that leaves every question marked, the log is reset and
 * a new cycle starts. The repositories live together in Parts behind a shared pointer that each
 * coroutine copies before its first wait.
 */
#include "features/games/data/honeycomb_question_source_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/games/data/game_question_sources_repository.h"
#include "features/games/data/honeycomb_question_usage_repository.h"
#include "features/questions/data/question_query.h"
#include "features/questions/data/supabase_questions_repository.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

// Groups the four repositories, each built over the same process-wide backend; usage also takes
// the preferences and the shared write queue.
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
    HoneycombQuestionUsageRepository usage;
};

namespace {

QuestionQuery subjectQuery(const QString &scope, const ActiveUserSubject &subject)
{
    QuestionQuery query;
    query.scope = scope;
    query.stage = subject.stage;
    query.grade = subject.grade;
    query.period = subject.period;
    query.subject = subject.subject;
    return query;
}

// Own questions first; an id met again keeps its first place and takes the later record (a favourite's).
QList<Question> joinedOwnAndFavorites(const QList<Question> &own, const QList<Question> &favorites)
{
    QList<Question> joined;
    QHash<QString, qsizetype> positions;
    // Example: own a, b and favourites b2 (same id as b), c give a, b2, c: the favourite's record
    // replaces b in b's place.
    const auto add = [&joined, &positions](const Question &question) {
        const auto position = positions.constFind(question.id);
        if (position != positions.cend()) {
            joined[*position] = question;
            return;
        }
        positions.insert(question.id, joined.size());
        joined.append(question);
    };
    for (const Question &question : own)
        add(question);
    for (const Question &question : favorites)
        add(question);
    return joined;
}

} // namespace

HoneycombQuestionSourceService::HoneycombQuestionSourceService(BackendClient &backend, PreferencesStore &preferences,
                                                               KeyedTaskQueue &writes)
    : m_parts(std::make_shared<Parts>(backend, preferences, writes))
{
}

HoneycombQuestionSourceService::~HoneycombQuestionSourceService() = default;

QCoro::Task<QList<GameQuestionSource>> HoneycombQuestionSourceService::getAvailableSources()
{
    // The local copy keeps Parts alive until this coroutine ends, even while it waits on the
    // backend.
    const std::shared_ptr<Parts> parts = m_parts;
    const std::optional<ActiveUserSubject> activeSubject = co_await parts->profiles.getActiveSubject();
    QList<GameQuestionSource> sources = co_await parts->sources.getEnabledSources(activeSubject);
    co_return sources;
}

QCoro::Task<HoneycombQuestionSourceSnapshot> HoneycombQuestionSourceService::load(GameQuestionSource source)
{
    const std::shared_ptr<Parts> parts = m_parts;
    HoneycombQuestionSourceSnapshot snapshot;
    snapshot.activeSubject = co_await parts->profiles.getActiveSubject();
    snapshot.source = source;
    // An unavailable source gives back the subject and the source with no questions and no used
    // ids; the usage log is not read.
    if (!source.isAvailableForContext(snapshot.activeSubject))
        co_return snapshot;

    const QList<Question> loaded = co_await loadQuestions(parts, source, snapshot.activeSubject);
    for (const Question &question : loaded) {
        if (question.isActive)
            snapshot.questions.append(question);
    }

    const HoneycombQuestionUsageState usage = co_await parts->usage.load(source.code);
    // Ids of the questions in play now; log entries for questions that are gone or inactive are
    // dropped, so they cannot count towards a full cycle.
    QSet<QString> cycle;
    for (const Question &question : std::as_const(snapshot.questions))
        cycle.insert(question.id);
    for (const QString &id : usage.usedQuestionIds) {
        if (cycle.contains(id))
            snapshot.usedQuestionIds.insert(id);
    }

    snapshot.cloudSynced = usage.cloudSynced;
    // Example: questions a, b, c and a log of a, b, c, x give used ids a, b, c, three of three, so
    // the log is cleared and cloudSynced becomes whether the reset reached the backend. The
    // emptiness test keeps a source with no questions from resetting on every load.
    if (!cycle.isEmpty() && snapshot.usedQuestionIds.size() == cycle.size()) {
        // Every question has been asked: a new cycle starts with an empty log.
        snapshot.cloudSynced = co_await parts->usage.resetSource(source.code);
        snapshot.usedQuestionIds.clear();
    }
    co_return snapshot;
}

QCoro::Task<QList<Question>> HoneycombQuestionSourceService::loadQuestions(
    std::shared_ptr<Parts> parts, GameQuestionSource source, std::optional<ActiveUserSubject> activeSubject)
{
    // Without an active subject, built-in subject sources and catalog-linked sources read nothing.
    if ((source.isBuiltInSubjectSource() || source.subjectCatalogId) && !activeSubject)
        co_return QList<Question>{};

    if (source.isQuestionBank() || source.isMine()) {
        const QString scope = source.isQuestionBank() ? QuestionScope::bank : QuestionScope::mine;
        QList<Question> questions = co_await parts->questions.getQuestions(subjectQuery(scope, *activeSubject));
        co_return questions;
    }
    if (source.isMineAndFavorites()) {
        const QuestionQuery mine = subjectQuery(QuestionScope::mine, *activeSubject);
        const QuestionQuery favored = subjectQuery(QuestionScope::favorites, *activeSubject);
        const QList<Question> own = co_await parts->questions.getQuestions(mine);
        const QList<Question> favorites = co_await parts->questions.getQuestions(favored);
        // Own and favourite lists are read one after the other; a failure of either reaches the
        // caller and nothing is merged.
        co_return joinedOwnAndFavorites(own, favorites);
    }
    if (source.isAggregate()) {
        // No subject is set, so the aggregate reads the shared bank of its own stage, grade and
        // period across every subject.
        QuestionQuery query;
        query.scope = QuestionScope::bank;
        query.stage = source.scopeStage;
        query.grade = source.scopeGrade;
        query.period = source.scopePeriod;
        QList<Question> questions = co_await parts->questions.getQuestions(query);
        co_return questions;
    }
    // A catalog-linked source reads the questions carrying its code within the active subject's
    // stage, grade, period and subject; activeSubject is always set here, since the first test
    // returned early without it.
    if (source.subjectCatalogId && activeSubject) {
        QList<Question> questions = co_await parts->questions.getQuestionsBySourceCode(
            source.code, activeSubject->stage, activeSubject->grade, activeSubject->period, activeSubject->subject);
        co_return questions;
    }
    // Any other source reads every question carrying its code, with no subject filter.
    QList<Question> questions = co_await parts->questions.getQuestionsBySourceCode(source.code);
    co_return questions;
}
