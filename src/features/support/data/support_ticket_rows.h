#pragma once

#include "features/support/domain/support_ticket.h"
#include "features/support/domain/support_ticket_message.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Ticket and message rows: texts leniently (missing or null read empty, nothing trimmed), times parsed leniently.
// The lists are strict: a result that is not a list is empty, but an entry that is not a record fails the whole
// read with RowFormatError, and no entry is dropped.
namespace SupportTicketRows {

SupportTicket ticketFromRow(const QJsonObject &row);
SupportTicketMessage messageFromRow(const QJsonObject &row);

QList<SupportTicket> ticketsFromResult(const QJsonValue &result);
QList<SupportTicketMessage> messagesFromResult(const QJsonValue &result);

// The new ticket's number from create_my_support_ticket: the first entry's ticket_number as text; empty when the
// result is not a list, is empty, or its first entry is not a record or carries none. Never throws: the ticket
// exists once the procedure has answered.
QString ticketNumberFromCreation(const QJsonValue &result);
// The ticket's status as create_my_support_ticket answered it, read as ticketNumberFromCreation reads the number.
QString ticketStatusFromCreation(const QJsonValue &result);

} // namespace SupportTicketRows
