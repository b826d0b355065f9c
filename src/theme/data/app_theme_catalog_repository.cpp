#include "theme/data/app_theme_catalog_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"
#include "platform/preferences/preferences_store.h"
#include "theme/data/app_theme_catalog_row.h"
#include "theme/theme_catalog_rules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The last catalog read, as JSON text: the floor when the backend cannot be reached.
const PreferenceKey<QString> cacheKey{u"app_theme_catalog_cache_v1"_s, {}};

// The catalog read is what its reader needs; a cache this machine cannot keep is only held for this run.
void writeCache(PreferencesStore &preferences, const QList<AppThemeCatalogItem> &items)
{
    preferences.writeOrReport([&] { preferences.setValue(cacheKey, AppThemeCatalogRow::toCacheText(items)); });
}

// The procedure's own refusal (a raised exception, SQL state P0001) says so only in its message.
bool refusesThemeInUse(const BackendError &refusal)
{
    return refusal.code() == u"P0001" && refusal.message().contains(u"currently used");
}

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

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace themeCatalogRun {

QList<AppThemeCatalogItem> cachedThemes(const PreferencesStore &preferences)
{
    return AppThemeCatalogRow::fromCacheText(preferences.value(cacheKey));
}

QCoro::Task<QList<AppThemeCatalogItem>> readCatalogTable(BackendClient &backend)
{
    RestQuery query(u"app_theme_catalog"_s);
    query.select(u"theme_key,label_ar,color_hex,is_active,is_system,sort_order,updated_at"_s)
        .order(u"sort_order"_s)
        .order(u"label_ar"_s)
        .timeLimit(AppThemeCatalogRepository::readLimit);
    // One answer: a handful of themes never nears the row cap, and paging would cost every start a second round
    // trip before the first frame.
    const QJsonArray rows = co_await backend.select(std::move(query));
    co_return itemsOfRecords(rows, u"تعذر قراءة قائمة الثيمات: صف غير صالح"_s);
}

QCoro::Task<QList<AppThemeCatalogItem>> getThemes(BackendClient &backend, PreferencesStore &preferences,
                                                  bool includeInactive)
{
    std::optional<QList<AppThemeCatalogItem>> completed;
    try {
        QList<AppThemeCatalogItem> items = co_await readCatalogTable(backend);
        items = withBuiltInFallbacks(namedThemesOnly(items));
        writeCache(preferences, items);
        completed = std::move(items);
    } catch (const std::exception &) {
        completed.reset();
    }
    if (!completed)
        co_return withoutInactiveUnless(includeInactive, cachedThemes(preferences));
    co_return withoutInactiveUnless(includeInactive, *completed);
}

QCoro::Task<QList<AppThemeCatalogItem>> getAdminThemes(BackendClient &backend, PreferencesStore &preferences)
{
    const QJsonValue result = co_await backend.rpc(u"admin_list_theme_catalog"_s);
    const QString failure = u"تعذر قراءة قائمة الثيمات: رد الخادم ليس قائمة سجلات"_s;
    if (!result.isArray())
        throw AppError(failure);
    const QList<AppThemeCatalogItem> items = withBuiltInFallbacks(itemsOfRecords(result.toArray(), failure));
    writeCache(preferences, items);
    co_return items;
}

QCoro::Task<QString> saveAdminTheme(BackendClient &backend, PreferencesStore &preferences, QJsonObject parameters)
{
    QJsonValue result;
    try {
        result = co_await RepeatableWrite::rpcOrReadBack(backend, u"admin_save_theme_catalog"_s, parameters);
    } catch (const BackendError &refusal) {
        if (refusesThemeInUse(refusal))
            throw AppThemeInUseError(refusal);
        throw;
    }
    const QString savedKey = result.isObject() ? RepeatableWrite::answeredText(result, u"id"_s) : LenientJson::text(result);
    try {
        co_await getAdminThemes(backend, preferences);
    } catch (const std::exception &error) {
        throw AppThemeCatalogRefreshError(savedKey, QString::fromUtf8(error.what()));
    }
    co_return savedKey;
}

} // namespace themeCatalogRun
} // namespace

QCoro::Task<QList<AppThemeCatalogItem>> AppThemeCatalogRepository::getThemes(bool includeInactive)
{
    return themeCatalogRun::getThemes(m_backend, m_preferences, includeInactive);
}

QList<AppThemeCatalogItem> AppThemeCatalogRepository::loadCached() const
{
    return themeCatalogRun::cachedThemes(m_preferences);
}

QCoro::Task<QList<AppThemeCatalogItem>> AppThemeCatalogRepository::getAdminThemes()
{
    return themeCatalogRun::getAdminThemes(m_backend, m_preferences);
}

QCoro::Task<QString> AppThemeCatalogRepository::saveAdminTheme(std::optional<QString> themeKey, QString labelAr,
                                                               QString colorHex, bool isActive, int sortOrder,
                                                               QString requestId)
{
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    QJsonObject parameters{
        {u"p_theme_key"_s, themeKey ? QJsonValue(*themeKey) : QJsonValue(QJsonValue::Null)},
        {u"p_label_ar"_s, labelAr.trimmed()},
        {u"p_color_hex"_s, colorHex.trimmed().toUpper()},
        {u"p_is_active"_s, isActive},
        {u"p_sort_order"_s, sortOrder},
        {u"p_request_id"_s, requestId},
    };
    return themeCatalogRun::saveAdminTheme(m_backend, m_preferences, std::move(parameters));
}
