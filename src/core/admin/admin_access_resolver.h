#pragma once

#include <QJsonObject>
#include <QString>

// The rules that turn an `app_admins` row and the server-set application metadata into admin rights.
// User metadata is never an input: anyone can write their own at sign-up.
namespace AdminAccessResolver {
bool resolve(const QJsonObject &appMetadata, bool hasAdminRow);
bool resolveSuperAdmin(const QString &adminRole, const QJsonObject &appMetadata);
}
