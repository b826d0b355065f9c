/*
 * Reads a managed source's questions directly from the questions table and sends every change
 * through backend procedures. Each public method only hands the injected backend and its moved
 * arguments to a free coroutine in run, so no coroutine holds this object. Saves and imports carry
 * a request id that is fixed before the first send and reused on every resend. When a save's
 * answer is lost, the backend's record of that id is read back. Delete-all falls back to batched
 * per-id deletions when its procedure is missing. importBodyBytes lets a caller measure an import
 * before sending it.
 */
#include "features/source_bank/data/admin_source_questions_repository.h"

#include "features/source_bank/data/admin_source_question_row.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/rest_query.h"
#include "platform/backend/write_outcome.h"
#include "platform/json/lenient_json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <exception>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The only columns getQuestions asks for, so each row handed to AdminSourceQuestionRow::fromMap
// carries just these keys.
const QString selectedColumns = u"id,source_type,source_category,source_difficulty,unit,text,type,options,correct,"
                                u"source_review_status,is_active,created_at,updated_at"_s;

} // namespace

AdminSourceQuestionsRepository::AdminSourceQuestionsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

bool AdminSourceQuestionsRepository::isMissingProcedureError(const QString &errorText)
{
    // The text is lower-cased first, so the English markers match whatever case the error arrives
    // in. Any one of the three markers is enough to count the error as a missing procedure.
    const QString text = errorText.toLower();
    return text.contains(u"42883"_s) || text.contains(u"does not exist"_s)
        || text.contains(u"could not find the function"_s);
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

// selectAll is used rather than select, so the result is not cut at one page. Ordering on
// created_at and then id gives questions created at the same moment a fixed order across reads.
QCoro::Task<QList<AdminSourceQuestion>> getQuestions(BackendClient &backend, QString sourceCode)
{
    RestQuery query(u"questions"_s);
    query.select(selectedColumns).eq(u"source_type"_s, sourceCode).order(u"created_at"_s).order(u"id"_s, true);
    const QJsonArray rows = co_await backend.selectAll(std::move(query));
    QList<AdminSourceQuestion> questions;
    questions.reserve(rows.size());
    for (const QJsonValue &row : rows)
        questions.append(AdminSourceQuestionRow::fromMap(row.toObject()));
    co_return questions;
}

QCoro::Task<bool> sourceExists(BackendClient &backend, QString sourceCode)
{
    RestQuery query(u"question_sources"_s);
    // One matching row is enough to answer, so the read stops at one; an empty array means the
    // source is gone.
    query.select(u"code"_s).eq(u"code"_s, sourceCode).limit(1);
    const QJsonArray rows = co_await backend.select(std::move(query));
    co_return !rows.isEmpty();
}

// writeCheckingOutcome's write step yields only a Task<>, so the procedure's answer is parked in
// the shared slot. saveQuestion reads the saved id from that slot afterwards.
QCoro::Task<> keepAnswer(QCoro::Task<QJsonValue> writing, std::shared_ptr<QJsonValue> answer)
{
    const QJsonValue answered = co_await std::move(writing);
    *answer = answered;
}

// Whether the save under the request id was carried out: the backend's record of the id names the question, and the
// question is stored in the source. Until a repeat commits, the record is the first send's, whose question may have
// been deleted since: then the repeat never arrived, and nothing of it is stored.
QCoro::Task<bool> isSaveStored(BackendClient &backend, QString requestId, QString sourceCode,
                               std::shared_ptr<QJsonValue> answer)
{
    // A reply that is not an object means the backend holds no record of the request id, so the
    // save is taken as not stored.
    QJsonObject byRequest{{u"p_request_id"_s, requestId}};
    const QJsonValue found = co_await backend.rpc(u"find_my_client_write"_s, std::move(byRequest));
    if (!found.isObject())
        co_return false;
    const QJsonValue result = found.toObject().value(u"result"_s);
    const QString id = RepeatableWrite::answeredText(result, u"id"_s);
    // A record without an id names no question, so nothing can be checked.
    if (id.isEmpty())
        co_return false;
    RestQuery query(u"questions"_s);
    // Matching on both id and source_type keeps a question moved to, or owned by, another source
    // from counting as this save.
    query.select(u"id"_s).eq(u"id"_s, id).eq(u"source_type"_s, sourceCode);
    const bool stored = co_await rowIsThere(backend, std::move(query), RowSight::administrator);
    if (stored)
        *answer = result;
    co_return stored;
}

QCoro::Task<QString> saveQuestion(BackendClient &backend, AdminSourceQuestion question, QString requestId)
{
    // The id is settled before the steps are built, so the write, every resend and the read-back
    // all use the same request id.
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    const QJsonObject content = AdminSourceQuestionRow::toRpcMap(question);
    const QString sentId = question.id;
    QJsonObject parameters;
    // A blank or all-space id is sent as JSON null, which asks the procedure to create a question
    // rather than update one.
    parameters.insert(u"p_question_id"_s, sentId.trimmed().isEmpty() ? QJsonValue() : QJsonValue(sentId));
    parameters.insert(u"p_source_code"_s, question.sourceType);
    parameters.insert(u"p_category"_s, content.value(u"category"));
    parameters.insert(u"p_difficulty"_s, content.value(u"difficulty"));
    parameters.insert(u"p_unit"_s, content.value(u"unit"));
    parameters.insert(u"p_text"_s, content.value(u"text"));
    parameters.insert(u"p_type"_s, content.value(u"type"));
    parameters.insert(u"p_options"_s, content.value(u"options"));
    parameters.insert(u"p_correct"_s, content.value(u"correct"));
    // Review status is always sent as published, whatever the question held.
    parameters.insert(u"p_review_status"_s, u"published"_s);
    parameters.insert(u"p_request_id"_s, requestId);
    const auto answer = std::make_shared<QJsonValue>();
    CheckedWrite steps(backend);
    // parameters is captured by value, so every resend sends an identical body, request id
    // included.
    steps.write = [&backend, parameters, answer] {
        return keepAnswer(RepeatableWrite::rpc(backend, u"admin_save_source_question"_s, parameters), answer);
    };
    steps.readBack = [&backend, requestId, sourceCode = question.sourceType, answer] {
        return isSaveStored(backend, requestId, sourceCode, answer);
    };
    const CheckedWriteResult written = co_await writeCheckingOutcome(std::move(steps));
    // Unknown means neither the write nor the read-back could tell; that is thrown as
    // OutcomeUnknown rather than as the write's own error.
    if (written.outcome == WriteOutcome::unknown)
        throw RepeatableWrite::OutcomeUnknown();
    if (written.failure)
        std::rethrow_exception(written.failure);
    const QString savedId = RepeatableWrite::answeredText(*answer, u"id"_s);
    // When the answer names no id, the sent id is returned. An update of "q1" then gives "q1",
    // while a create with a blank id gives an empty string.
    co_return savedId.isEmpty() ? sentId : savedId;
}

QCoro::Task<> deleteQuestion(BackendClient &backend, QString questionId)
{
    QJsonObject parameters;
    parameters.insert(u"p_question_id"_s, questionId);
    // The procedure's answer is discarded; only a thrown error signals failure.
    co_await backend.rpc(u"admin_delete_source_question"_s, parameters);
}

// One deletion of a batch; its failure is kept as text so that the batch's other deletions still run to the end.
QCoro::Task<std::optional<QString>> deletionFailure(BackendClient &backend, QString id)
{
    try {
        // Only std::exception is caught; its what() text becomes the failure, decoded as UTF-8.
        co_await deleteQuestion(backend, std::move(id));
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

// Declared ahead so deleteAllSourceQuestions can fall back to it; it is defined below.
QCoro::Task<AdminSourceBulkDeleteResult> deleteQuestions(BackendClient &backend, QStringList questionIds);

QCoro::Task<AdminSourceBulkDeleteResult> deleteAllSourceQuestions(BackendClient &backend, QStringList loadedIds,
                                                                  QString sourceCode)
{
    QJsonObject parameters;
    parameters.insert(u"p_source_code"_s, sourceCode);
    bool procedureMissing = false;
    QJsonValue result;
    try {
        result = co_await backend.rpc(u"admin_delete_all_source_questions"_s, parameters);
    } catch (const std::exception &error) {
        // Only the missing-procedure case is absorbed; every other error leaves the coroutine
        // unchanged.
        if (!AdminSourceQuestionsRepository::isMissingProcedureError(QString::fromUtf8(error.what())))
            throw;
        procedureMissing = true;
    }
    // The fallback is awaited outside the catch block because C++ does not allow co_await inside a
    // handler.
    if (procedureMissing) {
        AdminSourceBulkDeleteResult fallback = co_await deleteQuestions(backend, std::move(loadedIds));
        co_return fallback;
    }
    AdminSourceBulkDeleteResult deleted;
    // The reply is read leniently as an integer count, and anything else counts as 0. In this path
    // failedCount stays 0 and errors stays empty.
    deleted.deletedCount = int(LenientJson::integer(result).value_or(0));
    co_return deleted;
}

QCoro::Task<AdminSourceBulkDeleteResult> deleteQuestions(BackendClient &backend, QStringList questionIds)
{
    QStringList ids;
    for (const QString &id : std::as_const(questionIds)) {
        // Ids are trimmed, and blank ones dropped, before batching; so "  " never reaches the
        // backend.
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty())
            ids.append(trimmed);
    }
    AdminSourceBulkDeleteResult result;
    // With deleteBatchSize 12, 30 ids run as batches of 12, 12 and 6, and each batch is awaited in
    // full before the next starts.
    for (qsizetype start = 0; start < ids.size(); start += AdminSourceQuestionsRepository::deleteBatchSize) {
        const QStringList batch = ids.mid(start, AdminSourceQuestionsRepository::deleteBatchSize);
        // Tasks start running when made: the whole batch is in flight before the first is awaited.
        std::vector<QCoro::Task<std::optional<QString>>> running;
        running.reserve(batch.size());
        for (const QString &id : batch)
            running.push_back(deletionFailure(backend, id));
        // Results are awaited in batch order, so the error lines keep the ids' order whatever
        // order the deletions finish in.
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const std::optional<QString> failure = co_await std::move(running[size_t(i)]);
            if (failure)
                result.errors.append(u"السؤال "_s + batch.at(i) + u": "_s + *failure);
            else
                ++result.deletedCount;
        }
    }
    // failedCount is derived from the error lines, so the two always agree.
    result.failedCount = int(result.errors.size());
    co_return result;
}

QCoro::Task<AdminSourceImportResult> importQuestions(BackendClient &backend, QString sourceCode, QJsonArray rows,
                                                     bool replaceDuplicates, QString requestId)
{
    // GCC 12 destroys a conditional's temporary twice when the full-expression also awaits: the id is settled first.
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    QJsonObject parameters =
        AdminSourceQuestionsRepository::importParameters(sourceCode, rows, replaceDuplicates, requestId);
    const QJsonValue result =
        co_await RepeatableWrite::rpc(backend, u"admin_import_source_questions"_s, std::move(parameters));
    // A reply that is not an object yields zero counts and one Arabic error line instead of a
    // throw.
    if (!result.isObject())
        co_return AdminSourceImportResult{0, 0, 0, {u"لم يعد الخادم نتيجة الاستيراد المتوقعة"_s}};
    co_return AdminSourceQuestionRow::importResultFromMap(result.toObject());
}

} // namespace run
} // namespace

