#pragma once

#include "theme/app_login_background_fit.h"
#include "theme/app_theme_id.h"
#include "theme/app_theme_tokens.h"
#include "theme/data/app_theme_catalog_repository.h"
#include "platform/async/keyed_task_queue.h"
#include "theme/data/user_theme_preference_repository.h"
#include "theme/theme_catalog_rules.h"
#include "theme/theme_resolution.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class BackendClient;
class PreferencesStore;

// The one observable theme state of the process: it decides the theme in force from the signed-in user's own choice
// (kept locally and on the backend), the administrators' default theme and the occasion theme they schedule, and it
// carries the login background for the sign-in screen. changed() tells every listener after the state moved.
//
// Operations may interleave (the visual settings applying themselves while a user's choice loads); each recomputes
// from the fields as they are when it finishes. Uploads of one user's choice run one after another, and each sends
// the user's latest local choice, so an older choice never lands after a newer one.
class AppThemeController : public QObject
{
    Q_OBJECT

public:
    AppThemeController(BackendClient &backend, PreferencesStore &preferences, QObject *parent = nullptr);
    ~AppThemeController() override;

    // Start-up, before the backend client is open: the cached catalog and the last theme. Never notifies.
    void initialize();
    QCoro::Task<> refreshThemeCatalog(bool notify = true);
    // After sign-in: the user's choice, from this machine or the backend, whichever is newer.
    QCoro::Task<> loadForUser(QString userId);
    // The user's own choice (the current user when none is given). Throws AppError "Theme is unavailable" for a key
    // that is no active catalog theme, even after one refresh of the catalog. True when the choice is stored in the
    // account (or there is no account to store it in); false when only this device holds it so far, to be uploaded
    // at the next start.
    QCoro::Task<bool> setUserThemeKey(QString themeKey, std::optional<QString> userId = std::nullopt);
    // The user's last upload lost its answer and the account could not be read either: the choice may be stored
    // there. (Uploading it again is safe: it replaces the account's choice with the same one.)
    bool uploadMayHaveLanded(const QString &userId) const { return m_unconfirmedUploads.contains(userId); }
    // On every sign-out: the last user's choice stays the look of the sign-in screen.
    void prepareForSignedOut();
    void applyAdminVisualSettings(const AdminThemeSettingsInput &input);

    // The colours of the theme in force, seeded with effectiveColor().
    const AppThemeTokens &tokens() const { return m_tokens; }
    const QString &effectiveThemeKey() const { return m_effective.themeKey; }
    const QColor &effectiveColor() const { return m_effective.color; }
    AppThemeId themeId() const;
    AppThemePreset preset() const;
    // The catalog, inactive entries included.
    const ThemeCatalogTable &catalog() const { return m_catalog; }
    AppThemeCatalogRepository &catalogRepository() { return m_repository; }

    // The user in force chose their theme during the occasion in force (whether or not that theme is still active).
    bool hasCurrentUserOccasionOverride() const;
    // Nothing while the user's own choice overrides the occasion.
    std::optional<QString> loginBackgroundUrl() const;
    std::optional<QString> loginBackgroundFilePath() const;
    double loginOverlayOpacity() const { return m_admin.loginOverlayOpacity; }
    AppLoginBackgroundFit loginBackgroundFit() const { return m_admin.loginBackgroundFit; }

    // The background uploads of users' choices, by user id.
    const KeyedTaskQueue &uploads() const { return m_uploads; }

Q_SIGNALS:
    void changed();

private:
    struct RemotePreferenceLoad {
        bool succeeded = false;
        std::optional<ThemeChoice> preference;
    };

    QCoro::Task<RemotePreferenceLoad> loadRemotePreference(QString userId);
    // Brings the backend up to the user's local choice as it is when this upload's turn comes.
    QCoro::Task<bool> syncPreference(QString userId);
    QCoro::Task<bool> syncPreferenceInTurn(QString userId);
    // Not awaited (detached): a failure leaves the user's dirty flag set for the next loadForUser.
    void startSyncPreference(const QString &userId);

    void cacheUserPreference(bool dirty, const std::optional<QString> &marker, const QString &themeKey,
                             const QString &userId);
    void persistLastKnownUserPreference(const ThemeChoice &choice);
    void persistLastTheme();
    void recomputeTheme();
    void setEffectiveTheme(const EffectiveTheme &theme);
    ThemeChoice candidate() const;

    AppThemeCatalogRepository m_repository;
    UserThemePreferenceRepository m_preferenceRepository;
    PreferencesStore &m_preferences;
    KeyedTaskQueue m_uploads;
    QSet<QString> m_unconfirmedUploads;

    ThemeCatalogTable m_catalog;
    EffectiveTheme m_effective;
    AppThemeTokens m_tokens;
    AdminThemeSettings m_admin;
    std::optional<QString> m_currentUserId;
    ThemeChoice m_userChoice;
    ThemeChoice m_lastKnownChoice;
};
