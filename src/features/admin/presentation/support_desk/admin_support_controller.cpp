/*
 * Keeps the support desk's ticket list in a one-page PagedSearch. Its fetch ignores the qint64
 * argument and asks the repository for the tickets matching m_search and m_statusFilter, emitting
 * changed() on every list update.
 */
#include "features/admin/presentation/support_desk/admin_support_controller.h"

#include <QDebug>

using namespace Qt::StringLiterals;

AdminSupportController::AdminSupportController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_list(*this, {.pageSize = AdminSupport::listLimit, .failureText = u"تعذر تحميل التذاكر."_s, .keepRowsOnFailure = true},
             [this](qint64) { return pagedRows(m_repository.listTickets(m_search, m_statusFilter)); },
             [this] { Q_EMIT changed(); })
{
    m_list.onFailed = [this](const QString &error) {
        qWarning().noquote() << "support desk: loading the tickets failed:" << error;
        // With nothing shown the section itself tells the failure; over a list it stays, the message says why.
        if (!m_list.rows().isEmpty())
            Q_EMIT message(u"تعذر تحميل التذاكر."_s, AdminMessageKind::failure);
    };
}

QCoro::Task<> AdminSupportController::load(QString search)
{
    // The trimmed text is stored before the load starts, because the fetch lambda reads m_search
    // when the list calls it.
    m_search = search.trimmed();
    return m_list.load();
}
