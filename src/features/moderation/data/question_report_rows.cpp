/*
 * Converts backend rows into QuestionReport and QuestionModerationEvent values field by field.
 * Each text is read through LenientJson::text, so a bad value takes its default instead of failing
 * the whole row.
 */
#include "features/moderation/data/question_report_rows.h"

#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QJsonObject> snapshotFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace

namespace QuestionReportRows {

QuestionReport reportFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    QuestionReport report;
    report.id = text(row.value(u"id"));
    report.ownerId = text(row.value(u"owner_id"));
    report.reason = text(row.value(u"reason"));
    report.details = text(row.value(u"details"));
    // A row without a status reads as reported, the same as the struct's default, so isOpen counts
    // it as open.
    report.status = text(row.value(u"status"), u"reported"_s);
    report.stage = text(row.value(u"stage"));
    report.grade = text(row.value(u"grade"));
    report.period = text(row.value(u"period"));
    report.subject = text(row.value(u"subject"));
    // The reported snapshot is never optional: a missing one becomes an empty object, and
    // questionText then reads empty.
    report.originalSnapshot = snapshotFrom(row.value(u"original_snapshot")).value_or(QJsonObject());
    // The proposal stays optional. nullopt means there is no correction, which
    // canApproveCorrection checks.
    report.proposedSnapshot = snapshotFrom(row.value(u"proposed_snapshot"));
    report.reviewedAt = text(row.value(u"reviewed_at"));
    return report;
}

QuestionModerationEvent eventFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    QuestionModerationEvent event;
    event.action = text(row.value(u"action"));
    event.note = text(row.value(u"note"));
    event.clientRequestId = text(row.value(u"client_request_id"));
    // An unreadable time leaves createdAt empty, and formatReviewDate then shows nothing for it.
    const std::optional<QDateTime> time = dateTime(row.value(u"created_at"));
    if (time)
        event.createdAt = time->toLocalTime();
    return event;
}

} // namespace QuestionReportRows
