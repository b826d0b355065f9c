/*
 * Merges, filters and indexes theme catalog entries. withBuiltInFallbacks removes duplicate keys,
 * adds the built-in themes and sorts the result. The two filters copy matching entries in input
 * order. themeCatalogTable turns a list into a lookup by themeKey.
 */
#include "theme/theme_catalog_rules.h"

#include <algorithm>

QList<AppThemeCatalogItem> withBuiltInFallbacks(const QList<AppThemeCatalogItem> &items)
{
    QList<AppThemeCatalogItem> entries;
    // Maps each key to its index in entries, so a replacement lands in the position where that key
    // first appeared.
    QHash<QString, qsizetype> positionOfKey;
    const auto add = [&](const AppThemeCatalogItem &item, bool replaceExisting) {
        const auto known = positionOfKey.constFind(item.themeKey);
        if (known == positionOfKey.cend()) {
            positionOfKey.insert(item.themeKey, entries.size());
            entries.append(item);
        } else if (replaceExisting) {
            entries[*known] = item;
        }
    };
    for (const AppThemeCatalogItem &item : items)
        add(item, true);
    for (const AppThemeCatalogItem &builtIn : builtInThemeCatalogItems())
        add(builtIn, false);

    // stable_sort leaves entries that tie on both sortOrder and labelAr in the order they were
    // added: items first, then built-ins.
    std::stable_sort(entries.begin(), entries.end(), [](const AppThemeCatalogItem &a, const AppThemeCatalogItem &b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.labelAr < b.labelAr;
    });
    return entries;
}

QList<AppThemeCatalogItem> namedThemesOnly(const QList<AppThemeCatalogItem> &items)
{
    QList<AppThemeCatalogItem> named;
    std::ranges::copy_if(items, std::back_inserter(named), [](const AppThemeCatalogItem &item) {
        return !item.themeKey.isEmpty() && !item.labelAr.isEmpty();
    });
    return named;
}

QList<AppThemeCatalogItem> activeThemesOnly(const QList<AppThemeCatalogItem> &items)
{
    QList<AppThemeCatalogItem> active;
    std::ranges::copy_if(items, std::back_inserter(active), &AppThemeCatalogItem::isActive);
    return active;
}

ThemeCatalogTable themeCatalogTable(const QList<AppThemeCatalogItem> &items)
{
    ThemeCatalogTable table;
    // insert overwrites, so when a key appears twice the later entry in the list is the one kept.
    for (const AppThemeCatalogItem &item : items)
        table.insert(item.themeKey, item);
    return table;
}
