#pragma once

#include "features/support/domain/support_ticket.h"
#include "features/support/domain/support_ticket_message.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class BackendClient;

// The signed-in user's own support tickets, reached only through procedures that check the caller. Failures reach
// the caller as the backend client's errors (RowFormatError for a list entry that is not a record).
class SupportTicketRepository
{
public:
    explicit SupportTicketRepository(BackendClient &backend);

    QCoro::Task<QList<SupportTicket>> listMyTickets();
    QCoro::Task<QList<SupportTicketMessage>> listMessages(QString ticketId);
    QCoro::Task<> addMessage(QString ticketId, QString message);
    // Creates a ticket of this program's product and returns its number (empty when the backend named none). Once
    // the ticket exists, telling the staff is best effort: a failure of that call is not reported.
    QCoro::Task<QString> createZelvoraTicket(QString subject, QString category, QString message);

private:
    static QCoro::Task<> tellStaff(BackendClient &backend, QString ticketNumber);

    BackendClient &m_backend;
};
