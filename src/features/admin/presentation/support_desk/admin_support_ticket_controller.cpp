#include "features/admin/presentation/support_desk/admin_support_ticket_controller.h"

#include "features/admin/presentation/shared/admin_writes.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

AdminSupportTicketController::AdminSupportTicketController(AdminSupportRepository repository, AdminSupportTicket ticket,
                                                           QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_creations(creationRequestsOf(m_repository.backend()))
    , m_ticket(std::move(ticket))
    , m_status(m_ticket.status)
    , m_priority(m_ticket.priority)
{
}

void AdminSupportTicketController::setStatus(QString status)
{
    if (status.isEmpty() || status == m_status)
        return;
    m_status = std::move(status);
    Q_EMIT changed();
}

void AdminSupportTicketController::setPriority(QString priority)
{
    if (priority.isEmpty() || priority == m_priority)
        return;
    m_priority = std::move(priority);
    Q_EMIT changed();
}

QCoro::Task<> AdminSupportTicketController::loadMessages(bool quiet)
{
    const FlowGuard guard(this, m_messageLoads.next());
    if (!quiet && !m_loadingMessages) {
        m_loadingMessages = true;
        Q_EMIT changed();
    }
    std::optional<QList<AdminSupportMessage>> messages;
    QString failure;
    try {
        messages = co_await m_repository.listMessages(m_ticket.id);
    } catch (const std::exception &error) {
        failure = backendFailureText(u"تعذر تحميل رسائل التذكرة"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (messages) {
        m_messages = std::move(*messages);
        m_messagesError.reset();
        // A reply on screen is known to be stored: the same text sent again is a new reply.
        QStringList shown;
        for (const AdminSupportMessage &message : std::as_const(m_messages)) {
            if (!message.clientRequestId.isEmpty())
                shown.append(message.clientRequestId);
        }
        m_creations.endShown(shown);
    } else {
        m_messagesError = failure; // never an empty conversation
    }
    m_loadingMessages = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminSupportTicketController::save(QString reply)
{
    if (m_saving)
        co_return false;
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) {
        m_saving = busy;
        Q_EMIT changed();
    };
    // The request ids are taken as the write starts, after the busy mark rose, as the fields are then. The status
    // and priority are set by each press, under an id of its own; the reply is a creation, whose id stays while its
    // outcome is unknown, so that sending it again does not add it twice.
    steps.write = [this, reply] {
        const QString pressId = RepeatableWrite::newRequestId();
        const QString text = reply.trimmed();
        if (text.isEmpty())
            return m_repository.updateTicket(m_ticket.id, m_status, m_priority, QString(), pressId);
        const CreationRequest request = m_creations.requestFor(u"supportDeskReply"_s, m_ticket.id + u'\n' + text);
        return endOnceKnown(request,
                            m_repository.updateTicket(m_ticket.id, m_status, m_priority, text, pressId, request.id()));
    };
    steps.reload = [this] { return loadMessages(true); };
    steps.writtenText = u"تم تحديث التذكرة."_s;
    steps.tellAfterReload = true;
    steps.failedText = u"تعذر تحديث التذكرة."_s;
    steps.failure = [](const std::exception &error) {
        qWarning().noquote() << "support desk: updating the ticket failed:" << QString::fromUtf8(error.what());
        return WriteFailure{};
    };
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"تحديث التذكرة"_s}, u"أعد الحفظ للتحقق: لن يُرسل الرد مرتين."_s);
    co_return co_await runBusyWrite(*this, std::move(steps)) == WriteOutcome::written;
}
