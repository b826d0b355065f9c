/*
 * Turns backend JSON results into ticket and message records. ticketsFromResult and
 * messagesFromResult each pass the result through strictList with the matching row reader. The two
 * creation readers take the number and status from the first entry of a creation's answer, and
 * never throw.
 */
#include "features/support/data/support_ticket_rows.h"

#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty list when the result is not an array. Otherwise it reads every entry in order,
// and the first entry that is not an object throws RowFormatError labelled with `what`. So [{...},
// 5] fails as a whole instead of giving one record.
template <typename Record>
QList<Record> strictList(const QJsonValue &result, Record (*read)(const QJsonObject &), const QString &what)
{
    QList<Record> records;
    if (!result.isArray())
        return records;
    const QJsonArray entries = result.toArray();
    // One record is made per entry, so the array's size is the final size.
    records.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            throw RowFormatError(what, u"an entry of the list is not a record"_s);
        records.append(read(entry.toObject()));
    }
    return records;
}

} // namespace

namespace SupportTicketRows {

SupportTicket ticketFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    SupportTicket ticket;
    ticket.id = text(row.value(u"id"));
    ticket.ticketNumber = text(row.value(u"ticket_number"));
    ticket.productNameAr = text(row.value(u"product_name_ar"));
    ticket.subject = text(row.value(u"subject"));
    ticket.category = text(row.value(u"category"));
    ticket.status = text(row.value(u"status"));
    ticket.lastMessageAt = dateTime(row.value(u"last_message_at"));
    ticket.clientRequestId = text(row.value(u"client_request_id"));
    // A missing, null or non-boolean staff_notice_due reads false, so such a ticket starts no
    // telling of the staff.
    ticket.staffNoticeDue = row.value(u"staff_notice_due").toBool();
    return ticket;
}

SupportTicketMessage messageFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    SupportTicketMessage message;
    message.direction = text(row.value(u"direction"));
    message.body = text(row.value(u"body"));
    message.createdAt = dateTime(row.value(u"created_at"));
    message.clientRequestId = text(row.value(u"client_request_id"));
    return message;
}

QList<SupportTicket> ticketsFromResult(const QJsonValue &result)
{
    return strictList(result, &ticketFromRow, u"support_tickets"_s);
}

QList<SupportTicketMessage> messagesFromResult(const QJsonValue &result)
{
    return strictList(result, &messageFromRow, u"support_ticket_messages"_s);
}

QString ticketNumberFromCreation(const QJsonValue &result)
{
    // A non-array or empty result gives empty text. A first entry that is not an object reads as
    // an empty object, so its missing key also gives empty text instead of throwing.
    if (!result.isArray() || result.toArray().isEmpty())
        return {};
    return LenientJson::text(result.toArray().first().toObject().value(u"ticket_number"));
}

QString ticketStatusFromCreation(const QJsonValue &result)
{
    if (!result.isArray() || result.toArray().isEmpty())
        return {};
    // Same guard as the number: any shape other than a non-empty array reads as empty status.
    return LenientJson::text(result.toArray().first().toObject().value(u"status"));
}

} // namespace SupportTicketRows
