/*
 * Reads and marks the administrators' notifications through named remote procedures on the backend
 * client. Each public method only forwards to a coroutine in run that holds the backend reference
 * and not this object. Rows become items through NotificationRows. The unread count is read from
 * the procedure's raw JSON answer by unreadCountFromJson.
 */
#include "features/notifications/data/admin_notifications_repository.h"

#include "features/notifications/data/notification_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/json/raw_json.h"
#include "platform/json/rpc_result.h"

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

AdminNotificationsRepository::AdminNotificationsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<AdminNotificationItem>> getNotifications(BackendClient &backend)
{
    QJsonObject parameters;
    // Asks for at most 200 notifications in one call.
    parameters.insert(u"p_limit"_s, 200);
    const QJsonValue result = co_await backend.rpc(u"list_my_admin_notifications"_s, std::move(parameters));

    QList<AdminNotificationItem> items;
    const QList<QJsonObject> rows = RpcResult::records(result, {});
    for (const QJsonObject &row : rows) {
        AdminNotificationItem item = NotificationRows::adminNotificationFromRow(row);
        // Rows with an empty or missing id are dropped, because marking and opening find items by
        // id.
        if (!item.id.isEmpty())
            items.append(std::move(item));
    }
    co_return items;
}

QCoro::Task<int> getUnreadCount(BackendClient &backend)
{
    // The raw bytes are kept so that unreadCountFromJson can decide how the answer is read,
    // accepting a number or a quoted number.
    const QByteArray json = co_await backend.rpcRaw(u"get_my_admin_notification_unread_count"_s);
    co_return AdminNotificationsRepository::unreadCountFromJson(json);
}

QCoro::Task<> markRead(BackendClient &backend, QString notificationId)
{
    QJsonObject parameters;
    parameters.insert(u"p_notification_id"_s, notificationId);
    co_await backend.rpc(u"mark_admin_notification_read"_s, std::move(parameters));
}

QCoro::Task<> markAllRead(BackendClient &backend)
{
    co_await backend.rpc(u"mark_all_admin_notifications_read"_s);
}

} // namespace run
} // namespace

QCoro::Task<QList<AdminNotificationItem>> AdminNotificationsRepository::getNotifications()
{
    return run::getNotifications(m_backend);
}

QCoro::Task<int> AdminNotificationsRepository::getUnreadCount()
{
    return run::getUnreadCount(m_backend);
}

QCoro::Task<> AdminNotificationsRepository::markRead(QString notificationId)
{
    return run::markRead(m_backend, std::move(notificationId));
}

QCoro::Task<> AdminNotificationsRepository::markAllRead()
{
    return run::markAllRead(m_backend);
}

int AdminNotificationsRepository::unreadCountFromJson(const QByteArray &json)
{
    const std::optional<qint64> count = RawJson::wholeNumberFromJson(json, RawJson::Blanks::Refused);
    // A count outside int's range counts as unreadable and gives 0 rather than being truncated, so
    // 5000000000 gives 0. A negative count inside the range is returned as it is.
    if (!count || *count < std::numeric_limits<int>::min() || *count > std::numeric_limits<int>::max())
        return 0;
    return int(*count);
}
