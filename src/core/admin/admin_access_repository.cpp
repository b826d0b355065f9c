#include "core/admin/admin_access_repository.h"

#include "core/admin/admin_access_resolver.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct AdminRow {
    bool exists = false;
    QString adminRole;
};

} // namespace

AdminAccessRepository::AdminAccessRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AdminAccessSnapshot> getCurrentAccess(BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user)
        co_return AdminAccessSnapshot();

    AdminRow adminRow;
    bool rowRead = false;
    try {
        RestQuery query(u"app_admins"_s);
        query.select(u"user_id,admin_role"_s).eq(u"user_id"_s, user->id);
        const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
        adminRow.exists = row.has_value();
        if (row)
            adminRow.adminRole = LenientJson::text(row->value(u"admin_role"));
        rowRead = true;
    } catch (const std::exception &) {
        rowRead = false;
    }
    if (!rowRead) {
        // One more try with the key alone, for a table without the role column.
        try {
            RestQuery query(u"app_admins"_s);
            query.select(u"user_id"_s).eq(u"user_id"_s, user->id);
            const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
            adminRow.exists = row.has_value();
        } catch (const std::exception &) {
            adminRow.exists = false;
        }
    }

    QString fullName;
    try {
        RestQuery query(u"profiles"_s);
        query.select(u"full_name"_s).eq(u"id"_s, user->id);
        const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
        if (row)
            fullName = LenientJson::text(row->value(u"full_name")).trimmed();
    } catch (const std::exception &) {
        fullName.clear();
    }

    AdminAccessSnapshot snapshot;
    snapshot.isAdmin = AdminAccessResolver::resolve(user->appMetadata, adminRow.exists);
    snapshot.isSuperAdmin = AdminAccessResolver::resolveSuperAdmin(adminRow.adminRole, user->appMetadata);
    snapshot.userId = user->id;
    snapshot.email = user->email;
    snapshot.fullName = fullName;
    co_return snapshot;
}

} // namespace run
} // namespace

QCoro::Task<AdminAccessSnapshot> AdminAccessRepository::getCurrentAccess()
{
    return run::getCurrentAccess(m_backend);
}
