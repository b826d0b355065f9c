/*
 * Reads the signed-in user's notifications with REST selects on the user_notifications table and
 * marks them through remote procedures. Each public method hands only the backend reference to a
 * coroutine in run, so the request does not depend on this object. Rows become items through
 * NotificationRows. Unlike the administrators' list, rows with an empty id are kept.
 */
#include "features/notifications/data/user_notifications_repository.h"

#include "features/notifications/data/notification_rows.h"
#include "platform/backend/backend_client.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

UserNotificationsRepository::UserNotificationsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<UserNotificationItem>> getUserNotifications(BackendClient &backend)
{
    RestQuery query(u"user_notifications"_s);
    query.select().order(u"created_at"_s).limit(200);
    const QJsonArray rows = co_await backend.select(std::move(query));

    QList<UserNotificationItem> items;
    items.reserve(rows.size());
    for (const QJsonValue &row : rows)
        items.append(NotificationRows::userNotificationFromRow(row.toObject()));
    co_return items;
}

QCoro::Task<int> getUserUnreadCount(BackendClient &backend)
{
    RestQuery query(u"user_notifications"_s);
    // Only ids are fetched, at most 100 of them, so the count is capped: 150 unread rows give 100.
    query.select(u"id"_s).eq(u"is_read"_s, false).limit(100);
    const QJsonArray rows = co_await backend.select(std::move(query));
    co_return int(rows.size());
}

QCoro::Task<> markUserNotificationRead(BackendClient &backend, QString notificationId)
{
    QJsonObject parameters;
    parameters.insert(u"p_notification_id"_s, notificationId);
    co_await backend.rpc(u"mark_user_notification_read"_s, std::move(parameters));
}

QCoro::Task<> markAllUserNotificationsRead(BackendClient &backend)
{
    co_await backend.rpc(u"mark_all_user_notifications_read"_s);
}

} // namespace run
} // namespace

QCoro::Task<QList<UserNotificationItem>> UserNotificationsRepository::getNotifications()
{
    return run::getUserNotifications(m_backend);
}

QCoro::Task<int> UserNotificationsRepository::getUnreadCount()
{
    return run::getUserUnreadCount(m_backend);
}

QCoro::Task<> UserNotificationsRepository::markRead(QString notificationId)
{
    return run::markUserNotificationRead(m_backend, std::move(notificationId));
}

QCoro::Task<> UserNotificationsRepository::markAllRead()
{
    return run::markAllUserNotificationsRead(m_backend);
}
