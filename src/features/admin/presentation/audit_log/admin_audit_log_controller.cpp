/*
 * Holds the audit-log filters, the selected entry's id and a PagedSearch that fetches one page at
 * a time through the repository and emits changed() on each state change. Edits made through
 * filters() or setRange only take effect at the next load; clearFilters is the only setter that
 * reloads. After each page arrives, keepSelection either keeps the selected entry or moves the
 * selection to the page's first row, and a failed load clears it.
 */
#include "features/admin/presentation/audit_log/admin_audit_log_controller.h"


#include <algorithm>

using namespace Qt::StringLiterals;

AdminAuditLogController::AdminAuditLogController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_search(*this, {.pageSize = AdminAuditLog::pageSize, .failureText = u"تعذر تحميل سجل العمليات."_s},
               [this](qint64 offset) {
                   // Reads m_filters when each load runs, not when it is set up, so filter edits
                   // made since the last load apply to this fetch.
                   return pagedRows(m_repository.getEntries(m_filters, offset), &AdminAuditLogPageResult::entries,
                                    &AdminAuditLogPageResult::totalCount);
               },
               [this] { Q_EMIT changed(); })
{
    // Runs before the search emits changed(), so the view never renders a selection that is
    // missing from the new page.
    m_search.onShown = [this] { keepSelection(); };
    m_search.onFailed = [this](const QString &) { m_selectedId.reset(); };
}

std::optional<AdminAuditLogEntry> AdminAuditLogController::selectedEntry() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const AdminAuditLogEntry &entry : m_search.rows()) {
        if (entry.id == *m_selectedId)
            return entry;
    }
    return std::nullopt;
}

QCoro::Task<> AdminAuditLogController::load(bool resetPage)
{
    return m_search.load(resetPage);
}

void AdminAuditLogController::keepSelection()
{
    const QList<AdminAuditLogEntry> &entries = m_search.rows();
    // A selection that is kept only when its id appears on this page.
    const bool kept = m_selectedId && std::any_of(entries.cbegin(), entries.cend(), [this](const auto &entry) {
                          return entry.id == *m_selectedId;
                      });
    if (!kept)
        m_selectedId = entries.isEmpty() ? std::nullopt : std::optional<QString>(entries.first().id);
}

void AdminAuditLogController::select(const QString &id)
{
    // Choosing the entry that is already selected emits nothing, so the view skips a redraw.
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    Q_EMIT changed();
}

void AdminAuditLogController::goToPreviousPage()
{
    m_search.goToPreviousPage();
}

void AdminAuditLogController::goToNextPage()
{
    m_search.goToNextPage();
}

void AdminAuditLogController::clearFilters()
{
    m_filters = AdminAuditLogFilters();
    Q_EMIT changed();
    m_search.reload(true);
}

void AdminAuditLogController::setRange(std::optional<std::pair<QDate, QDate>> range)
{
    m_filters.range = std::move(range);
    Q_EMIT changed();
}
