#include "features/admin/presentation/support_desk/admin_support_controller.h"

#include "platform/async/flow_guard.h"

#include <exception>

using namespace Qt::StringLiterals;

AdminSupportController::AdminSupportController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

QCoro::Task<> AdminSupportController::load(QString search)
{
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    Q_EMIT changed();
    std::optional<QList<AdminSupportTicket>> tickets;
    try {
        tickets = co_await m_repository.listTickets(search.trimmed(), m_statusFilter);
    } catch (const std::exception &error) {
        qWarning().noquote() << "support desk: loading the tickets failed:" << QString::fromUtf8(error.what());
    }
    if (!guard.alive())
        co_return;
    if (tickets)
        m_tickets = std::move(*tickets);
    else
        Q_EMIT message(u"تعذر تحميل التذاكر."_s, AdminMessageKind::failure);
    m_loading = false;
    Q_EMIT changed();
}
