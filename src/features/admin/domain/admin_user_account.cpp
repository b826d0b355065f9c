/*
 * Holds the texts and checks for the administrators' account list: the status and role labels, the
 * shown name and date, which accounts the status actions skip, and the confirmation asked before a
 * status change.
 */
#include "features/admin/domain/admin_user_account.h"

using namespace Qt::StringLiterals;

namespace AdminUsers {

QString statusLabel(const QString &status)
{
    if (status == u"active")
        return u"فعال"_s;
    if (status == u"suspended")
        return u"موقوف"_s;
    if (status.isEmpty())
        return u"غير محدد"_s;
    // Any unrecognised status, and likewise any unrecognised role below, is shown as stored.
    return status;
}

QString roleLabel(const QString &adminRole)
{
    if (adminRole == u"super_admin")
        return u"مدير أعلى"_s;
    if (adminRole == u"admin")
        return u"مدير"_s;
    if (adminRole == u"owner")
        return u"مالك"_s;
    return adminRole;
}

QString shownName(const AdminUserAccount &account)
{
    return account.fullName.isEmpty() ? account.email : account.fullName;
}

QString formatDate(const std::optional<QDateTime> &time)
{
    if (!time)
        return u"غير محدد"_s;
    const QDate date = time->toLocalTime().date();
    // Day and month are padded to two digits with zeros, while the year is left as it is. For
    // example, 5 March 2026 gives "05-03-2026".
    return u"%1-%2-%3"_s.arg(date.day(), 2, 10, QChar(u'0')).arg(date.month(), 2, 10, QChar(u'0')).arg(date.year());
}

bool isProtected(const AdminUserAccount &account, const QString &currentUserId)
{
    // An empty current id never matches, so in that case only administrator accounts are
    // protected.
    return account.isAdmin() || (!currentUserId.isEmpty() && account.id == currentUserId);
}

StatusConfirmation statusConfirmation(const QString &status, const QString &name)
{
    // Only "active" gets the reactivation wording. Any other status, the empty one included, gets
    // the suspension wording.
    if (status == u"active")
        return {u"إعادة تفعيل الحساب"_s, u"هل تريد إعادة تفعيل حساب «"_s + name + u"»؟"_s, u"تفعيل"_s, u"إلغاء"_s};
    return {u"إيقاف الحساب"_s,
            u"هل تريد إيقاف حساب «"_s + name
                + u"»؟ لن يتمكن المستخدم من متابعة استخدام الأقسام المحمية حتى إعادة التفعيل."_s,
            u"إيقاف"_s, u"إلغاء"_s};
}

} // namespace AdminUsers
