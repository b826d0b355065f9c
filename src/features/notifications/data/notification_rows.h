#pragma once

#include "features/notifications/domain/admin_notification_item.h"
#include "features/notifications/domain/user_notification_item.h"

#include <QJsonObject>

// Notification rows are read leniently: missing texts are empty, a notification is read only when is_read is
// exactly true, and a time that does not parse is none.
namespace NotificationRows {
UserNotificationItem userNotificationFromRow(const QJsonObject &row);
AdminNotificationItem adminNotificationFromRow(const QJsonObject &row);
}
