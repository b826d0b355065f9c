#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct AdminNotificationItem {
    QString id;
    QString notificationType;
    QString title;
    QString message;
    QString relatedEntityType;
    QString relatedEntityId;
    bool isRead = false;
    std::optional<QDateTime> createdAt;     // local time
    friend bool operator==(const AdminNotificationItem &, const AdminNotificationItem &) = default;

    AdminNotificationItem copyWith(bool read) const
    {
        AdminNotificationItem copy = *this;
        copy.isRead = read;
        return copy;
    }

    // The key of the admin panel section this notification is about: "support", "reviewQueue" or "overview".
    QString targetAdminSectionKey() const;
};
