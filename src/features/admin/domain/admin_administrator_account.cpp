/*
 * Gives the display texts for administrator accounts and candidates: the role word, the role the
 * change dialog starts with, and a name that falls back to the e-mail.
 */
#include "features/admin/domain/admin_administrator_account.h"

#include "platform/text/isolated_text.h"

using namespace Qt::StringLiterals;

QString AdminAdministratorAccount::roleLabel() const
{
    return isSuperAdmin() ? u"مدير أعلى"_s : u"مدير"_s;
}

QString AdminAdministratorCandidate::label() const
{
    return nameAndEmail(fullName, email);
}

namespace AdminAdministrators {

QString roleChoiceLabel(QStringView role)
{
    return role == superAdminRole ? u"مدير أعلى"_s : u"مدير"_s;
}

QString initialRole(const AdminAdministratorAccount &administrator)
{
    // Any role other than super_admin, "owner" included, opens as admin.
    return (administrator.isSuperAdmin() ? superAdminRole : adminRole).toString();
}

QString shownName(const AdminAdministratorAccount &administrator)
{
    return administrator.fullName.isEmpty() ? administrator.email : administrator.fullName;
}

} // namespace AdminAdministrators
