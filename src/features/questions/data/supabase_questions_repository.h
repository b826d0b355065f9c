#pragma once

#include "features/questions/data/question_query.h"
#include "features/questions/domain/question.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class BackendClient;

// The teacher-side access to the questions and favourites tables and to the correction procedure. Keeps no cache;
// every user creates its own over the process-wide client. Backend errors reach the caller unchanged.
//
// Lists are read whole (page after page) and ordered newest first. A row whose options are broken is left out of
// a list rather than making the whole list unreadable.
class SupabaseQuestionsRepository
{
public:
    explicit SupabaseQuestionsRepository(BackendClient &backend);

    BackendClient &backend() const { return m_backend; }

    // An unknown scope, and "mine" or "favorites" with nobody signed in, give an empty list without a request.
    QCoro::Task<QList<Question>> getQuestions(QuestionQuery query);
    // The published questions of a curated source; each non-empty scope text adds its filter.
    QCoro::Task<QList<Question>> getQuestionsBySourceCode(QString sourceCode, QString stage = {}, QString grade = {},
                                                         QString period = {}, QString subject = {});
    // Nothing when no row has this id, or when row rules hide it from the signed-in user.
    QCoro::Task<std::optional<Question>> getQuestionById(QString id);
    // The rows with these ids that the user may see, in no set order; each slice of ids is one request, the slices
    // side by side. Ids without a visible row, and rows whose options are broken, are left out.
    QCoro::Task<QList<Question>> getQuestionsByIds(QStringList ids);

    // Throws AppError("لم يتم العثور على المستخدم الحالي") with nobody signed in.
    QCoro::Task<> addQuestion(Question question);
    // All of them in one insert, which stores all or none. Throws as addQuestion() does.
    QCoro::Task<> addQuestions(QList<Question> questions);
    // Which of these ids name a question of the signed-in teacher's: after an insert whose answer was lost, the ones
    // it stored. Empty with nobody signed in.
    QCoro::Task<QSet<QString>> ownQuestionIdsAmong(QStringList ids);
    // A published question is written at once; a held one is sent as a correction for review and the stored row
    // stays as it was. Throws AppError when the row rules leave nothing updated.
    QCoro::Task<> updateQuestion(Question question);
    // Throws AppError when the row rules leave nothing deleted.
    QCoro::Task<> deleteQuestion(QString id);
    // Whether the caller can no longer read the question (a delete's read-back).
    QCoro::Task<bool> isQuestionGone(QString id);

    // Empty with nobody signed in.
    QCoro::Task<QSet<QString>> getFavoriteQuestionIds();
    // Both throw AppError("User is not logged in") with nobody signed in.
    QCoro::Task<> addFavoriteQuestion(QString questionId);
    QCoro::Task<> removeFavoriteQuestion(QString questionId);

private:
    BackendClient &m_backend;
};
