#include "features/admin/presentation/support_desk/admin_support_ticket_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

AdminSupportTicketController::AdminSupportTicketController(AdminSupportRepository repository, AdminSupportTicket ticket,
                                                           QObject *parent)
    : QObject(parent)
    , m_repository(repository)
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
    try {
        messages = co_await m_repository.listMessages(m_ticket.id);
    } catch (const std::exception &) {
        // an empty conversation area says it
    }
    if (!guard.alive())
        co_return;
    if (messages)
        m_messages = std::move(*messages);
    m_loadingMessages = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminSupportTicketController::save(QString reply)
{
    if (m_saving)
        co_return false;
    const FlowGuard guard(this);
    m_saving = true;
    Q_EMIT changed();
    bool saved = false;
    bool unknown = false;
    const QString requestId = m_writeId.idFor(QStringList{m_ticket.id, m_status, m_priority, reply}.join(u'\n'));
    try {
        co_await m_repository.updateTicket(m_ticket.id, m_status, m_priority, reply, requestId);
        saved = true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "support desk: updating the ticket failed:" << QString::fromUtf8(error.what());
        unknown = RepeatableWrite::isOutcomeUnknown(error);
    }
    if (!guard.alive())
        co_return saved;
    if (saved)
        m_writeId.confirm();
    if (unknown) {
        Q_EMIT message(u"ربما حُفظ تحديث التذكرة: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن يُرسل "
                       u"الرد مرتين."_s,
                       AdminMessageKind::failure);
    } else if (saved) {
        co_await loadMessages(true);
        if (!guard.alive())
            co_return true;
        Q_EMIT message(u"تم تحديث التذكرة."_s, AdminMessageKind::success);
    } else {
        Q_EMIT message(u"تعذر تحديث التذكرة."_s, AdminMessageKind::failure);
    }
    m_saving = false;
    Q_EMIT changed();
    co_return saved;
}
