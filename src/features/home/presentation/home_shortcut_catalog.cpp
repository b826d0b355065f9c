/*
 * Holds the fixed list of sections that can be pinned to the home screen, and converts between
 * stored section names and section lists. Lookups, name parsing and ordering all read the one
 * static catalog. Its order therefore sets the order of the picker's rows and of every list built
 * by homeShortcutsInCatalogOrder. Taking an entry out of it makes saved names for that section
 * drop out when they are loaded.
 */
#include "features/home/presentation/home_shortcut_catalog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<HomeShortcutOption> &homeShortcutCatalog()
{
    // Built on the first call and shared by reference from then on. Only the reports entry has
    // comingSoon set.
    static const QList<HomeShortcutOption> catalog{
        {AppMainSection::questionCards, AppIcon::stackedCards, u"بطاقات الأسئلة"_s,
         u"أنشئ بطاقاتك، اعرض البطاقة الفعلية وابدأ المراجعة."_s, false},
        {AppMainSection::questions, AppIcon::quiz, u"الأسئلة"_s, u"إدارة بنك الأسئلة المرتبط بالمادة النشطة."_s, false},
        {AppMainSection::games, AppIcon::gameController, u"الألعاب"_s,
         u"ابدأ تحدي البطاقة واجمع النقاط من أسئلتك الحالية."_s, false},
        {AppMainSection::reports, AppIcon::chart, u"التقارير"_s, u"الوصول إلى تقارير الاستخدام والتقدم عند توفرها."_s,
         true},
        {AppMainSection::notifications, AppIcon::bell, u"الإشعارات"_s, u"عرض تنبيهات البلاغات والمراجعة"_s, false},
        {AppMainSection::support, AppIcon::help, u"المساعدة"_s, u"الدعم الفني ومركز المساعدة ووسائل التواصل."_s, false},
        {AppMainSection::settings, AppIcon::settings, u"الإعدادات"_s, u"تغيير الثيم والمادة وإعدادات الاستخدام."_s,
         false},
    };
    return catalog;
}

std::optional<HomeShortcutOption> homeShortcutOption(AppMainSection section)
{
    const QList<HomeShortcutOption> &catalog = homeShortcutCatalog();
    // Linear search over the catalog. A section with no entry, such as home, yields nullopt.
    const auto found = std::find_if(catalog.begin(), catalog.end(),
                                    [section](const HomeShortcutOption &option) { return option.section == section; });
    if (found == catalog.end())
        return std::nullopt;
    return *found;
}

QList<AppMainSection> defaultHomeShortcuts()
{
    return {AppMainSection::questionCards, AppMainSection::questions};
}

QList<AppMainSection> homeShortcutsFromNames(const QStringList &names)
{
    QList<AppMainSection> sections;
    for (const QString &name : names) {
        const std::optional<AppMainSection> section = appMainSectionFromName(name);
        // Both checks must pass, so unknown names and sections without a catalog entry are
        // skipped. Repeats and order pass through unchanged: names for questions, questions, games
        // give those three sections in that order.
        if (section && homeShortcutOption(*section))
            sections.append(*section);
    }
    return sections;
}

QList<AppMainSection> homeShortcutsInCatalogOrder(const QSet<AppMainSection> &chosen)
{
    QList<AppMainSection> sections;
    // Walks the catalog rather than the set, so the result follows catalog order whatever the
    // set's hash order. Sections missing from the catalog are dropped.
    for (const HomeShortcutOption &option : homeShortcutCatalog()) {
        if (chosen.contains(option.section))
            sections.append(option.section);
    }
    return sections;
}

QStringList homeShortcutNames(const QList<AppMainSection> &sections)
{
    QStringList names;
    // No filtering here: every section given is named, in the order given.
    for (const AppMainSection section : sections)
        names.append(appMainSectionName(section));
    return names;
}