// Like every wrapper below, this passes m_backend by reference and moves its arguments, so the
// running coroutine owns its own copies.
QCoro::Task<QList<AdminSourceQuestion>> AdminSourceQuestionsRepository::getQuestions(QString sourceCode)
{
    return run::getQuestions(m_backend, std::move(sourceCode));
}

QCoro::Task<QString> AdminSourceQuestionsRepository::saveQuestion(AdminSourceQuestion question, QString requestId)
{
    return run::saveQuestion(m_backend, std::move(question), std::move(requestId));
}

QCoro::Task<bool> AdminSourceQuestionsRepository::sourceExists(QString sourceCode)
{
    return run::sourceExists(m_backend, std::move(sourceCode));
}

QCoro::Task<> AdminSourceQuestionsRepository::deleteQuestion(QString questionId)
{
    return run::deleteQuestion(m_backend, std::move(questionId));
}

QCoro::Task<bool> AdminSourceQuestionsRepository::isQuestionGone(QString questionId)
{
    // The read-back uses administrator visibility, so a question hidden from ordinary users still
    // counts as present.
    return rowIsGone(m_backend, u"questions"_s, u"id"_s, std::move(questionId), RowSight::administrator);
}

QCoro::Task<AdminSourceBulkDeleteResult> AdminSourceQuestionsRepository::deleteAllSourceQuestions(QStringList loadedIds,
                                                                                                  QString sourceCode)
{
    return run::deleteAllSourceQuestions(m_backend, std::move(loadedIds), std::move(sourceCode));
}

