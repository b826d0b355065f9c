/*
 * Turns backend notification rows into personal and administrators' notification items, one field
 * per column, with LenientJson deciding how a missing or mistyped value reads.
 */
#include "features/notifications/data/notification_rows.h"

#include "platform/json/lenient_json.h"

namespace {

// Parses the column as a time and converts it to local time, so every item's createdAt is local. A
// value that does not parse gives none.
std::optional<QDateTime> localTime(const QJsonValue &value)
{
    const std::optional<QDateTime> time = LenientJson::dateTime(value);
    if (!time)
        return std::nullopt;
    return time->toLocalTime();
}

} // namespace

namespace NotificationRows {

UserNotificationItem userNotificationFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    UserNotificationItem item;
    item.id = text(row.value(u"id"));
    item.notificationType = text(row.value(u"notification_type"));
    item.title = text(row.value(u"title"));
    item.message = text(row.value(u"message"));
    item.relatedQuestionId = text(row.value(u"related_question_id"));
    item.relatedReportId = text(row.value(u"related_report_id"));
    // Only an exact true marks the item read; a missing column or any other value leaves it
    // unread.
    item.isRead = exactTrue(row.value(u"is_read"));
    item.createdAt = localTime(row.value(u"created_at"));
    return item;
}

AdminNotificationItem adminNotificationFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminNotificationItem item;
    item.id = text(row.value(u"id"));
    item.notificationType = text(row.value(u"notification_type"));
    item.title = text(row.value(u"title"));
    item.message = text(row.value(u"message"));
    item.relatedEntityType = text(row.value(u"related_entity_type"));
    item.relatedEntityId = text(row.value(u"related_entity_id"));
    item.isRead = exactTrue(row.value(u"is_read"));
    item.createdAt = localTime(row.value(u"created_at"));
    return item;
}

} // namespace NotificationRows
