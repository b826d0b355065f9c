/*
 * Decides which sources the teacher may pick and which questions a source supplies to either game.
 * availableSources and activeSupply take their repositories by value, so each coroutine frame
 * holds its own copies. activeSupply passes its copy to read by reference, which stays valid
 * because it awaits read to the end. read picks one branch by the source's kind and returns the
 * backend's lists unfiltered; activeSupply then keeps only the active questions.
 */
#include "features/games/data/shared/game_source_questions.h"

#include "features/questions/data/question_query.h"
#include "features/questions/data/supabase_questions_repository.h"

#include <QHash>

namespace {

// Copies the active subject's stage, grade, period and subject into a query of the given scope.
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

} // namespace

namespace GameSourceQuestions {

QCoro::Task<QList<GameQuestionSource>> availableSources(AppUserProfileRepository profiles,
                                                        GameQuestionSourcesRepository sources)
{
    const std::optional<ActiveUserSubject> activeSubject = co_await profiles.getActiveSubject();
    QList<GameQuestionSource> enabled = co_await sources.getEnabledSources(activeSubject);
    co_return enabled;
}

QCoro::Task<Supply> activeSupply(SupabaseQuestionsRepository questions, AppUserProfileRepository profiles,
                                 GameQuestionSource source)
{
    Supply supply;
    supply.activeSubject = co_await profiles.getActiveSubject();
    // When the source does not serve the subject, the supply carries the subject and no questions.
    if (!source.isAvailableForContext(supply.activeSubject))
        co_return supply;

    const QList<Question> loaded = co_await read(questions, source, supply.activeSubject);
    for (const Question &question : loaded) {
        if (question.isActive)
            supply.questions.append(question);
    }
    co_return supply;
}

QList<Question> joinedOwnAndFavorites(const QList<Question> &own, const QList<Question> &favorites)
{
    QList<Question> joined;
    QHash<QString, qsizetype> positions;
    // Example: own a, b and favourites b2 (same id as b), c give a, b2, c.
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

QCoro::Task<QList<Question>> read(SupabaseQuestionsRepository &questions, GameQuestionSource source,
                                  std::optional<ActiveUserSubject> activeSubject)
{
    // Without an active subject, a source that needs one reads nothing rather than reaching the
    // branches that use the subject.
    if (source.requiresActiveSubject() && !activeSubject)
        co_return QList<Question>{};

    if (source.isQuestionBank() || source.isMine()) {
        const QString scope = source.isQuestionBank() ? QuestionScope::bank : QuestionScope::mine;
        const QuestionQuery query = subjectQuery(scope, *activeSubject);
        QList<Question> loaded = co_await questions.getQuestions(query);
        co_return loaded;
    }
    if (source.isMineAndFavorites()) {
        const QuestionQuery mine = subjectQuery(QuestionScope::mine, *activeSubject);
        const QuestionQuery favored = subjectQuery(QuestionScope::favorites, *activeSubject);
        // The two lists are read in turn; a failure of either reaches the caller and nothing is
        // merged.
        const QList<Question> own = co_await questions.getQuestions(mine);
        const QList<Question> favorites = co_await questions.getQuestions(favored);
        co_return joinedOwnAndFavorites(own, favorites);
    }
    if (source.isAggregate()) {
        // No subject is set: the bank is read across every subject of the source's stage, grade
        // and period.
        QuestionQuery query;
        query.scope = QuestionScope::bank;
        query.stage = source.scopeStage;
        query.grade = source.scopeGrade;
        query.period = source.scopePeriod;
        QList<Question> loaded = co_await questions.getQuestions(query);
        co_return loaded;
    }
    // A linked source with an active subject reads its code within that subject; in every other
    // case the code alone is read below.
    if (source.subjectCatalogId && activeSubject) {
        QList<Question> loaded = co_await questions.getQuestionsBySourceCode(
            source.code, activeSubject->stage, activeSubject->grade, activeSubject->period, activeSubject->subject);
        co_return loaded;
    }
    QList<Question> loaded = co_await questions.getQuestionsBySourceCode(source.code);
    co_return loaded;
}

} // namespace GameSourceQuestions
