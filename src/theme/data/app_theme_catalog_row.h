#pragma once

#include "theme/app_theme_catalog_item.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Catalog entries as backend rows of app_theme_catalog and as the local cache keeps them.
namespace AppThemeCatalogRow {

// Lenient: a missing or wrongly typed value takes the field's default (sortOrder 100, colour #5B3FD6, active).
AppThemeCatalogItem fromMap(const QJsonObject &row);
QJsonObject toCacheMap(const AppThemeCatalogItem &item);

// The cached catalog: the entries of a JSON list of records (other elements skipped), unnamed ones dropped,
// completed with the built-in themes. The four built-in themes when the text is missing, blank, not JSON, not a
// list or holds no named entry.
QList<AppThemeCatalogItem> fromCacheText(const std::optional<QString> &text);
QString toCacheText(const QList<AppThemeCatalogItem> &items);

} // namespace AppThemeCatalogRow
