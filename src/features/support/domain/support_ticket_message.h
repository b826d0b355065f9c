#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct SupportTicketMessage {
    QString direction;
    QString body;
    std::optional<QDateTime> createdAt;         // as the backend sent it; shown in local time
    QString clientRequestId;                    // of the user's own reply (empty when none)
    friend bool operator==(const SupportTicketMessage &, const SupportTicketMessage &) = default;

    // "outbound" is the staff's; any other direction, empty included, is the user's own.
    bool isFromSupport() const { return direction == u"outbound"; }
};
