#pragma once

#include "features/notifications/domain/user_notification_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class BackendClient;

// The signed-in user's personal notifications. No query names the user: the table's row rules return only the
// caller's own rows. Failures reach the caller as the backend client's errors.
class UserNotificationsRepository
{
public:
    explicit UserNotificationsRepository(BackendClient &backend);

    // The 200 newest, rows without a time last.
    QCoro::Task<QList<UserNotificationItem>> getNotifications();
    // Between 0 and 100; 100 stands for 100 or more.
    QCoro::Task<int> getUnreadCount();
    QCoro::Task<> markRead(QString notificationId);
    QCoro::Task<> markAllRead();

private:
    BackendClient &m_backend;
};
