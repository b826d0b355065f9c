#pragma once

#include "core/user/app_user_profile_repository.h"
#include "features/questions/domain/question.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class BackendClient;
class SupabaseQuestionsRepository;

// The search text and filters a list was loaded with.
struct QuestionListFilters {
    QString search;
    std::optional<QuestionType> type;
    std::optional<QString> unit;

    friend bool operator==(const QuestionListFilters &, const QuestionListFilters &) = default;
};

// The observable state behind the question list: the questions of one scope for the teacher's active subject,
// whether a load is under way and the last load's error. changed() announces every change.
//
// Loads may overlap (a teacher switches tabs while a list is still loading); only the newest load ever applies
// its result, so a slower earlier load never replaces the list of the tab now shown.
class QuestionsController : public QObject
{
    Q_OBJECT

public:
    QuestionsController(BackendClient &backend, SupabaseQuestionsRepository &repository, QObject *parent = nullptr);
    ~QuestionsController() override;

    bool isLoading() const { return m_loading; }
    // What questions() holds is the list on screen: no load runs, and none failed (a failure keeps the earlier list
    // behind its message).
    bool isListShown() const { return !m_loading && !m_errorMessage; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The error is a failed read (reading again may mend it), not a missing active subject.
    bool isReadFailure() const { return m_readFailed; }
    const QList<Question> &questions() const { return m_questions; }
    // Those of the questions(): a failed load keeps both.
    const QuestionListFilters &shownFilters() const { return m_shownFilters; }

    // Completes when the state has settled. Failures become errorMessage; nothing is thrown.
    QCoro::Task<> loadQuestions(QString search, QString scope, std::optional<QuestionType> type = std::nullopt,
                                std::optional<QString> unit = std::nullopt);

    // These change no state; a failure is thrown again as an AppError with an English lead-in. A delete that failed
    // reads whether the question is gone: then it is done (its answer was lost, or it had gone already); when that
    // read fails too after a lost answer, RepeatableWrite::OutcomeUnknown is thrown as it is.
    QCoro::Task<QSet<QString>> getFavoriteQuestionIds();
    QCoro::Task<> deleteQuestion(QString questionId);
    QCoro::Task<> addFavoriteQuestion(QString questionId);
    QCoro::Task<> removeFavoriteQuestion(QString questionId);

Q_SIGNALS:
    void changed();

private:
    BackendClient &m_backend;
    SupabaseQuestionsRepository &m_repository;     // owned by the page, which owns this controller too
    AppUserProfileRepository m_profiles;
    bool m_loading = false;
    std::optional<QString> m_errorMessage;
    bool m_readFailed = false;
    QList<Question> m_questions;
    QuestionListFilters m_shownFilters;
    LatestRequest m_loads;
};
