#pragma once

#include "features/admin/domain/admin_support_ticket.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class BackendClient;

// The support desk: this product's tickets, a ticket's messages and its update with a reply.
class AdminSupportRepository
{
public:
    explicit AdminSupportRepository(BackendClient &backend);

    BackendClient &backend() const { return m_backend; }

    // At most 100 tickets; search as given (the section trims it). Failures reach the caller.
    QCoro::Task<QList<AdminSupportTicket>> listTickets(QString search, QString status);
    QCoro::Task<QList<AdminSupportMessage>> listMessages(QString ticketId);
    // Status, priority and the reply (trimmed; none when blank). The requester's mail about a reply is asked for
    // afterwards and its failure ignored; a failure of the update reaches the caller.
    // The backend carries a request id out once and answers its repeat with the first call's result, so the call is
    // sent again when its answer was lost, and when every answer was, the backend's record of the id tells
    // (RepeatableWrite::OutcomeUnknown when that read fails too). A blank id takes a new one. replyRequestId names
    // the reply alone: a reply already stored under it is not added again, while the status and priority are set.
    QCoro::Task<> updateTicket(QString ticketId, QString status, QString priority, QString reply,
                               QString requestId = {}, QString replyRequestId = {});

private:
    BackendClient &m_backend;
};
