/*
 * Holds one personal notification read from a row. copyWith returns the same notification with
 * only its read flag replaced, which is how a mark is applied locally.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct UserNotificationItem {
    QString id;
    QString notificationType;
    QString title;
    QString message;
    QString relatedQuestionId;
    QString relatedReportId;
    bool isRead = false;
    std::optional<QDateTime> createdAt;     // local time
    friend bool operator==(const UserNotificationItem &, const UserNotificationItem &) = default;

    UserNotificationItem copyWith(bool read) const
    {
        UserNotificationItem copy = *this;
        copy.isRead = read;
        return copy;
    }
};
