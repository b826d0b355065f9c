#pragma once

#include "features/support/domain/support_ticket.h"
#include "features/support/domain/support_ticket_message.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class BackendClient;

// A ticket as a creation made it or found it: its number (empty when the backend named none) and its status now (a
// repeat finds what its first send made, which may have been closed since).
struct SupportTicketCreation {
    QString ticketNumber;
    QString status;
};

// The signed-in user's own support tickets, reached only through procedures that check the caller. Failures reach
// the caller as the backend client's errors (RowFormatError for a list entry that is not a record).
class SupportTicketRepository
{
public:
    explicit SupportTicketRepository(BackendClient &backend);

    BackendClient &backend() const { return m_backend; }

    QCoro::Task<QList<SupportTicket>> listMyTickets();
    QCoro::Task<QList<SupportTicketMessage>> listMessages(QString ticketId);
    // requestId (QUuid text; a new one when empty) names this reply: the backend keeps one message per id, so the
    // call is repeated when the connection fails before the answer arrives.
    QCoro::Task<> addMessage(QString ticketId, QString message, QString requestId = {});
    // Creates a ticket of this program's product and returns its number (empty when the backend named none). The
    // backend makes one ticket per requestId (QUuid text; a new one when empty) and answers a repeat with that ticket,
    // so a connection that fails before the answer arrives is followed by the same call again. Once the ticket exists,
    // telling the staff is best effort: a failure of that call is not reported.
    QCoro::Task<QString> createZelvoraTicket(QString subject, QString category, QString message,
                                             QString requestId = {});
    // As createZelvoraTicket, with the status of the ticket answered.
    QCoro::Task<SupportTicketCreation> createTicket(QString subject, QString category, QString message,
                                                    QString requestId);
    // The caller's ticket made with this request id, or nothing when no creation with it reached the backend. The
    // staff are told of a ticket found here as a confirmed creation tells them.
    QCoro::Task<std::optional<SupportTicketCreation>> findTicketByRequestId(QString requestId);
    // Tells the staff of the caller's ticket unless they were told, are being told by another session, or know it
    // already: the backend gives the telling to one session, which calls support-ticket-created and, should that
    // fail, gives it back for a later read. Nothing is thrown.
    QCoro::Task<> tellStaffOfTicket(QString ticketNumber);

private:
    BackendClient &m_backend;
};
