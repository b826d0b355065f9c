/*
 * Decides the process's theme from the catalog (cached at start, then refreshed from the backend),
 * the signed-in user's choice, the last known choice and the administrators' settings, rebuilding
 * the colour tokens when the colour moves. Each user's choice is kept in preferences with a dirty
 * flag, uploaded through a per-user queue and marked clean once the account holds it. initialize
 * reads only cached state; loadForUser follows sign-in, setUserThemeKey records a new choice, and
 * prepareForSignedOut keeps the last choice as the sign-in screen's look. Most changes go through
 * recomputeTheme, which resolves the theme and writes it back as the last theme.
 */
#include "theme/app_theme_controller.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The theme in force at the last run, and the last signed-in user's choice: the sign-in screen's look.
const PreferenceKey<QString> lastThemeKey{u"app_theme_last_theme_id"_s, {}};
const PreferenceKey<QString> lastUserThemeKey{u"app_theme_last_user_theme_id"_s, {}};
const PreferenceKey<QString> lastUserMarkerKey{u"app_theme_last_user_occasion_marker"_s, {}};
// Each user's own choice on this machine; dirty while the backend has not got it yet.
const UserPreferenceKey<QString> userThemeKey{"app_theme_user_"_L1, {}, {}};
const UserPreferenceKey<QString> userMarkerKey{"app_theme_user_occasion_marker_"_L1, {}, {}};
// A user never seen on this machine reads as clean.
const UserPreferenceKey<bool> userDirtyKey{"app_theme_user_dirty_"_L1, {}, false};

