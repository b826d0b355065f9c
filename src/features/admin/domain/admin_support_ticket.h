#pragma once

#include <QList>
#include <QString>

#include <utility>

// One support ticket as the support desk lists it; every field as the backend gave it.
struct AdminSupportTicket {
    QString id;
    QString ticketNumber;
    QString requesterEmail;
    QString requesterName;
    QString subject;
    QString priority;
    QString status;
    QString appVersion;
    friend bool operator==(const AdminSupportTicket &, const AdminSupportTicket &) = default;
};

// One message of a ticket's conversation.
struct AdminSupportMessage {
    QString direction;
    QString senderType;
    QString senderEmail;
    QString body;
    QString clientRequestId; // of the signed-in administrator's own reply (empty when none)
    friend bool operator==(const AdminSupportMessage &, const AdminSupportMessage &) = default;
};

namespace AdminSupport {

inline constexpr int listLimit = 100;
inline constexpr int replyMaxLength = 12000;

// Value and label, in selector order.
const QList<std::pair<QString, QString>> &statuses();
const QList<std::pair<QString, QString>> &priorities();
QString statusLabel(const QString &status);
QString priorityLabel(const QString &priority);

// "الدعم الفني" for the staff's messages, else the sender's e-mail or "المستخدم".
QString authorLabel(const AdminSupportMessage &message);
// The card's second line under the subject: name " • " e-mail, or the e-mail alone without a name.
QString cardRequesterLine(const AdminSupportTicket &ticket);
// The dialog's requester line: the name or "مستخدم", " • " and the e-mail.
QString dialogRequesterLine(const AdminSupportTicket &ticket);

} // namespace AdminSupport
