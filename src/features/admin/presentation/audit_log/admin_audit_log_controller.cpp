#include "features/admin/presentation/audit_log/admin_audit_log_controller.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

AdminAuditLogController::AdminAuditLogController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

std::optional<AdminAuditLogEntry> AdminAuditLogController::selectedEntry() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const AdminAuditLogEntry &entry : m_entries) {
        if (entry.id == *m_selectedId)
            return entry;
    }
    return std::nullopt;
}

QCoro::Task<> AdminAuditLogController::load(bool resetPage)
{
    const FlowGuard guard(this, m_loads.next());
    if (resetPage)
        m_page = 0;
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    std::optional<AdminAuditLogPageResult> result;
    try {
        result = co_await m_repository.getEntries(m_filters, m_page * AdminAuditLog::pageSize);
    } catch (const std::exception &) {
        // the section's fixed sentence below
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the page
    if (result) {
        m_entries = std::move(result->entries);
        m_totalCount = result->totalCount;
        const bool kept = m_selectedId && std::any_of(m_entries.cbegin(), m_entries.cend(), [this](const auto &entry) {
                              return entry.id == *m_selectedId;
                          });
        if (!kept)
            m_selectedId = m_entries.isEmpty() ? std::nullopt : std::optional<QString>(m_entries.first().id);
    } else {
        m_entries.clear();
        m_totalCount = 0;
        m_selectedId.reset();
        m_errorText = u"تعذر تحميل سجل العمليات."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

void AdminAuditLogController::select(const QString &id)
{
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    Q_EMIT changed();
}

void AdminAuditLogController::goToPreviousPage()
{
    if (m_page < 1)
        return;
    --m_page;
    detach(this, load(false));
}

void AdminAuditLogController::goToNextPage()
{
    if (m_page + 1 >= pageCount())
        return;
    ++m_page;
    detach(this, load(false));
}

void AdminAuditLogController::clearFilters()
{
    m_filters = AdminAuditLogFilters();
    Q_EMIT changed();
    detach(this, load(true));
}

void AdminAuditLogController::setRange(std::optional<std::pair<QDate, QDate>> range)
{
    m_filters.range = std::move(range);
    Q_EMIT changed();
}
