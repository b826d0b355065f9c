#pragma once

#include "theme/app_theme_catalog_item.h"

#include <QHash>
#include <QList>
#include <QString>

// The catalog as the theme controller holds it: themeKey to entry, inactive entries included.
using ThemeCatalogTable = QHash<QString, AppThemeCatalogItem>;

// Every read of the catalog ends here: a later entry with a key already seen replaces that entry in its place, the
// built-in themes fill in the keys still missing, and the whole is sorted by sortOrder, then by labelAr (UTF-16
// code units).
QList<AppThemeCatalogItem> withBuiltInFallbacks(const QList<AppThemeCatalogItem> &items);

// Entries whose themeKey and labelAr are both non-empty.
QList<AppThemeCatalogItem> namedThemesOnly(const QList<AppThemeCatalogItem> &items);
QList<AppThemeCatalogItem> activeThemesOnly(const QList<AppThemeCatalogItem> &items);

ThemeCatalogTable themeCatalogTable(const QList<AppThemeCatalogItem> &items);
