/*
 * Holds the question list's state and runs the loads that replace it. loadQuestions first marks
 * loading and clears the old error. It then reads the active subject from the profile repository
 * and queries the questions repository with that subject plus the given scope and filters. After
 * each await, a FlowGuard taken from m_loads ends the load without touching state if the object is
 * gone or a newer load has started. Three outcomes follow: a failure keeps the old list, loaded
 * questions replace it, and a missing subject clears it. The other methods wrap single repository
 * calls and rethrow failures as AppError.
 */
#include "features/questions/presentation/questions_controller.h"

#include "features/questions/data/supabase_questions_repository.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"
#include "platform/errors/failure_text.h"

#include <exception>

using namespace Qt::StringLiterals;

QuestionsController::QuestionsController(BackendClient &backend, SupabaseQuestionsRepository &repository,
                                         QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_repository(repository)
    , m_profiles(backend)
{
}

QuestionsController::~QuestionsController() = default;

QCoro::Task<> QuestionsController::loadQuestions(QString search, QString scope, std::optional<QuestionType> type,
                                                 std::optional<QString> unit)
{
    // Each call takes the next request number, so any earlier load still running fails its alive()
    // check from here on.
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    // The old error is cleared before the first changed(), so observers see a load under way with
    // no stale message.
    m_errorMessage.reset();
    m_readFailed = false;
    Q_EMIT changed();

    std::optional<ActiveUserSubject> subject;
    std::optional<QString> failure;
    try {
        subject = co_await m_profiles.getActiveSubject();
    } catch (const std::exception &error) {
        failure = backendFailureText(u"Failed to load questions"_s, error);
    }
    if (!guard.alive())
        co_return;   // gone, or a newer load owns the state now

    std::optional<QList<Question>> loaded;
    // A failed subject read, a missing subject or an invalid one skips the query. The missing and
    // invalid cases reach the final else branch.
    if (!failure && subject && subject->isValid()) {
        QuestionQuery query{subject->stage, subject->grade, subject->period, scope, subject->subject,
                            unit,           type,           search};
        try {
            loaded = co_await m_repository.getQuestions(std::move(query));
        } catch (const std::exception &error) {
            failure = backendFailureText(u"Failed to load questions"_s, error);
        }
        if (!guard.alive())
            co_return;
    }

    // m_questions and m_shownFilters stay as they were, so the filters still describe the list
    // kept behind the message.
    if (failure) {
        m_errorMessage = *failure; // the earlier list stays
        m_readFailed = true;
    } else if (loaded) {
        m_questions = std::move(*loaded);
        // A question on the list is known to be stored: its id (the request id it was saved under) is done, and the
        // same question saved again is a new one.
        QStringList shown;
        shown.reserve(m_questions.size());
        for (const Question &question : std::as_const(m_questions))
            shown.append(question.id);
        // Every id now listed is reported as shown to the backend's creation requests.
        creationRequestsOf(m_backend).endShown(shown);
        m_shownFilters = QuestionListFilters{search, type, unit};
    } else {
        m_questions.clear();
        m_shownFilters = QuestionListFilters{search, type, unit};
        m_errorMessage = u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s;
    }
    // A load that returned early leaves m_loading as it is; the newer load that replaced it resets
    // it.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<QSet<QString>> QuestionsController::getFavoriteQuestionIds()
{
    try {
        QSet<QString> ids = co_await m_repository.getFavoriteQuestionIds();
        co_return ids;
    } catch (const std::exception &error) {
        throw AppError(backendFailureText(u"Failed to load favorite questions"_s, error));
    }
}

QCoro::Task<> QuestionsController::deleteQuestion(QString questionId)
{
    CheckedDelete steps;
    // Both lambdas capture questionId by value, so they keep the id across the awaits inside
    // deleteCheckingOutcome.
    steps.remove = [this, questionId] { return m_repository.deleteQuestion(questionId); };
    steps.isGone = [this, questionId] { return m_repository.isQuestionGone(questionId); };
    try {
        co_await deleteCheckingOutcome(*this, std::move(steps));
    } catch (const RepeatableWrite::OutcomeUnknown &) {
        throw;
    } catch (const std::exception &error) {
        throw AppError(failureText(u"Failed to delete question"_s, error));
    }
}

QCoro::Task<> QuestionsController::addFavoriteQuestion(QString questionId)
{
    try {
        // The id is moved into the call; a failure is wrapped with its own English lead-in.
        co_await m_repository.addFavoriteQuestion(std::move(questionId));
    } catch (const std::exception &error) {
        throw AppError(failureText(u"Failed to add favorite question"_s, error));
    }
}

QCoro::Task<> QuestionsController::removeFavoriteQuestion(QString questionId)
{
    try {
        co_await m_repository.removeFavoriteQuestion(std::move(questionId));
    } catch (const std::exception &error) {
        throw AppError(failureText(u"Failed to remove favorite question"_s, error));
    }
}
