/*
 * Wraps the backend calls for question reports: filing a report, reading the review queue page by
 * page, reading a report's events, recording decisions and reviewer messages, self-overrides, and
 * checks on the current account. Each public method forwards to a free coroutine in run. That
 * coroutine takes the backend by reference and every other argument by value, so a running request
 * does not touch this object. isOwnReportStored, ownReportStatus and isOwnDecisionStored read back
 * by id what the current user's own report or decision looks like on the service.
 */
#include "features/moderation/data/question_moderation_repository.h"

#include "features/moderation/data/question_report_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

QuestionModerationRepository::QuestionModerationRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<> reportQuestion(BackendClient &backend, QString questionId, QString reason, QString details,
                             QString reportId)
{
    // The reporter id comes from the signed-in user, never from the caller. With no user, or an
    // empty id, the call throws before any request is sent.
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user || user->id.isEmpty())
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);

    QJsonObject row;
    // A report id from the caller means a repeated call sends the same row id; an empty one gets a
    // fresh id from RepeatableWrite.
    row.insert(u"id"_s, reportId.isEmpty() ? RepeatableWrite::newRequestId() : reportId);
    row.insert(u"question_id"_s, questionId);
    row.insert(u"reporter_id"_s, user->id);
    // Reason and details are trimmed, so surrounding whitespace is not sent.
    row.insert(u"reason"_s, reason.trimmed());
    row.insert(u"details"_s, details.trimmed());
    RestQuery target(u"question_reports"_s);
    co_await backend.insert(std::move(target), row);
}

QCoro::Task<bool> isOwnReportStored(BackendClient &backend, QString reportId)
{
    QJsonObject parameters;
    parameters.insert(u"p_report_id"_s, reportId);
    const QJsonValue answer = co_await backend.rpc(u"is_my_question_report"_s, std::move(parameters));
    // toBool yields false for any non-boolean answer, including null.
    co_return answer.toBool();
}

QCoro::Task<std::optional<QString>> ownReportStatus(BackendClient &backend, QString reportId)
{
    QJsonObject parameters;
    parameters.insert(u"p_report_id"_s, reportId);
    const QJsonValue answer = co_await backend.rpc(u"my_question_report_status"_s, std::move(parameters));
    // Any answer that is not a string becomes nullopt.
    if (!answer.isString())
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<QList<QuestionReport>> getReviewQueue(BackendClient &backend)
{
    // Each page starts after the last report of the one before (by time, then id), so a report filed or closed
    // while the pages are read neither repeats nor pushes another out of sight.
    constexpr int pageSize = 500;
    QList<QuestionReport> reports;
    // Both cursors start as null JSON values and are sent as null on the first request.
    QJsonValue afterCreatedAt;
    QJsonValue afterId;
    while (true) {
        QJsonObject parameters;
        parameters.insert(u"p_after_created_at"_s, afterCreatedAt);
        parameters.insert(u"p_after_id"_s, afterId);
        parameters.insert(u"p_limit"_s, pageSize);
        const QJsonValue answer = co_await backend.rpc(u"get_question_review_queue_page"_s, parameters);
        const QJsonArray rows = answer.toArray();
        // The service may cap a page below the size asked for: only an empty page ends the queue.
        if (rows.isEmpty())
            break;
        for (const QJsonValue &row : rows)
            reports.append(QuestionReportRows::reportFromRow(row.toObject()));
        // The next cursor is the last row's created_at and id. A page ending at time T with id X
        // makes the next request ask for rows after T and X.
        const QJsonObject last = rows.last().toObject();
        afterCreatedAt = last.value(u"created_at");
        afterId = last.value(u"id");
        // A last row without a string created_at or id cannot serve as a cursor. Reading stops
        // with the reports gathered so far, rather than sending null cursors that would ask for
        // the first page again.
        if (!afterCreatedAt.isString() || !afterId.isString())
            break;
    }
    co_return reports;
}

QCoro::Task<QList<QuestionModerationEvent>> getEvents(BackendClient &backend, QString reportId)
{
    RestQuery query(u"question_moderation_events"_s);
    // Ordering by created_at is requested from the service, so events arrive in time order.
    query.select().eq(u"report_id"_s, reportId).order(u"created_at"_s);
    const QJsonArray rows = co_await backend.select(std::move(query));
    QList<QuestionModerationEvent> events;
    // One event is built per row, so the size is known in advance.
    events.reserve(rows.size());
    for (const QJsonValue &row : rows)
        events.append(QuestionReportRows::eventFromRow(row.toObject()));
    co_return events;
}

QCoro::Task<> review(BackendClient &backend, ReviewDecision decision, QString note, QString reportId)
{
    QJsonObject parameters;
    parameters.insert(u"p_report_id"_s, reportId);
    // The decision travels as its key, and the note is trimmed.
    parameters.insert(u"p_decision"_s, reviewDecisionKey(decision));
    parameters.insert(u"p_note"_s, note.trimmed());
    co_await backend.rpc(u"review_question_report"_s, parameters);
}

QCoro::Task<bool> isOwnDecisionStored(BackendClient &backend, QString reportId, ReviewDecision decision,
                                      QString reviewedAtBefore)
{
    const std::optional<AuthUser> user = backend.currentUser();
    // Without a signed-in user no stored decision can be attributed to anyone, so the answer is
    // false rather than an error.
    if (!user || user->id.isEmpty())
        co_return false;
    RestQuery query(u"question_reports"_s);
    query.select(u"status,reviewer_id,reviewed_at"_s).eq(u"id"_s, reportId);
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
    // A report goes out of a reviewer's sight with the rights to review it (a suspension, a change of subjects): its
    // decision may be stored all the same.
    if (!row)
        throw RowOutOfSight();
    using LenientJson::text;
    // All three must hold: the status matches the decision, this user is the reviewer, and
    // reviewed_at differs from the value the caller saw before. An unchanged reviewed_at means the
    // stored decision is not a newer one.
    const bool decided = text(row->value(u"status")) == reviewDecisionStatus(decision);
    const bool byMe = text(row->value(u"reviewer_id")) == user->id;
    const bool sinceThen = text(row->value(u"reviewed_at")) != reviewedAtBefore;
    co_return decided && byMe && sinceThen;
}

QCoro::Task<> sendReviewerMessage(BackendClient &backend, QString note, QString reportId, QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_report_id"_s, reportId);
    parameters.insert(u"p_note"_s, note.trimmed());
    // A request id from the caller lets a retried send reuse it; an empty one gets a new UUID
    // without braces.
    parameters.insert(u"p_request_id"_s,
                      requestId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : requestId);
    // rpcOrReadBack gets the name of the matching lookup function along with the send.
    co_await RepeatableWrite::rpcOrReadBack(backend, u"send_question_review_message"_s, std::move(parameters),
                                            u"find_my_question_review_message"_s);
}

QCoro::Task<bool> canSelfOverride(BackendClient &backend, QString reportId)
{
    QJsonObject parameters;
    parameters.insert(u"p_report_id"_s, reportId);
    const QJsonValue answer = co_await backend.rpc(u"can_self_override_question_report"_s, parameters);
    // Only a JSON true counts; null, strings and numbers all give false.
    co_return answer.isBool() && answer.toBool();
}

QCoro::Task<> selfOverride(BackendClient &backend, QString reason, QString reportId)
{
    QJsonObject parameters;
    parameters.insert(u"p_report_id"_s, reportId);
    parameters.insert(u"p_reason"_s, reason.trimmed());
    co_await backend.rpc(u"self_override_question_report"_s, parameters);
}

QCoro::Task<bool> isMyAccountSuspended(BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user || user->id.isEmpty())
        co_return false;
    RestQuery query(u"profiles"_s);
    query.select(u"status"_s).eq(u"id"_s, user->id);
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
    // A missing profile row counts as not suspended. Only the exact status text suspended gives
    // true.
    co_return row && row->value(u"status").toString() == u"suspended";
}

} // namespace run
} // namespace

