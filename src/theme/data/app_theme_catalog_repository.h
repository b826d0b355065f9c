#pragma once

#include "platform/backend/backend_errors.h"
#include "platform/errors/app_error.h"
#include "theme/app_theme_catalog_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class BackendClient;
class PreferencesStore;

// A theme was saved, but the catalog could not be read again after it: the save itself stands.
class AppThemeCatalogRefreshError : public AppError
{
public:
    AppThemeCatalogRefreshError(QString savedKey, QString message)
        : AppError(std::move(message))
        , m_savedKey(std::move(savedKey))
    {
    }
    const QString &savedKey() const { return m_savedKey; }

private:
    QString m_savedKey;
};

// The backend refused to deactivate a theme that is the default or the occasion theme; nothing was saved.
class AppThemeInUseError : public BackendError
{
public:
    explicit AppThemeInUseError(const BackendError &refusal)
        : BackendError(refusal)
    {
    }
};

// The theme catalog: read by everybody (signed in or not) with a local cache and the four built-in themes as a
// floor, and listed and saved by administrators. Any number of instances may exist; they share the cache entry.
class AppThemeCatalogRepository
{
public:
    static constexpr std::chrono::milliseconds readLimit{std::chrono::seconds(4)};

    AppThemeCatalogRepository(BackendClient &backend, PreferencesStore &preferences);

    // Never fails: a failed or slow read (or cache write) gives the cached catalog, at worst the built-in themes.
    QCoro::Task<QList<AppThemeCatalogItem>> getThemes(bool includeInactive = false);
    // The cached catalog, inactive entries included; the built-in themes when nothing usable is cached.
    QList<AppThemeCatalogItem> loadCached() const;

    // Administrators only (the backend checks the right); inactive and unnamed entries included. Throws the backend's
    // error, or AppError when the answer is not a list of records.
    QCoro::Task<QList<AppThemeCatalogItem>> getAdminThemes();
    // Creates a theme (no key) or changes one; the saved key as the procedure returns it ("" for nothing). The cache
    // is refreshed before it returns; a failed refresh throws AppThemeCatalogRefreshError, as the theme is saved.
    // Deactivating a theme in use throws AppThemeInUseError. The backend carries a request id out once and answers
    // its repeat with the first call's key, so the call is sent again when its answer was lost, and when every answer
    // was, the backend's record of the id tells (RepeatableWrite::OutcomeUnknown when that read fails too). A blank
    // id takes a new one.
    QCoro::Task<QString> saveAdminTheme(std::optional<QString> themeKey, QString labelAr, QString colorHex,
                                        bool isActive, int sortOrder, QString requestId = {});

private:
    BackendClient &m_backend;
    PreferencesStore &m_preferences;
};
