#pragma once

#include "features/admin/domain/admin_audit_log_entry.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QtGlobal>

class BackendClient;

// One page of 25 entries of the audit log. Failures reach the caller.
class AdminAuditLogRepository
{
public:
    explicit AdminAuditLogRepository(BackendClient &backend);

    QCoro::Task<AdminAuditLogPageResult> getEntries(AdminAuditLogFilters filters, qint64 offset);

    // The procedure's parameters for these filters.
    static QJsonObject parameters(const AdminAuditLogFilters &filters, qint64 offset);

private:
    BackendClient &m_backend;
};
