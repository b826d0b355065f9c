#pragma once

#include "features/admin/data/admin_audit_log_repository.h"
#include "features/admin/domain/admin_audit_log_entry.h"
#include "platform/async/paged_search.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class BackendClient;

// The audit log's state: the filters as set (they apply at the next load), one page of 25 entries, the selected
// entry and the load's failure. Loads may overlap; the last one asked for decides what is shown.
class AdminAuditLogController : public QObject
{
    Q_OBJECT

public:
    explicit AdminAuditLogController(BackendClient &backend, QObject *parent = nullptr);

    AdminAuditLogFilters &filters() { return m_filters; }
    const AdminAuditLogFilters &filters() const { return m_filters; }
    const QList<AdminAuditLogEntry> &entries() const { return m_search.rows(); }
    std::optional<AdminAuditLogEntry> selectedEntry() const;
    const std::optional<QString> &selectedId() const { return m_selectedId; }
    qint64 page() const { return m_search.page(); }
    qint64 totalCount() const { return m_search.totalCount(); }
    // False while the total is none that was read (before the first load ends, after a failed one).
    bool isTotalCountRead() const { return m_search.isTotalCountRead(); }
    qint64 pageCount() const { return AdminAuditLog::pageCount(m_search.totalCount()); }
    bool isLoading() const { return m_search.isLoading(); }
    const std::optional<QString> &errorText() const { return m_search.errorText(); }

    // Nothing is thrown.
    QCoro::Task<> load(bool resetPage = false);
    void select(const QString &id);
    void goToPreviousPage();
    void goToNextPage();
    // Empties every filter and loads the first page.
    void clearFilters();
    void setRange(std::optional<std::pair<QDate, QDate>> range);

Q_SIGNALS:
    void changed();

private:
    void keepSelection();

    AdminAuditLogRepository m_repository;
    AdminAuditLogFilters m_filters;
    std::optional<QString> m_selectedId;
    PagedSearch<AdminAuditLogEntry> m_search;
};