QCoro::Task<AdminSourceBulkDeleteResult> AdminSourceQuestionsRepository::deleteQuestions(QStringList questionIds)
{
    return run::deleteQuestions(m_backend, std::move(questionIds));
}

QCoro::Task<AdminSourceImportResult> AdminSourceQuestionsRepository::importQuestions(QString sourceCode,
                                                                                     QJsonArray rows,
                                                                                     bool replaceDuplicates,
                                                                                     QString requestId)
{
    return run::importQuestions(m_backend, std::move(sourceCode), std::move(rows), replaceDuplicates,
                                std::move(requestId));
}

QJsonObject AdminSourceQuestionsRepository::importParameters(const QString &sourceCode, const QJsonArray &rows,
                                                             bool replaceDuplicates, const QString &requestId)
{
    // The keys admin_import_source_questions receives; importBodyBytes builds its body from this
    // same object so the two cannot drift apart.
    return QJsonObject{{u"p_source_code"_s, sourceCode},
                       {u"p_rows"_s, rows},
                       {u"p_replace_duplicates"_s, replaceDuplicates},
                       {u"p_request_id"_s, requestId}};
}

qint64 AdminSourceQuestionsRepository::importBodyBytes(const QString &sourceCode, const QJsonArray &rows,
                                                       bool replaceDuplicates)
{
    // The backend client encodes every procedure's parameters this way.
    // A request id is a uuid's 36 characters, whichever one is sent.
    return QJsonDocument(AdminSourceQuestionsRepository::importParameters(sourceCode, rows, replaceDuplicates,
                                                                          QString(36, u'0')))
        .toJson(QJsonDocument::Compact)
        .size();
}
