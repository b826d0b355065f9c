/*
 * Converts theme catalog entries between backend row objects, the item struct the app uses, and
 * the compact JSON text kept as the local cache. fromMap reads every field leniently and
 * toCacheMap writes the same column names back, so cached text passes through fromMap again when
 * it is read. fromCacheText falls back to the built-in list whenever the text yields no named
 * entry, and otherwise completes what it found with the built-in themes.
 */
#include "theme/data/app_theme_catalog_row.h"

#include "platform/json/lenient_json.h"
#include "theme/theme_catalog_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace AppThemeCatalogRow {

namespace {

// Used when sort_order is absent, fractional, outside int's range or not a decimal integer.
constexpr int defaultSortOrder = 100;

// Stricter than the lenient colour reader: no "0x", no alpha pair, no inner spaces.
QString catalogColorHex(const QJsonValue &value)
{
    // Trimmed and upper-cased before the check, so " 5b3fd6" becomes "#5B3FD6" and passes.
    QString hex = LenientJson::text(value).trimmed().toUpper();
    if (!hex.startsWith(u'#'))
        hex.prepend(u'#');
    // Exactly '#' followed by six hex digits: "#ABC" (size 4) and "#AABBCCDD" (size 9) both fail
    // and take the fallback colour.
    const bool valid = hex.size() == 7 && std::all_of(hex.cbegin() + 1, hex.cend(), [](QChar character) {
                           const char16_t code = character.unicode();
                           return (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'F');
                       });
    return valid ? hex : u"#5B3FD6"_s;
}

// A whole number as it is; otherwise its text read as a decimal integer (so 15.5 is unreadable).
int sortOrderOf(const QJsonValue &value)
{
    // The range check runs before the cast because converting a double outside int's range is
    // undefined; 2.0 gives 2, while 15.5 or 1e12 gives 100.
    if (value.isDouble()) {
        const double number = value.toDouble();
        const bool whole = std::isfinite(number) && std::trunc(number) == number
            && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        return whole ? static_cast<int>(number) : defaultSortOrder;
    }
    bool ok = false;
    // Strings are read too: " 7 " gives 7, but "7.0" fails toInt and gives 100.
    const int parsed = LenientJson::text(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : defaultSortOrder;
}

} // namespace

AppThemeCatalogItem fromMap(const QJsonObject &row)
{
    AppThemeCatalogItem item;
    item.themeKey = LenientJson::text(row.value(u"theme_key")).trimmed();
    item.labelAr = LenientJson::text(row.value(u"label_ar")).trimmed();
    item.colorHex = catalogColorHex(row.value(u"color_hex"));
    item.isActive = LenientJson::trueUnlessFalse(row.value(u"is_active"));
    item.isSystem = LenientJson::exactTrue(row.value(u"is_system"));
    item.sortOrder = sortOrderOf(row.value(u"sort_order"));
    return item;
}

QJsonObject toCacheMap(const AppThemeCatalogItem &item)
{
    return QJsonObject{
        {u"theme_key"_s, item.themeKey},
        {u"label_ar"_s, item.labelAr},
        {u"color_hex"_s, item.colorHex},
        {u"is_active"_s, item.isActive},
        {u"is_system"_s, item.isSystem},
        {u"sort_order"_s, item.sortOrder},
    };
}

QList<AppThemeCatalogItem> fromCacheText(const std::optional<QString> &text)
{
    // An absent or blank preference is an empty cache, not a parse failure.
    if (!text || text->trimmed().isEmpty())
        return builtInThemeCatalogItems();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return builtInThemeCatalogItems();

    QList<AppThemeCatalogItem> items;
    // Non-object elements are skipped one by one instead of discarding the whole cache.
    for (const QJsonValue &element : document.array()) {
        if (element.isObject())
            items.append(fromMap(element.toObject()));
    }
    // When every cached entry is unnamed, the plain built-in list is returned rather than merging
    // it into an empty list.
    items = namedThemesOnly(items);
    if (items.isEmpty())
        return builtInThemeCatalogItems();
    return withBuiltInFallbacks(items);
}

QString toCacheText(const QList<AppThemeCatalogItem> &items)
{
    QJsonArray array;
    for (const AppThemeCatalogItem &item : items)
        array.append(toCacheMap(item));
    // The bytes are decoded back as UTF-8 because the preference holds a QString.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace AppThemeCatalogRow