QCoro::Task<> QuestionModerationRepository::reportQuestion(QString questionId, QString reason, QString details,
                                                           QString reportId)
{
    // The arguments are moved into the coroutine, which owns its own values from here on.
    return run::reportQuestion(m_backend, std::move(questionId), std::move(reason), std::move(details),
                               std::move(reportId));
}

QCoro::Task<bool> QuestionModerationRepository::isOwnReportStored(QString reportId)
{
    return run::isOwnReportStored(m_backend, std::move(reportId));
}

QCoro::Task<std::optional<QString>> QuestionModerationRepository::ownReportStatus(QString reportId)
{
    return run::ownReportStatus(m_backend, std::move(reportId));
}

QCoro::Task<QList<QuestionReport>> QuestionModerationRepository::getReviewQueue()
{
    return run::getReviewQueue(m_backend);
}

QCoro::Task<QList<QuestionModerationEvent>> QuestionModerationRepository::getEvents(QString reportId)
{
    return run::getEvents(m_backend, std::move(reportId));
}

QCoro::Task<> QuestionModerationRepository::review(ReviewDecision decision, QString note, QString reportId)
{
    return run::review(m_backend, std::move(decision), std::move(note), std::move(reportId));
}

QCoro::Task<bool> QuestionModerationRepository::isOwnDecisionStored(QString reportId, ReviewDecision decision,
                                                                    QString reviewedAtBefore)
{
    return run::isOwnDecisionStored(m_backend, std::move(reportId), decision, std::move(reviewedAtBefore));
}

QCoro::Task<> QuestionModerationRepository::sendReviewerMessage(QString note, QString reportId, QString requestId)
{
    return run::sendReviewerMessage(m_backend, std::move(note), std::move(reportId), std::move(requestId));
}

QCoro::Task<bool> QuestionModerationRepository::canSelfOverride(QString reportId)
{
    return run::canSelfOverride(m_backend, std::move(reportId));
}

QCoro::Task<> QuestionModerationRepository::selfOverride(QString reason, QString reportId)
{
    return run::selfOverride(m_backend, std::move(reason), std::move(reportId));
}

QCoro::Task<bool> QuestionModerationRepository::isMyAccountSuspended()
{
    return run::isMyAccountSuspended(m_backend);
}
