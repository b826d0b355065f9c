#include "features/support/data/support_ticket_repository.h"

#include "features/support/data/support_ticket_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"

#include <build_settings.h>

#include <QJsonObject>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QString requestIdOr(const QString &requestId)
{
    return requestId.isEmpty() ? RepeatableWrite::newRequestId() : requestId;
}

} // namespace

SupportTicketRepository::SupportTicketRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<> tellStaff(BackendClient &backend, QString ticketNumber)
{
    QJsonObject body;
    body.insert(u"ticket_number"_s, ticketNumber);
    try {
        co_await backend.invokeFunction(u"support-ticket-created"_s, std::move(body));
    } catch (const std::exception &) {
        // The staff also see the ticket in their notifications and desk; the user must not send it twice.
    }
}

QCoro::Task<QList<SupportTicket>> listMyTickets(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"list_my_support_tickets"_s);
    co_return SupportTicketRows::ticketsFromResult(result);
}

QCoro::Task<QList<SupportTicketMessage>> listMessages(BackendClient &backend, QString ticketId)
{
    QJsonObject parameters;
    parameters.insert(u"p_ticket_id"_s, ticketId);
    const QJsonValue result = co_await backend.rpc(u"get_my_support_ticket_messages"_s, std::move(parameters));
    co_return SupportTicketRows::messagesFromResult(result);
}

QCoro::Task<> addMessage(BackendClient &backend, QString ticketId, QString message, QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_ticket_id"_s, ticketId);
    parameters.insert(u"p_message"_s, message.trimmed());
    parameters.insert(u"p_request_id"_s, requestIdOr(requestId));
    co_await RepeatableWrite::rpc(backend, u"add_my_support_message"_s, std::move(parameters));
}

QCoro::Task<QString> createZelvoraTicket(BackendClient &backend, QString subject, QString category, QString message,
                                         QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_product_key"_s, QString::fromUtf8(BuildSettings::supportProductKey));
    parameters.insert(u"p_subject"_s, subject.trimmed());
    parameters.insert(u"p_category"_s, category.trimmed());
    parameters.insert(u"p_message"_s, message.trimmed());
    parameters.insert(u"p_app_version"_s, QString::fromUtf8(BuildSettings::supportVersionText));
    parameters.insert(u"p_platform_info"_s, QString::fromUtf8(BuildSettings::supportPlatformText));
    parameters.insert(u"p_request_id"_s, requestIdOr(requestId));
    const QJsonValue result
        = co_await RepeatableWrite::rpc(backend, u"create_my_support_ticket"_s, std::move(parameters));

    // The ticket exists from here on: nothing below may turn the outcome into a failure.
    const QString ticketNumber = SupportTicketRows::ticketNumberFromCreation(result);
    if (!ticketNumber.isEmpty())
        co_await tellStaff(backend, ticketNumber);
    co_return ticketNumber;
}

QCoro::Task<std::optional<QString>> findTicketByRequestId(BackendClient &backend, QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_request_id"_s, requestId);
    const QJsonValue result = co_await backend.rpc(u"find_my_support_ticket_by_request"_s, std::move(parameters));
    if (!result.isString() || result.toString().isEmpty())
        co_return std::nullopt;
    // Found after every answer to its creation was lost: the staff have not been told of it yet. The backend mails
    // them once per ticket, however often this is asked.
    const QString ticketNumber = result.toString();
    co_await tellStaff(backend, ticketNumber);
    co_return ticketNumber;
}

} // namespace run
} // namespace

QCoro::Task<QList<SupportTicket>> SupportTicketRepository::listMyTickets()
{
    return run::listMyTickets(m_backend);
}

QCoro::Task<QList<SupportTicketMessage>> SupportTicketRepository::listMessages(QString ticketId)
{
    return run::listMessages(m_backend, std::move(ticketId));
}

QCoro::Task<> SupportTicketRepository::addMessage(QString ticketId, QString message, QString requestId)
{
    return run::addMessage(m_backend, std::move(ticketId), std::move(message), std::move(requestId));
}

QCoro::Task<QString> SupportTicketRepository::createZelvoraTicket(QString subject, QString category, QString message,
                                                                  QString requestId)
{
    return run::createZelvoraTicket(m_backend, std::move(subject), std::move(category), std::move(message),
                                    std::move(requestId));
}

QCoro::Task<std::optional<QString>> SupportTicketRepository::findTicketByRequestId(QString requestId)
{
    return run::findTicketByRequestId(m_backend, std::move(requestId));
}
