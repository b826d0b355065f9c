/*
 * Gives the settings screen its fixed order of sections and groups, and the static title, icon and
 * description for each. Each table is a function-local static, built once on the first call, so
 * the references these functions return stay valid for the rest of the program. The two metadata
 * lookups index their tables by the enum's integer value, so each table's rows must stay in the
 * enum's declaration order. A new enum value therefore needs a row at the same position, or at()
 * is given an index past the table's end.
 */
#include "features/settings/presentation/settings_section.h"

using namespace Qt::StringLiterals;

// Lists every section in the enum's declaration order, which is also the order the lookup table
// below uses.
const QList<SettingsSection> &allSettingsSections()
{
    static const QList<SettingsSection> sections{
        SettingsSection::general,
        SettingsSection::appearance,
        SettingsSection::sounds,
        SettingsSection::subject,
        SettingsSection::questionsImportExport,
        SettingsSection::dataBackup,
        SettingsSection::updates,
    };
    return sections;
}

const QList<SettingsGroup> &allSettingsGroups()
{
    // Lists the groups in declaration order, so position i holds the group whose value is i.
    static const QList<SettingsGroup> groups{SettingsGroup::personalization, SettingsGroup::content,
                                             SettingsGroup::data, SettingsGroup::system};
    return groups;
}

const SettingsGroupMeta &settingsGroupMeta(SettingsGroup group)
{
    static const QList<SettingsGroupMeta> groups{
        {SettingsGroup::personalization, u"التخصيص"_s, AppIcon::person, u"مظهر البرنامج وتفضيلات الاستخدام"_s},
        {SettingsGroup::content, u"المحتوى"_s, AppIcon::school, u"المادة والأسئلة والملفات"_s},
        {SettingsGroup::data, u"البيانات"_s, AppIcon::storage, u"حماية بياناتك المحلية"_s},
        {SettingsGroup::system, u"النظام"_s, AppIcon::settings, u"إصدار البرنامج والتحديثات"_s},
    };
    // The group's integer value is the row index: content is 1, so the second row is returned. The
    // group field inside each row is not checked against the key. It matches only because the rows
    // are written in enum order.
    return groups.at(int(group));
}

const SettingsSectionMeta &settingsSectionMeta(SettingsSection section)
{
    // Each row also names its group. Sections that share a group sit next to each other here, so
    // walking allSettingsSections() meets the groups in allSettingsGroups() order.
    static const QList<SettingsSectionMeta> sections{
        {SettingsSection::general, SettingsGroup::personalization, u"عام"_s,
         u"التاريخ والوقت وتفضيلات الاستخدام العامة"_s, AppIcon::tune, u"عام"_s,
         u"تفضيلات عامة خاصة بحسابك وتظهر آثارها في واجهة استخدامك."_s},
        {SettingsSection::appearance, SettingsGroup::personalization, u"المظهر والعرض"_s, u"الثيم ولون واجهة حسابك"_s,
         AppIcon::palette, u"المظهر والعرض"_s, u"خصص هوية الواجهة وطريقة عرض البرنامج."_s},
        {SettingsSection::sounds, SettingsGroup::personalization, u"الأصوات"_s,
         u"تشغيل الأصوات ومستويات المؤثرات والمؤقت"_s, AppIcon::speaker, u"الأصوات"_s,
         u"تحكم في أصوات البرنامج ومستوى المؤثرات ودقات المؤقت من مكان واحد."_s},
        {SettingsSection::subject, SettingsGroup::content, u"المادة"_s, u"المواد المسموح بها وتحديد المادة النشطة"_s,
         AppIcon::book, u"المادة"_s, u"إدارة المادة أو المواد المسموح بها لهذا الحساب وتحديد المادة النشطة."_s},
        {SettingsSection::questionsImportExport, SettingsGroup::content, u"الأسئلة والملفات"_s,
         u"سلوك المكررات ومجلد التصدير الافتراضي"_s, AppIcon::importExport, u"الأسئلة والاستيراد والتصدير"_s,
         u"حدد طريقة التعامل مع الأسئلة المكررة ومكان حفظ ملفات التصدير."_s},
        {SettingsSection::dataBackup, SettingsGroup::data, u"النسخ الاحتياطي"_s,
         u"إعداد النسخ المحلية وإنشاء نسخة احتياطية"_s, AppIcon::backup, u"البيانات والنسخ الاحتياطي"_s,
         u"أنشئ نسخة محلية من أسئلتك وبطاقاتك قبل التغييرات الكبيرة أو استيراد ملفات جديدة."_s},
        {SettingsSection::updates, SettingsGroup::system, u"التحديثات"_s, u"الفحص التلقائي والتحقق من الإصدار"_s,
         AppIcon::systemUpdate, u"التحديثات"_s, u"تحقق من إصدار البرنامج وتحكم في الفحص التلقائي."_s},
    };
    // Same indexing as the group lookup: subject is 3, so the fourth row is returned. Moving a
    // row, or adding an enum value without a row, returns another section's texts or reads past
    // the table's end.
    return sections.at(int(section));
}
