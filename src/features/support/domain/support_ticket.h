#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One of the signed-in user's support tickets. Categories: "technical", "account", "content", "suggestion",
// "other"; statuses: "open", "in_progress", "waiting_user", "resolved", "closed" (others read as open).
struct SupportTicket {
    QString id;
    QString ticketNumber;
    QString productNameAr;
    QString subject;
    QString category;
    QString status;
    std::optional<QDateTime> lastMessageAt;     // as the backend sent it; shown in local time
    // The request id the ticket was made under (empty when none), and whether the staff are still to be told of it.
    QString clientRequestId;
    bool staffNoticeDue = false;
    friend bool operator==(const SupportTicket &, const SupportTicket &) = default;

    bool isClosed() const { return status == u"closed"; }
};
