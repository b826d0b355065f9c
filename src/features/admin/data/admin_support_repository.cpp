/*
 * Runs the support desk's procedures: listing this build's tickets, reading one ticket's messages,
 * and updating a ticket together with an optional reply. The update goes through RepeatableWrite
 * under a request id. Only after it succeeds, and only when there is a reply, is a separate
 * function asked to mail the requester; that request's failure is swallowed. Each public method
 * passes its arguments to a free coroutine that holds only the backend reference.
 */
#include "features/admin/data/admin_support_repository.h"

#include "build_settings.h"
#include "features/admin/data/admin_config_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"

#include <exception>

using namespace Qt::StringLiterals;

AdminSupportRepository::AdminSupportRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<AdminSupportTicket>> listTickets(BackendClient &backend, QString search, QString status)
{
    QJsonObject parameters;
    parameters.insert(u"p_status"_s, status);
    // The build's product key narrows the list to this product's tickets.
    parameters.insert(u"p_product_key"_s, QString::fromUtf8(BuildSettings::supportProductKey));
    parameters.insert(u"p_search"_s, search);
    parameters.insert(u"p_limit"_s, AdminSupport::listLimit);
    // The offset is always 0, so the list holds at most the first listLimit tickets.
    parameters.insert(u"p_offset"_s, 0);
    const QJsonValue result = co_await backend.rpc(u"admin_list_support_tickets"_s, std::move(parameters));
    co_return AdminConfigRows::ticketsFromResult(result);
}

QCoro::Task<QList<AdminSupportMessage>> listMessages(BackendClient &backend, QString ticketId)
{
    QJsonObject parameters;
    parameters.insert(u"p_ticket_id"_s, ticketId);
    const QJsonValue result = co_await backend.rpc(u"admin_get_support_ticket_messages"_s, std::move(parameters));
    co_return AdminConfigRows::messagesFromResult(result);
}

QCoro::Task<> updateTicket(BackendClient &backend, QString ticketId, QString status, QString priority, QString reply,
                           QString requestId, QString replyRequestId)
{
    // A blank request id takes a new one; a repeat must pass the first id to be carried out once.
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    const QString message = reply.trimmed();
    QJsonObject parameters;
    parameters.insert(u"p_ticket_id"_s, ticketId);
    parameters.insert(u"p_status"_s, status);
    parameters.insert(u"p_priority"_s, priority);
    // A blank or all-space reply is sent as null, so the update sets only the status and priority.
    QJsonValue messageValue(QJsonValue::Null);
    if (!message.isEmpty())
        messageValue = message;
    parameters.insert(u"p_message"_s, messageValue);
    parameters.insert(u"p_request_id"_s, requestId);
    // The reply's own request id is sent only when there is a reply and an id for it.
    if (!message.isEmpty() && !replyRequestId.isEmpty())
        parameters.insert(u"p_reply_request_id"_s, replyRequestId);
    co_await RepeatableWrite::rpcOrReadBack(backend, u"admin_update_support_ticket"_s, std::move(parameters));
    // Without a reply there is nothing to mail about.
    if (message.isEmpty())
        co_return;
    try {
        QJsonObject body;
        body.insert(u"ticket_id"_s, ticketId);
        body.insert(u"message"_s, message);
        // Reached only when the update did not throw, so no mail is asked for a reply that failed
        // to save.
        co_await backend.invokeFunction(u"zvr-support-ticket-reply"_s, std::move(body));
    } catch (const std::exception &) {
        // The reply is stored and shown to the requester; the mail about it is a courtesy.
    }
}

} // namespace run
} // namespace

QCoro::Task<QList<AdminSupportTicket>> AdminSupportRepository::listTickets(QString search, QString status)
{
    return run::listTickets(m_backend, std::move(search), std::move(status));
}

QCoro::Task<QList<AdminSupportMessage>> AdminSupportRepository::listMessages(QString ticketId)
{
    return run::listMessages(m_backend, std::move(ticketId));
}

QCoro::Task<> AdminSupportRepository::updateTicket(QString ticketId, QString status, QString priority, QString reply,
                                                   QString requestId, QString replyRequestId)
{
    return run::updateTicket(m_backend, std::move(ticketId), std::move(status), std::move(priority), std::move(reply),
                             std::move(requestId), std::move(replyRequestId));
}
