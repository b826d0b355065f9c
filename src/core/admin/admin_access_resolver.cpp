/*
 * Maps the admin row and the application metadata's role to admin and super-admin rights; roles
 * are compared trimmed and lower-cased, so " Owner " counts as owner.
 */
#include "core/admin/admin_access_resolver.h"

#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

namespace {

QString normalizedRole(const QString &role)
{
    return role.trimmed().toLower();
}

QString metadataRole(const QJsonObject &appMetadata)
{
    return normalizedRole(LenientJson::text(appMetadata.value(u"role")));
}

} // namespace

namespace AdminAccessResolver {

bool resolve(const QJsonObject &appMetadata, bool hasAdminRow)
{
    // A row alone grants admin, whatever role it holds.
    if (hasAdminRow)
        return true;
    const QString role = metadataRole(appMetadata);
    return role == u"admin" || role == u"super_admin" || role == u"owner";
}

bool resolveSuperAdmin(const QString &adminRole, const QJsonObject &appMetadata)
{
    // An empty row role falls through to the metadata.
    if (normalizedRole(adminRole) == u"super_admin")
        return true;
    const QString role = metadataRole(appMetadata);
    return role == u"super_admin" || role == u"owner";
}

} // namespace AdminAccessResolver
