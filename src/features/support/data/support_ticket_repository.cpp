/*
 * Gives the support page its ticket calls. Each public method only forwards to a free coroutine in
 * run that holds the BackendClient reference, never this object, so the page may delete the
 * repository while a request is out. Writes carry a request id, made fresh when the caller passes
 * an empty one, and go through RepeatableWrite. A created or recovered ticket is then passed to
 * tellStaff, which claims the staff notice, calls the notification function, and releases the
 * claim if that call fails. tellStaff catches the std::exceptions of all three of its backend
 * calls, so a ticket that exists is still reported as created.
 */
#include "features/support/data/support_ticket_repository.h"

#include "features/support/data/support_ticket_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/json/lenient_json.h"

#include <build_settings.h>

#include <QJsonObject>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Empty means the caller keeps no id of its own, so each call then gets a new one; a caller that
// passes the same id again sends that same id each time.
QString requestIdOr(const QString &requestId)
{
    return requestId.isEmpty() ? RepeatableWrite::newRequestId() : requestId;
}

} // namespace

// Only the reference is stored; the run coroutines take the backend directly so they do not depend
// on this object.
SupportTicketRepository::SupportTicketRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

// Takes the ticket number by value, because the coroutine outlives the caller's arguments.
QCoro::Task<> tellStaff(BackendClient &backend, QString ticketNumber)
{
    QJsonObject number;
    number.insert(u"p_ticket_number"_s, ticketNumber);
    try {
        // One session at a time tells the staff, and none tells them twice.
        const QJsonValue claimed = co_await backend.rpc(u"claim_my_support_ticket_staff_notice"_s, number);
        // Any answer other than a JSON true, including null, means this session does not hold the
        // claim, so it says nothing.
        if (!claimed.toBool())
            co_return;
    } catch (const std::exception &) {
        co_return; // a later read finds the ticket untold
    }
    bool told = false;
    try {
        QJsonObject body;
        body.insert(u"ticket_number"_s, ticketNumber);
        co_await backend.invokeFunction(u"support-ticket-created"_s, std::move(body));
        told = true;
    } catch (const std::exception &) {
        // The staff also see the ticket in their notifications and desk; the user must not send it twice.
    }
    // After a failed notification the claim is handed back so that a later attempt can make it; if
    // that release fails too, nothing more is done here.
    if (told)
        co_return;
    try {
        co_await backend.rpc(u"release_my_support_ticket_staff_notice"_s, number);
    } catch (const std::exception &) {
        // The claim lapses by itself.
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
    // Only the text is trimmed; the ids are sent as given.
    parameters.insert(u"p_message"_s, message.trimmed());
    parameters.insert(u"p_request_id"_s, requestIdOr(requestId));
    co_await RepeatableWrite::rpc(backend, u"add_my_support_message"_s, std::move(parameters));
}

QCoro::Task<SupportTicketCreation> createTicket(BackendClient &backend, QString subject, QString category,
                                                QString message, QString requestId)
{
    QJsonObject parameters;
    // The product key, version and platform come from the build settings, not from the caller.
    parameters.insert(u"p_product_key"_s, QString::fromUtf8(BuildSettings::supportProductKey));
    parameters.insert(u"p_subject"_s, subject.trimmed());
    parameters.insert(u"p_category"_s, category.trimmed());
    parameters.insert(u"p_message"_s, message.trimmed());
    parameters.insert(u"p_app_version"_s, QString::fromUtf8(BuildSettings::supportVersionText));
    parameters.insert(u"p_platform_info"_s, QString::fromUtf8(BuildSettings::supportPlatformText));
    parameters.insert(u"p_request_id"_s, requestIdOr(requestId));
    // Until this await returns, a failure propagates to the caller, who can look the ticket up by
    // the same request id through findTicketByRequestId.
    const QJsonValue result
        = co_await RepeatableWrite::rpc(backend, u"create_my_support_ticket"_s, std::move(parameters));

    // The ticket exists from here on: nothing below may turn the outcome into a failure.
    SupportTicketCreation created{SupportTicketRows::ticketNumberFromCreation(result),
                                  SupportTicketRows::ticketStatusFromCreation(result)};
    // A creation answer without a number gives no notice, yet the creation is still returned.
    if (!created.ticketNumber.isEmpty())
        co_await tellStaff(backend, created.ticketNumber);
    co_return created;
}

// Runs the full creation, including the staff notice, and keeps only the ticket number.
QCoro::Task<QString> createZelvoraTicket(BackendClient &backend, QString subject, QString category, QString message,
                                         QString requestId)
{
    const SupportTicketCreation created = co_await createTicket(backend, std::move(subject), std::move(category),
                                                                std::move(message), std::move(requestId));
    co_return created.ticketNumber;
}

QCoro::Task<std::optional<SupportTicketCreation>> findTicketByRequestId(BackendClient &backend, QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_request_id"_s, requestId);
    const QJsonValue result = co_await backend.rpc(u"find_my_support_ticket_of_request"_s, std::move(parameters));
    const QJsonObject found = result.toObject();
    // An empty number, whether from a missing field or a non-object result, means no ticket was
    // made under this request id.
    const QString ticketNumber = LenientJson::text(found.value(u"ticket_number"));
    if (ticketNumber.isEmpty())
        co_return std::nullopt;
    // Found after every answer to its creation was lost: the staff may not have been told of it yet.
    co_await tellStaff(backend, ticketNumber);
    co_return SupportTicketCreation{ticketNumber, LenientJson::text(found.value(u"status"))};
}

} // namespace run
} // namespace

// Each member returns the run coroutine's task directly, passing m_backend and moved arguments;
// the member itself holds no coroutine state.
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

QCoro::Task<SupportTicketCreation> SupportTicketRepository::createTicket(QString subject, QString category,
                                                                         QString message, QString requestId)
{
    return run::createTicket(m_backend, std::move(subject), std::move(category), std::move(message),
                             std::move(requestId));
}

QCoro::Task<std::optional<SupportTicketCreation>> SupportTicketRepository::findTicketByRequestId(QString requestId)
{
    return run::findTicketByRequestId(m_backend, std::move(requestId));
}

// Lets the page try the notice again itself; the claim keeps any session from sending it twice.
QCoro::Task<> SupportTicketRepository::tellStaffOfTicket(QString ticketNumber)
{
    return run::tellStaff(m_backend, std::move(ticketNumber));
}
