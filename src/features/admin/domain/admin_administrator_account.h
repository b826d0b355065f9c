#pragma once

#include <QString>
#include <QStringView>

// One account with administrator rights (a row of super_admin_list_admins).
struct AdminAdministratorAccount {
    QString userId;
    QString email;
    QString fullName;
    QString adminRole; // trimmed, lower case
    QString note;

    bool isSuperAdmin() const { return adminRole == u"super_admin"; }
    // "مدير أعلى" for a super administrator, "مدير" for every other role.
    QString roleLabel() const;

    friend bool operator==(const AdminAdministratorAccount &, const AdminAdministratorAccount &) = default;
};

// An account that may be made an administrator (a row of super_admin_list_admin_candidates).
struct AdminAdministratorCandidate {
    QString id;
    QString email;
    QString fullName;

    // "name • e-mail", or the e-mail alone without a name.
    QString label() const;

    friend bool operator==(const AdminAdministratorCandidate &, const AdminAdministratorCandidate &) = default;
};

namespace AdminAdministrators {

// The two roles this section grants, as sent to the backend, and how the choices show them.
inline constexpr QStringView adminRole = u"admin";
inline constexpr QStringView superAdminRole = u"super_admin";
QString roleChoiceLabel(QStringView role);

// The role the change dialog opens with: "super_admin" for a super administrator, "admin" for any other role.
QString initialRole(const AdminAdministratorAccount &administrator);

// The name, or the e-mail when the name is empty.
QString shownName(const AdminAdministratorAccount &administrator);

} // namespace AdminAdministrators
