#pragma once

#include "features/source_bank/domain/admin_source_question.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class BackendClient;

// The curated questions of one managed source: read straight from the questions table, written only through the
// administrators' four procedures. Source codes are plain texts here; the backend refuses codes without managed
// content ("my", "my_fav", "bank", aggregates) and writes that name another source's or a teacher's question.
class AdminSourceQuestionsRepository
{
public:
    // The largest procedure body the backend accepts (the gateway's cap on every request body). An import whose
    // rows encode past it is refused with 413 before it reaches the database.
    static constexpr qint64 maxRpcBodyBytes = 12 * 1024 * 1024;
    // Deletions in flight at once when the delete-all procedure is missing.
    static constexpr int deleteBatchSize = 12;

    explicit AdminSourceQuestionsRepository(BackendClient &backend);

    // Every question of the source, newest first (then by id), read page by page past the service's row cap.
    QCoro::Task<QList<AdminSourceQuestion>> getQuestions(QString sourceCode);
    // Creates (blank id) or updates the question of question.sourceType; the saved question's id. The backend
    // carries a request id out once: a repeat saves into the question the first call made, so a save whose answers
    // were lost is sent again with the same id (a blank one takes a new id). When every answer was lost, the
    // backend's record of the id tells; RepeatableWrite::OutcomeUnknown when that read failed too.
    QCoro::Task<QString> saveQuestion(AdminSourceQuestion question, QString requestId = {});
    QCoro::Task<> deleteQuestion(QString questionId);
    // Whether the question is no longer stored (a delete's read-back).
    QCoro::Task<bool> isQuestionGone(QString questionId);
    // Whether the source itself is still there: another administrator may have deleted it, and its questions with it.
    QCoro::Task<bool> sourceExists(QString sourceCode);
    // Deletes every question of the source in one call. When the backend lacks that procedure, deletes the given
    // ids one by one instead (deleteQuestions). Any other failure is thrown.
    QCoro::Task<AdminSourceBulkDeleteResult> deleteAllSourceQuestions(QStringList loadedIds, QString sourceCode);
    // Blank ids are dropped; the rest are deleted in batches of deleteBatchSize, each batch at once. Failures become
    // lines "السؤال <id>: <error>" in id order; this never throws.
    QCoro::Task<AdminSourceBulkDeleteResult> deleteQuestions(QStringList questionIds);
    // Sends the import rows (the form AdminSourceQuestionsExcelService::parse builds) in one call; the backend
    // decides which rows duplicate stored questions and replaces or skips them as asked. The backend carries a
    // request id out once and answers its repeat with the first call's counts, so the call is sent again when its
    // answer was lost; a blank id takes a new one.
    QCoro::Task<AdminSourceImportResult> importQuestions(QString sourceCode, QJsonArray rows, bool replaceDuplicates,
                                                         QString requestId = {});

    // The parameters importQuestions sends, and the size of the request body they make: a caller refuses an import
    // past maxRpcBodyBytes before the administrator has spent time on it.
    static QJsonObject importParameters(const QString &sourceCode, const QJsonArray &rows, bool replaceDuplicates,
                                        const QString &requestId);
    static qint64 importBodyBytes(const QString &sourceCode, const QJsonArray &rows, bool replaceDuplicates);

    // Whether a failed delete-all call means the backend has no such procedure (then the per-id fallback runs).
    static bool isMissingProcedureError(const QString &errorText);

private:
    BackendClient &m_backend;
};
