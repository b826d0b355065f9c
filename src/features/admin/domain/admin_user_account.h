#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One account of the administrators' account list (a row of admin_list_users).
struct AdminUserAccount {
    QString id;
    QString email;
    QString fullName;
    QString status; // trimmed, lower case: "active", "suspended", empty or another word
    std::optional<QDateTime> createdAt;
    QString adminRole; // trimmed, lower case; empty without administrator rights

    bool isActive() const { return status == u"active"; }
    bool isSuspended() const { return status == u"suspended"; }
    // Any role name counts.
    bool isAdmin() const { return !adminRole.isEmpty(); }

    friend bool operator==(const AdminUserAccount &, const AdminUserAccount &) = default;
};

// One page of the account list, with the number of matching accounts over all pages.
struct AdminUserPageResult {
    QList<AdminUserAccount> users;
    qint64 totalCount = 0;
    friend bool operator==(const AdminUserPageResult &, const AdminUserPageResult &) = default;
};

namespace AdminUsers {

constexpr int pageSize = 25;

// Pages of a list this long; an empty list still has its one (empty) page.
constexpr qint64 pageCount(qint64 totalCount)
{
    return totalCount > 0 ? (totalCount - 1) / pageSize + 1 : 1;
}

// The zero-based number of the last page.
constexpr qint64 lastPage(qint64 totalCount)
{
    return totalCount > 0 ? (totalCount - 1) / pageSize : 0;
}

// "فعال", "موقوف", "غير محدد" for an empty status, any other status as it is.
QString statusLabel(const QString &status);
// "مدير أعلى", "مدير", "مالك", any other role as it is.
QString roleLabel(const QString &adminRole);
// The name, or the e-mail when the name is empty.
QString shownName(const AdminUserAccount &account);
// Day-month-year in local time with hyphens (03-03-2025); "غير محدد" for none.
QString formatDate(const std::optional<QDateTime> &time);

// The status actions offer nothing for an administrator's account or the signed-in administrator's own (an empty
// id protects no account of its own).
bool isProtected(const AdminUserAccount &account, const QString &currentUserId);

// The confirmation asked before a status change ("suspended" or "active"), for the account's shown name.
struct StatusConfirmation {
    QString title;
    QString message;
    QString confirmText;
    QString cancelText;
};
StatusConfirmation statusConfirmation(const QString &status, const QString &name);

} // namespace AdminUsers
