#pragma once

#include "features/notifications/domain/admin_notification_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

class BackendClient;

// The administrators' notifications, reached only through remote procedures. Failures reach the caller as the
// backend client's errors.
class AdminNotificationsRepository
{
public:
    explicit AdminNotificationsRepository(BackendClient &backend);

    QCoro::Task<QList<AdminNotificationItem>> getNotifications();
    QCoro::Task<int> getUnreadCount();
    QCoro::Task<> markRead(QString notificationId);
    QCoro::Task<> markAllRead();

    // The count procedure's raw JSON answer read as a whole decimal number: 7 and "7" give 7; null, 3.0, records,
    // lists and anything unreadable give 0.
    static int unreadCountFromJson(const QByteArray &json);

private:
    BackendClient &m_backend;
};
