#include "features/notifications/data/user_notifications_repository.h"

#include "features/notifications/data/notification_rows.h"
#include "platform/backend/backend_client.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

UserNotificationsRepository::UserNotificationsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<QList<UserNotificationItem>> UserNotificationsRepository::getNotifications()
{
    RestQuery query(u"user_notifications"_s);
    query.select().order(u"created_at"_s).limit(200);
    const QJsonArray rows = co_await m_backend.select(std::move(query));

    QList<UserNotificationItem> items;
    items.reserve(rows.size());
    for (const QJsonValue &row : rows)
        items.append(NotificationRows::userNotificationFromRow(row.toObject()));
    co_return items;
}

QCoro::Task<int> UserNotificationsRepository::getUnreadCount()
{
    RestQuery query(u"user_notifications"_s);
    query.select(u"id"_s).eq(u"is_read"_s, false).limit(100);
    const QJsonArray rows = co_await m_backend.select(std::move(query));
    co_return int(rows.size());
}

QCoro::Task<> UserNotificationsRepository::markRead(QString notificationId)
{
    QJsonObject parameters;
    parameters.insert(u"p_notification_id"_s, notificationId);
    co_await m_backend.rpc(u"mark_user_notification_read"_s, std::move(parameters));
}

QCoro::Task<> UserNotificationsRepository::markAllRead()
{
    co_await m_backend.rpc(u"mark_all_user_notifications_read"_s);
}
