#include "theme/data/app_theme_catalog_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"
#include "platform/preferences/preferences_store.h"
#include "theme/data/app_theme_catalog_row.h"
#include "theme/theme_catalog_rules.h"

#include <QJsonArray>
#include <QJsonValue>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString cacheKey = u"app_theme_catalog_cache_v1"_s;

QList<AppThemeCatalogItem> withoutInactiveUnless(bool includeInactive, const QList<AppThemeCatalogItem> &items)
{
    return includeInactive ? items : activeThemesOnly(items);
}

// Every element must be a record: a row of another shape means the reply is not what we asked for.
QList<AppThemeCatalogItem> itemsOfRecords(const QJsonArray &rows, const QString &failure)
{
    QList<AppThemeCatalogItem> items;
    items.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            throw AppError(failure);
        items.append(AppThemeCatalogRow::fromMap(row.toObject()));
    }
    return items;
}

} // namespace

AppThemeCatalogRepository::AppThemeCatalogRepository(BackendClient &backend, PreferencesStore &preferences)
    : m_backend(backend)
    , m_preferences(preferences)
{
}

QCoro::Task<QList<AppThemeCatalogItem>> AppThemeCatalogRepository::getThemes(bool includeInactive)
{
    std::optional<QList<AppThemeCatalogItem>> completed;
    try {
        QList<AppThemeCatalogItem> items = co_await readCatalogTable();
        items = withBuiltInFallbacks(namedThemesOnly(items));
        writeCache(items);
        completed = std::move(items);
    } catch (const std::exception &) {
        completed.reset();
    }
    if (!completed)
        co_return withoutInactiveUnless(includeInactive, loadCached());
    co_return withoutInactiveUnless(includeInactive, *completed);
}

QList<AppThemeCatalogItem> AppThemeCatalogRepository::loadCached() const
{
    const QString text = m_preferences.value(cacheKey, QString());
    return AppThemeCatalogRow::fromCacheText(text);
}

QCoro::Task<QList<AppThemeCatalogItem>> AppThemeCatalogRepository::getAdminThemes()
{
    const QJsonValue result = co_await m_backend.rpc(u"admin_list_theme_catalog"_s);
    const QString failure = u"تعذر قراءة قائمة الثيمات: رد الخادم ليس قائمة سجلات"_s;
    if (!result.isArray())
        throw AppError(failure);
    const QList<AppThemeCatalogItem> items = withBuiltInFallbacks(itemsOfRecords(result.toArray(), failure));
    writeCache(items);
    co_return items;
}

QCoro::Task<QString> AppThemeCatalogRepository::saveAdminTheme(std::optional<QString> themeKey, QString labelAr,
                                                               QString colorHex, bool isActive, int sortOrder)
{
    const QJsonObject parameters{
        {u"p_theme_key"_s, themeKey ? QJsonValue(*themeKey) : QJsonValue(QJsonValue::Null)},
        {u"p_label_ar"_s, labelAr.trimmed()},
        {u"p_color_hex"_s, colorHex.trimmed().toUpper()},
        {u"p_is_active"_s, isActive},
        {u"p_sort_order"_s, sortOrder},
    };
    const QJsonValue result = co_await m_backend.rpc(u"admin_save_theme_catalog"_s, parameters);
    co_await getAdminThemes();
    co_return LenientJson::text(result);
}

QCoro::Task<QList<AppThemeCatalogItem>> AppThemeCatalogRepository::readCatalogTable()
{
    RestQuery query(u"app_theme_catalog"_s);
    query.select(u"theme_key,label_ar,color_hex,is_active,is_system,sort_order,updated_at"_s)
        .order(u"sort_order"_s)
        .order(u"label_ar"_s)
        .timeLimit(readLimit);
    const QJsonArray rows = co_await m_backend.select(std::move(query));
    co_return itemsOfRecords(rows, u"تعذر قراءة قائمة الثيمات: صف غير صالح"_s);
}

void AppThemeCatalogRepository::writeCache(const QList<AppThemeCatalogItem> &items)
{
    m_preferences.setValue(cacheKey, AppThemeCatalogRow::toCacheText(items));
}
