#include "features/admin/data/admin_audit_log_repository.h"

#include "features/admin/data/admin_config_rows.h"
#include "platform/backend/backend_client.h"

using namespace Qt::StringLiterals;

AdminAuditLogRepository::AdminAuditLogRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AdminAuditLogPageResult> getEntries(BackendClient &backend, AdminAuditLogFilters filters, qint64 offset)
{
    const QByteArray json = co_await backend.rpcRaw(u"admin_list_audit_log_v2"_s,
                                                    AdminAuditLogRepository::parameters(filters, offset));
    co_return AdminConfigRows::auditPageFromResult(json);
}

} // namespace run
} // namespace

QJsonObject AdminAuditLogRepository::parameters(const AdminAuditLogFilters &filters, qint64 offset)
{
    QJsonValue from(QJsonValue::Null);
    QJsonValue to(QJsonValue::Null);
    if (filters.range) {
        const auto [first, last] = AdminAuditLog::rangeMoments(*filters.range);
        from = AdminAuditLog::utcIsoText(first);
        to = AdminAuditLog::utcIsoText(last);
    }
    return QJsonObject{{u"p_search"_s, filters.search.trimmed()},
                       {u"p_category"_s, filters.category.trimmed()},
                       {u"p_action"_s, filters.action.trimmed()},
                       {u"p_actor"_s, filters.actor.trimmed()},
                       {u"p_from"_s, from},
                       {u"p_to"_s, to},
                       {u"p_limit"_s, AdminAuditLog::pageSize},
                       {u"p_offset"_s, offset}};
}

QCoro::Task<AdminAuditLogPageResult> AdminAuditLogRepository::getEntries(AdminAuditLogFilters filters, qint64 offset)
{
    return run::getEntries(m_backend, std::move(filters), offset);
}