// Empty or whitespace-only text counts as no value; any other text comes back trimmed.
std::optional<QString> trimmedOrNothing(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace

AppThemeController::AppThemeController(BackendClient &backend, PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_repository(backend, preferences)
    , m_preferenceRepository(backend)
    , m_preferences(preferences)
    , m_catalog(themeCatalogTable(builtInThemeCatalogItems()))
    , m_effective{u"purple"_s, appThemePreset(AppThemeId::purple).color}
    , m_tokens(AppThemeTokens::forSeed(m_effective.color))
{
}

AppThemeController::~AppThemeController() = default;

void AppThemeController::initialize()
{
    m_catalog = themeCatalogTable(m_repository.loadCached());
    const std::optional<QString> lastUserKey = lastKnownUserThemeKey(m_preferences.optionalValue(lastThemeKey),
                                                                     m_preferences.optionalValue(lastUserThemeKey));
    m_lastKnownChoice.occasionMarker = normalizedThemeMarker(m_preferences.optionalValue(lastUserMarkerKey));
    if (lastUserKey)
        m_lastKnownChoice.themeKey = lastUserKey;
    // Only an active catalog theme replaces the constructor's purple; this path neither emits
    // changed() nor rewrites the last theme.
    if (const std::optional<AppThemeCatalogItem> theme = activeCatalogTheme(m_catalog, lastUserKey))
        setEffectiveTheme({theme->themeKey, theme->color()});
}

QCoro::Task<> AppThemeController::refreshThemeCatalog(bool notify)
{
    // Each await may outlive the controller, so guard.alive() is checked after it before any field
    // is touched.
    const FlowGuard guard(this);
    const QList<AppThemeCatalogItem> items = co_await m_repository.getThemes(true);
    if (!guard.alive())
        co_return;
    m_catalog = themeCatalogTable(items);
    const EffectiveTheme before = m_effective;
    recomputeTheme();
    // loadForUser passes false because it emits once itself after the user's choice is in place.
    if (notify && before != m_effective)
        Q_EMIT changed();
}

QCoro::Task<> AppThemeController::loadForUser(QString userId)
{
    const QString user = userId.trimmed();
    if (user.isEmpty())
        co_return;
    const FlowGuard guard(this);
    // The catalog is refreshed first so that the local and remote keys are checked against the
    // current catalog.
    co_await refreshThemeCatalog(false);
    if (!guard.alive())
        co_return;
    m_currentUserId = user;

    // A stored key that is no longer an active catalog theme counts as no local theme.
    const std::optional<AppThemeCatalogItem> localTheme =
        activeCatalogTheme(m_catalog, m_preferences.optionalValue(userThemeKey.forUser(user)));
    const std::optional<QString> localMarker =
        normalizedThemeMarker(m_preferences.optionalValue(userMarkerKey.forUser(user)));
    const bool dirty = m_preferences.value(userDirtyKey.forUser(user));
    ThemeChoice choice{localTheme ? std::optional<QString>(localTheme->themeKey) : std::nullopt, localMarker};

    // The account is read unless a dirty local choice with an active theme exists: a clean local
    // choice may be older than the account's, and a dirty one without a theme has nothing to
    // upload.
    if (!dirty || !localTheme) {
        const RemotePreferenceLoad remote = co_await loadRemotePreference(user);
        if (!guard.alive())
            co_return;
        // The account's choice wins and is cached clean, since the account already holds it.
        if (remote.preference) {
            choice = *remote.preference;
            cacheUserPreference(false, choice.occasionMarker, choice.themeKey.value_or(QString()), user);
        } else if (remote.succeeded && localTheme) {
            m_preferences.writeOrReport([this, &user] { m_preferences.setValue(userDirtyKey.forUser(user), true); });
            startSyncPreference(user);
        }
    }
    // A dirty local choice is uploaded without reading the account first.
    if (dirty && localTheme)
        startSyncPreference(user);

    const EffectiveTheme before = m_effective;
    const ThemeChoice beforeChoice = m_userChoice;
    m_userChoice = choice;
    // Becoming the last known choice keeps this user's look after sign-out; a choice without a key
    // removes the stored last user keys.
    m_lastKnownChoice = choice;
    persistLastKnownUserPreference(choice);
    recomputeTheme();
    // The choice is compared too: an occasion marker can change without the colour changing.
    if (before != m_effective || beforeChoice != m_userChoice)
        Q_EMIT changed();
}

QCoro::Task<bool> AppThemeController::setUserThemeKey(QString themeKey, std::optional<QString> userId)
{
    // A key the catalog lacks gets one refresh of the catalog, then a second check; a second miss
    // throws.
    std::optional<AppThemeCatalogItem> theme = activeCatalogTheme(m_catalog, themeKey);
    if (!theme) {
        const FlowGuard guard(this);
        co_await refreshThemeCatalog(false);
        if (!guard.alive())
            co_return false;
        theme = activeCatalogTheme(m_catalog, themeKey);
    }
    if (!theme)
        throw AppError(u"Theme is unavailable"_s);

    // An explicit user id wins over the current user, and both are trimmed; with no user at all
    // the choice becomes only the device's last theme.
    const QString user = (userId ? *userId : m_currentUserId.value_or(QString())).trimmed();
    if (user.isEmpty()) {
        const EffectiveTheme before = m_effective;
        // Signed out, the chosen theme is set directly instead of resolved with the
        // administrators' settings.
        setEffectiveTheme({theme->themeKey, theme->color()});
        m_preferences.writeOrReport([this, &theme] { m_preferences.setValue(lastThemeKey, theme->themeKey); });
        if (before != m_effective)
            Q_EMIT changed();
        co_return true;
    }

    m_currentUserId = user;
    // The marker ties the choice to the occasion in force; outside an occasion it is none.
    const std::optional<QString> marker = m_admin.occasionActive ? m_admin.occasionMarker : std::nullopt;
    // Cached dirty before the upload, so a failed upload leaves the flag for the next loadForUser.
    cacheUserPreference(true, marker, theme->themeKey, user);
    m_userChoice = ThemeChoice{theme->themeKey, marker};
    m_lastKnownChoice = m_userChoice;
    recomputeTheme();
    // Listeners see the new look at once; whether the upload landed only shows in the returned
    // value.
    Q_EMIT changed();
    const bool synced = co_await syncPreferenceInTurn(user);
    co_return synced;
}

void AppThemeController::prepareForSignedOut()
{
    // A user without a choice of their own leaves the earlier last known choice in place.
    if (m_userChoice.themeKey)
        m_lastKnownChoice = m_userChoice;
    m_currentUserId.reset();
    m_userChoice = ThemeChoice();
    const EffectiveTheme before = m_effective;
    recomputeTheme();
    if (before != m_effective)
        Q_EMIT changed();
}

void AppThemeController::applyAdminVisualSettings(const AdminThemeSettingsInput &input)
{
    // Inputs are normalized before comparing, so inputs that normalize to the current settings do
    // not emit.
    const AdminThemeSettings settings = normalizedAdminThemeSettings(input);
    const bool inputsChanged = settings != m_admin;
    m_admin = settings;
    const EffectiveTheme before = m_effective;
    recomputeTheme();
    // Emits even when the theme stays, since login background values may have changed.
    if (inputsChanged || before != m_effective)
        Q_EMIT changed();
}

AppThemeId AppThemeController::themeId() const
{
    // A catalog key that names no built-in theme gives purple.
    return appThemeIdFromKey(m_effective.themeKey).value_or(fallbackAppThemeId);
}

AppThemePreset AppThemeController::preset() const
{
    return appThemePreset(themeId());
}

bool AppThemeController::hasCurrentUserOccasionOverride() const
{
    return hasOccasionOverride(candidate(), m_admin);
}

std::optional<QString> AppThemeController::loginBackgroundUrl() const
{
    // The user's own occasion choice hides the administrators' background; the same rule holds for
    // the file path below.
    if (hasCurrentUserOccasionOverride())
        return std::nullopt;
    return m_admin.loginBackgroundUrl;
}

std::optional<QString> AppThemeController::loginBackgroundFilePath() const
{
    if (hasCurrentUserOccasionOverride())
        return std::nullopt;
    return m_admin.loginBackgroundFilePath;
}

QCoro::Task<AppThemeController::RemotePreferenceLoad> AppThemeController::loadRemotePreference(QString userId)
{
    const FlowGuard guard(this);
    std::optional<ThemeChoice> stored;
    try {
        stored = co_await m_preferenceRepository.read(userId);
    } catch (const std::exception &) {
        // Any failure of the read reports succeeded false, so loadForUser keeps the local choice
        // and does not mark it dirty.
        co_return RemotePreferenceLoad{false, std::nullopt};
    }
    if (!guard.alive())
        co_return RemotePreferenceLoad{false, std::nullopt};
    if (!stored)
        co_return RemotePreferenceLoad{true, std::nullopt};
    const std::optional<QString> key = themeKeyFromStorage(stored->themeKey);
    // A stored key that is no active catalog theme counts as nothing stored.
    if (!activeCatalogTheme(m_catalog, key))
        co_return RemotePreferenceLoad{true, std::nullopt};
    co_return RemotePreferenceLoad{true, ThemeChoice{key, normalizedThemeMarker(stored->occasionMarker)}};
}

QCoro::Task<bool> AppThemeController::syncPreferenceInTurn(QString userId)
{
    // The upload is wrapped in a function so syncPreference reads the local choice when its turn
    // comes, not when it is queued.
    std::function<QCoro::Task<bool>()> upload = [this, userId] { return syncPreference(userId); };
    QCoro::Task<bool> turn = m_uploads.run<bool>(userId, std::move(upload));
    const bool synced = co_await std::move(turn);
    co_return synced;
}

void AppThemeController::startSyncPreference(const QString &userId)
{
    // Not awaited; the queue still orders it behind the same user's earlier uploads.
    detach(this, syncPreferenceInTurn(userId));
}

QCoro::Task<bool> AppThemeController::syncPreference(QString userId)
{
    const PreferenceKey<QString> themeKey = userThemeKey.forUser(userId);
    const PreferenceKey<QString> markerKey = userMarkerKey.forUser(userId);
    const std::optional<QString> storedKey = m_preferences.optionalValue(themeKey);
    const std::optional<QString> storedMarker = m_preferences.optionalValue(markerKey);
    const std::optional<QString> key = trimmedOrNothing(storedKey);
    // No local key: nothing to send, and the dirty flag is left as it is.
    if (!key)
        co_return false;
    const FlowGuard guard(this);
    const ThemeChoice sent{*key, normalizedThemeMarker(storedMarker)};
    // A new attempt drops any earlier doubt about this user's upload.
    m_unconfirmedUploads.remove(userId);
    bool answerLost = false;
    try {
        co_await m_preferenceRepository.write(userId, *key, normalizedThemeMarker(storedMarker));
    } catch (const std::exception &error) {
        // A lost or late answer may hide a stored choice: the account tells. A refusal stored nothing.
        if (!RepeatableWrite::isTransportFailure(error))
            co_return false;
        answerLost = true;
    }
    if (!guard.alive())
        co_return false;
    // The answer was lost: the account is read back, and a match with what was sent counts as
    // success.
    if (answerLost) {
        std::optional<ThemeChoice> stored;
        bool read = false;
        try {
            stored = co_await m_preferenceRepository.read(userId);
            read = true;
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return false;
        // A failed read leaves stored empty, so the comparison below returns false and the doubt
        // is recorded for uploadMayHaveLanded.
        if (!read)
            m_unconfirmedUploads.insert(userId);
        // Compares the key and the normalized marker together.
        if (stored != sent)
            co_return false;
    }
    // A choice made while this one was on its way keeps the flag: its own upload is queued behind this one.
    if (m_preferences.optionalValue(themeKey) != storedKey || m_preferences.optionalValue(markerKey) != storedMarker)
        co_return true;
    // The account holds the choice: a flag this machine cannot write only sends it once more at the next start.
    m_preferences.writeOrReport([this, &userId] { m_preferences.setValue(userDirtyKey.forUser(userId), false); });
    // True even when the dirty flag cannot be written: the account holds the choice.
    co_return true;
}

// dirty is true for a choice made here and false for one taken from the account.
void AppThemeController::cacheUserPreference(bool dirty, const std::optional<QString> &marker, const QString &themeKey,
                                             const QString &userId)
{
    const std::optional<QString> normalizedMarker = normalizedThemeMarker(marker);
    // The theme is applied and sent to the account whether or not this machine can keep it.
    m_preferences.writeOrReport([&] {
        m_preferences.setValue(userThemeKey.forUser(userId), themeKey);
        // No marker removes the stored one, so an earlier occasion's marker does not survive.
        m_preferences.setOrRemove(userMarkerKey.forUser(userId), normalizedMarker);
        m_preferences.setValue(userDirtyKey.forUser(userId), dirty);
        // The device-wide keys follow too, so the next start shows this choice on the sign-in
        // screen.
        m_preferences.setValue(lastThemeKey, themeKey);
        m_preferences.setValue(lastUserThemeKey, themeKey);
        m_preferences.setOrRemove(lastUserMarkerKey, normalizedMarker);
    });
}

void AppThemeController::persistLastKnownUserPreference(const ThemeChoice &choice)
{
    m_preferences.writeOrReport([&] {
        // A choice without a key leaves no stale look for the sign-in screen.
        if (!choice.themeKey) {
            m_preferences.remove(lastUserThemeKey);
            m_preferences.remove(lastUserMarkerKey);
            return;
        }
        m_preferences.setValue(lastUserThemeKey, *choice.themeKey);
        m_preferences.setOrRemove(lastUserMarkerKey, normalizedThemeMarker(choice.occasionMarker));
    });
}

void AppThemeController::persistLastTheme()
{
    // Nobody waits for this write; the next start simply finds the older key.
    m_preferences.writeOrReport([this] { m_preferences.setValue(lastThemeKey, m_effective.themeKey); });
}

void AppThemeController::recomputeTheme()
{
    setEffectiveTheme(resolveEffectiveTheme(candidate(), m_catalog, m_admin));
    // Written on every recompute, even when the theme did not change.
    persistLastTheme();
}

void AppThemeController::setEffectiveTheme(const EffectiveTheme &theme)
{
    // Tokens are rebuilt only when the colour differs; two keys of the same colour keep the
    // tokens.
    const bool colorChanged = theme.color != m_effective.color;
    m_effective = theme;
    if (colorChanged)
        m_tokens = AppThemeTokens::forSeed(m_effective.color);
}

ThemeChoice AppThemeController::candidate() const
{
    return themeCandidate(m_currentUserId.has_value(), m_userChoice, m_lastKnownChoice);
}
