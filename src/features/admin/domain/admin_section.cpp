/*
 * Lists the admin panel's sections in panel order, gives each one its title and description, picks
 * the section that opens first from a key, and filters the list by the user's rights. visibleFor
 * walks all(), so the offered sections keep the panel order. Each place that shows a section looks
 * up its texts through text().
 */
#include "features/admin/domain/admin_section.h"

using namespace Qt::StringLiterals;

namespace AdminSections {

const QList<AdminSection> &all()
{
    // A function-local static built on the first call, so the returned reference stays valid for
    // the rest of the program.
    static const QList<AdminSection> sections{
        AdminSection::overview,         AdminSection::questionSources, AdminSection::subjectCatalog,
        AdminSection::moderators,       AdminSection::administrators,  AdminSection::reviewQueue,
        AdminSection::themes,           AdminSection::users,           AdminSection::support,
        AdminSection::academicCalendar, AdminSection::appSettings,     AdminSection::auditLog,
    };
    return sections;
}

AdminSectionText text(AdminSection section)
{
    switch (section) {
    case AdminSection::overview:
        return {u"نظرة عامة"_s, u"ملخص لوحة الإدارة وحالة الأقسام."_s};
    case AdminSection::questionSources:
        return {u"مصادر الأسئلة"_s, u"إدارة المصادر التي يمكن أن تظهر للمستخدمين في الألعاب والأسئلة."_s};
    case AdminSection::subjectCatalog:
        return {u"كتالوج المواد"_s, u"إدارة كتالوج المواد المعتمد وربطه بالمراحل والصفوف والفترات."_s};
    case AdminSection::moderators:
        return {u"المشرفون والصلاحيات"_s, u"تعيين مشرف عام أو مشرف لمادة أو عدة مواد وسحب الصلاحية عند الحاجة."_s};
    case AdminSection::administrators:
        return {u"إدارة المديرين"_s, u"تعيين المديرين والمديرين الأعلى وسحب صلاحياتهم من حساب المدير الأعلى فقط."_s};
    case AdminSection::reviewQueue:
        return {u"مراجعة البلاغات"_s, u"متابعة بلاغات بنك الأسئلة ومقارنة السؤال قبل التصحيح وبعده."_s};
    case AdminSection::themes:
        return {u"الثيمات والمناسبات"_s, u"اختيار الثيم الافتراضي وجدولة خلفية تسجيل الدخول للمناسبات."_s};
    case AdminSection::users:
        return {u"المستخدمون"_s, u"عرض حسابات المستخدمين والبحث فيها وتفعيلها أو إيقافها."_s};
    case AdminSection::support:
        return {u"الدعم الفني"_s, u"إدارة تذاكر الدعم الخاصة ببرنامج زيلفورا ومتابعة حالتها والرد عليها."_s};
    case AdminSection::academicCalendar:
        return {u"التقويم الدراسي"_s,
                u"تعريف الفصول الدراسية وبدايتها ونهايتها وتصفير مواد المعلمين تلقائيًا عند انتهاء كل فصل."_s};
    case AdminSection::appSettings:
        return {u"إعدادات البرنامج"_s, u"إعدادات البرنامج العامة التي يحددها المدير."_s};
    case AdminSection::auditLog:
        return {u"سجل العمليات"_s, u"مراجعة العمليات الإدارية المهمة."_s};
    }
    // Reached only for a value outside the enum. It yields an empty title and an empty
    // description.
    return {};
}

AdminSection initialSection(QStringView key)
{
    // The key is trimmed but compared with exact case: " support " opens the support section,
    // while "Support" falls back to the overview.
    const QStringView trimmed = key.trimmed();
    if (trimmed == u"support")
        return AdminSection::support;
    if (trimmed == u"reviewQueue")
        return AdminSection::reviewQueue;
    return AdminSection::overview;
}

QList<AdminSection> visibleFor(bool isSuperAdmin)
{
    QList<AdminSection> sections;
    for (const AdminSection section : all()) {
        // Only the administrators section depends on the flag. With isSuperAdmin false the list
        // holds eleven sections, and with true all twelve.
        if (section != AdminSection::administrators || isSuperAdmin)
            sections.append(section);
    }
    return sections;
}

} // namespace AdminSections
