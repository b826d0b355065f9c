/*
 * Keeps the app's look in line with the administrators' visual settings. The global settings row
 * is read from the backend, cached in preferences as text, and applied to the theme controller.
 * Applying picks the default or occasion theme and the login background, then arms a single-shot
 * timer for the schedule's next boundary, which applies the settings again. Login images are
 * downloaded within byte and time limits into a cache folder, and preferences record which storage
 * path the file came from. loadAndApply shows the cached settings at once and fetches the remote
 * ones in the background. Coroutines check a FlowGuard after each await, since the object may be
 * deleted meanwhile.
 */
#include "features/admin/data/admin_visual_settings_repository.h"

#include "features/admin/data/admin_visual_settings_row.h"
#include "features/admin/domain/login_background_files.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"
#include "theme/app_theme_controller.h"
#include "theme/theme_color.h"
#include "theme/theme_resolution.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// The last settings read or saved, as JSON text, applied at the next start before the backend answers.
const PreferenceKey<QString> settingsCacheKey{u"admin_visual_settings_cache_v1"_s, {}};
// The login image on this machine, and the storage object it was downloaded from.
const PreferenceKey<QString> cachedStoragePathKey{u"admin_visual_settings_cached_storage_path_v1"_s, {}};
const PreferenceKey<QString> cachedImagePathKey{u"admin_visual_settings_cached_image_path_v1"_s, {}};
// The storage bucket used by the upload, the public URL and the delete alike.
const QString bucket = u"app-visuals"_s;
// The columns of the single settings row read by getRemoteSettings, given as one select list.
const QString settingsColumns = u"id,default_theme_id,default_theme_color,occasion_enabled,occasion_theme_id,"
                                "occasion_theme_color,login_background_enabled,occasion_name,login_background_path,"
                                "starts_at,ends_at,overlay_opacity,login_background_fit,updated_at"_s;

// The size the admin theme section lets an administrator upload.
constexpr qint64 largestLoginImage = 8'388'608;

// Text that does not parse as a colour falls back to the preset colour of the given theme.
QColor themeColor(const QString &colorHex, AppThemeId fallback)
{
    return parseThemeColorHex(colorHex).value_or(appThemePreset(fallback).color);
}

} // namespace

// At most 8 MiB, 4 s to connect, 5 s for headers and 30 s in all. setLoginImageLimits can replace
// these.
DownloadLimits AdminVisualSettingsRepository::loginImageLimits()
{
    DownloadLimits limits;
    limits.maxBytes = largestLoginImage;
    limits.connectLimit = std::chrono::seconds(4);
    limits.headersLimit = std::chrono::seconds(5);
    limits.totalLimit = std::chrono::seconds(30);
    return limits;
}

AdminVisualSettingsRepository::AdminVisualSettingsRepository(BackendClient &backend, PreferencesStore &preferences,
                                                             AppThemeController &controller, QString imageCacheFolder,
                                                             QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_preferences(preferences)
    , m_controller(controller)
    , m_imageCacheFolder(std::move(imageCacheFolder))
    , m_clock(systemClock())
    , m_loginImageLimits(loginImageLimits())
{
    // Single-shot: each firing arms the next step itself, either through armBoundaryTimer or
    // through apply.
    m_boundaryTimer.setSingleShot(true);
    connect(&m_boundaryTimer, &QTimer::timeout, this, &AdminVisualSettingsRepository::boundaryTimerFired);
}

AdminVisualSettingsRepository::~AdminVisualSettingsRepository() = default;

QCoro::Task<> AdminVisualSettingsRepository::loadAndApply()
{
    // The cached settings are applied at once, without waiting for the network; the remote read
    // then runs detached from this object.
    apply(loadCachedSettings(), true);
    detach(this, refreshRemoteAndApply());
    co_return;
}

QCoro::Task<AdminVisualSettings> AdminVisualSettingsRepository::getRemoteSettings()
{
    RestQuery query(u"app_visual_settings"_s);
    query.select(settingsColumns).eq(u"id"_s, u"global"_s);
    const FlowGuard guard(this);
    const std::optional<QJsonObject> row = co_await m_backend.maybeSingle(std::move(query));
    // Without a row the default settings are returned, and they are cached too.
    const AdminVisualSettings settings = row ? AdminVisualSettingsRow::fromMap(*row) : AdminVisualSettings();
    // The read may outlive the object; the settings are still returned, but the cache is written
    // only while the object lives.
    if (guard.alive())
        cacheSettings(settings);
    co_return settings;
}

QCoro::Task<> AdminVisualSettingsRepository::saveSettings(AdminVisualSettings settings)
{
    // Fails before any request when there is no session.
    if (!m_backend.currentSession())
        throw AppError(u"Authentication required"_s);
    const FlowGuard guard(this);
    co_await m_backend.rpc(u"admin_save_visual_settings"_s, AdminVisualSettingsRow::toSaveParameters(settings));
    if (!guard.alive())
        co_return; // saved; nobody is left to cache or apply it
    try {
        cacheSettings(settings);
        apply(settings, true);
    } catch (const std::exception &error) {
        // The backend already holds the save here, so a local failure is reported under its own
        // error type, separate from a failed save.
        throw AdminVisualSettingsNotAppliedError(QString::fromUtf8(error.what()));
    }
}

void AdminVisualSettingsRepository::apply(const AdminVisualSettings &settings, bool refreshImageCache)
{
    // The time is read once, so the occasion, the background and the boundary all judge the same
    // instant.
    const QDateTime now = m_clock();
    const bool occasionActive = settings.isOccasionActiveAt(now);

    std::optional<QString> url;
    std::optional<QString> file;
    if (settings.loginBackgroundPath && settings.loginBackgroundEnabled) {
        // Fetched as soon as the settings carry an enabled background, so the file is there when the occasion begins.
        url = publicUrlFor(*settings.loginBackgroundPath);
        file = existingCachedImage(*settings.loginBackgroundPath);
        // cacheAndReapply passes false, so its own reapply cannot start another download.
        if (refreshImageCache && !file)
            detach(this, cacheAndReapply(QUrl(*url), settings, *settings.loginBackgroundPath));
    }
    // Outside its active window the background is not shown, though the download above may already
    // have started.
    if (!settings.isBackgroundActiveAt(now)) {
        url.reset();
        file.reset();
    }

    AdminThemeSettingsInput input;
    input.defaultThemeKey = settings.defaultThemeKey;
    input.defaultColor = themeColor(settings.defaultThemeColorHex, settings.defaultThemeId());
    input.occasionActive = occasionActive;
    input.occasionThemeKey = settings.occasionThemeKey;
    input.occasionColor = themeColor(settings.occasionThemeColorHex, settings.occasionThemeId());
    // The marker and the name are shown only while the occasion is active.
    input.occasionMarker = occasionActive ? settings.occasionMarker() : std::nullopt;
    input.occasionName = occasionActive ? settings.occasionName : QString();
    input.loginBackgroundUrl = url;
    input.loginBackgroundFilePath = file;
    input.loginBackgroundFit = settings.loginBackgroundFit;
    input.overlayOpacity = settings.overlayOpacity;
    m_controller.applyAdminVisualSettings(input);

    // Every apply reschedules, so the timer always follows the settings applied last.
    scheduleBoundaryRefresh(settings, now);
}

QCoro::Task<QString> AdminVisualSettingsRepository::uploadLoginBackground(QByteArray bytes, QString extension)
{
    const QString uploadExtension = LoginBackgroundFiles::uploadExtension(extension);
    const QString path = LoginBackgroundFiles::storagePathFor(m_clock(), uploadExtension);
    StorageUploadOptions options;
    options.contentType = LoginBackgroundFiles::contentTypeFor(uploadExtension);
    // upsert false asks storage not to replace any object at this path. The path comes from the
    // clock and the extension.
    options.upsert = false;
    options.cacheControl = u"3600"_s;
    co_await m_backend.uploadObject(bucket, path, std::move(bytes), std::move(options));
    co_return path;
}

QString AdminVisualSettingsRepository::publicUrlFor(const QString &storagePath) const
{
    return m_backend.publicObjectUrl(bucket, storagePath).toString();
}

QCoro::Task<> AdminVisualSettingsRepository::deleteBackground(QString storagePath)
{
    const QString path = storagePath.trimmed();
    // A blank path means there is no image to delete.
    if (path.isEmpty())
        co_return;
    try {
        QStringList paths{path};
        co_await m_backend.removeObjects(bucket, std::move(paths));
    } catch (const std::exception &) {
        // A leftover image costs only storage; the settings no longer name it.
    }
}

std::optional<std::chrono::milliseconds> AdminVisualSettingsRepository::boundaryTimerInterval() const
{
    // Nothing when no boundary is pending; otherwise the current step's interval.
    if (!m_boundaryTimer.isActive())
        return std::nullopt;
    return m_boundaryTimer.intervalAsDuration();
}

void AdminVisualSettingsRepository::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void AdminVisualSettingsRepository::setLoginImageLimits(DownloadLimits limits)
{
    m_loginImageLimits = limits;
}

void AdminVisualSettingsRepository::wakeBoundaryTimer()
{
    // With the timer stopped, nothing is due. An early wake only re-arms, because the firing
    // checks the clock.
    if (!m_boundaryTimer.isActive())
        return;
    m_boundaryTimer.stop();
    boundaryTimerFired();
}

AdminVisualSettings AdminVisualSettingsRepository::loadCachedSettings() const
{
    const std::optional<QString> cached = m_preferences.optionalValue(settingsCacheKey);
    // With no cache yet, the default settings are applied.
    if (!cached)
        return AdminVisualSettings();
    return AdminVisualSettingsRow::fromCacheText(*cached);
}

void AdminVisualSettingsRepository::cacheSettings(const AdminVisualSettings &settings)
{
    // The settings read or saved are applied all the same; only the next start's early look needs the cache.
    m_preferences.writeOrReport(
        [&] { m_preferences.setValue(settingsCacheKey, AdminVisualSettingsRow::toCacheText(settings, m_clock())); });
}

QCoro::Task<> AdminVisualSettingsRepository::refreshRemoteAndApply()
{
    QElapsedTimer elapsed;
    elapsed.start();
    const FlowGuard guard(this);
    // Counts reads under way; the count drops only when the object still lives after the read.
    ++m_refreshesRunning;
    std::optional<AdminVisualSettings> settings;
    try {
        settings = co_await getRemoteSettings();
    } catch (const std::exception &) {
        settings.reset();
    }
    if (!guard.alive())
        co_return;
    --m_refreshesRunning;
    // A late answer is in the cache for the next start, but the settings applied from the cache stay for now.
    if (settings && milliseconds(elapsed.elapsed()) <= remoteReadLimit)
        apply(*settings, true);
}

void AdminVisualSettingsRepository::scheduleBoundaryRefresh(const AdminVisualSettings &settings, const QDateTime &now)
{
    // Stopped and cleared first, so settings without a further boundary leave no timer running.
    m_boundaryTimer.stop();
    m_boundaryDue.reset();
    const std::optional<QDateTime> boundary = settings.schedule().nextBoundaryAfter(now);
    if (!boundary)
        return;
    // The reapply is due boundaryDelay after the boundary: for a boundary at 18:00:00, it is due
    // at 18:00:00 plus that delay.
    m_boundaryDue = boundary->addMSecs(boundaryDelay.count());
    m_boundarySettings = settings;
    armBoundaryTimer(now);
}

void AdminVisualSettingsRepository::armBoundaryTimer(const QDateTime &now)
{
    // A due time already past gives 0, which fires at once. Long waits are cut into steps no
    // longer than longestTimerStep, and each early firing re-arms from the clock.
    const milliseconds remaining(std::max<qint64>(0, now.msecsTo(*m_boundaryDue)));
    m_boundaryTimer.start(std::min(remaining, longestTimerStep));
}

void AdminVisualSettingsRepository::boundaryTimerFired()
{
    if (!m_boundaryDue)
        return;
    const QDateTime now = m_clock();
    // A step fired before the due time waits again for the rest.
    if (now < *m_boundaryDue) {
        armBoundaryTimer(now);
        return;
    }
    // Copied: applying replaces the settings the timer holds.
    const AdminVisualSettings settings = m_boundarySettings;
    apply(settings, true);
}

QCoro::Task<> AdminVisualSettingsRepository::cacheAndReapply(QUrl url, AdminVisualSettings settings,
                                                             QString storagePath)
{
    // A download already running for this path is not started twice when apply runs again
    // meanwhile.
    if (m_cacheInFlight.contains(storagePath))
        co_return;
    m_cacheInFlight.insert(storagePath);
    const FlowGuard guard(this);
    std::optional<QString> file;
    try {
        file = co_await ensureCachedImage(std::move(url), storagePath);
    } catch (const std::exception &) {
        file.reset();
    }
    if (!guard.alive())
        co_return;
    m_cacheInFlight.remove(storagePath);
    // Reapplies the settings captured when the download began, now with the local file.
    if (file)
        apply(settings, false);
}

QCoro::Task<std::optional<QString>> AdminVisualSettingsRepository::ensureCachedImage(QUrl url, QString storagePath)
{
    // A file already cached for this path needs no download.
    if (const std::optional<QString> existing = existingCachedImage(storagePath))
        co_return existing;

    const FlowGuard guard(this);
    DownloadResult download;
    try {
        download = co_await m_backend.boundedDownload(std::move(url), m_loginImageLimits);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    if (!guard.alive())
        co_return std::nullopt;
    // A status outside 200–299 or an empty body writes nothing.
    if (download.status < 200 || download.status > 299 || download.body.isEmpty())
        co_return std::nullopt;
    co_return writeCachedImage(storagePath, download.body);
}

std::optional<QString> AdminVisualSettingsRepository::existingCachedImage(const QString &storagePath) const
{
    // The cached file counts only when it was recorded for this same storage path and is still on
    // disk.
    if (m_preferences.value(cachedStoragePathKey) != storagePath)
        return std::nullopt;
    const QString file = m_preferences.value(cachedImagePathKey);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return std::nullopt;
    return file;
}

std::optional<QString> AdminVisualSettingsRepository::writeCachedImage(const QString &storagePath,
                                                                       const QByteArray &bytes)
{
    if (!QDir().mkpath(m_imageCacheFolder))
        return std::nullopt;
    // The file name comes from the storage path, so each stored image has its own cache file.
    const QString filePath = QDir::toNativeSeparators(
        QDir(m_imageCacheFolder).filePath(LoginBackgroundFiles::cacheFileNameFor(storagePath)));
    // Written aside and renamed, so a failed write never leaves half an image where the old one was.
    QSaveFile file(filePath);
    // Each step runs only if the one before succeeded; commit moves the written file into place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return std::nullopt;
    // The image is on disk: this run shows it even where its entry can be held only in memory.
    m_preferences.writeOrReport([&] {
        m_preferences.setValue(cachedStoragePathKey, storagePath);
        m_preferences.setValue(cachedImagePathKey, filePath);
    });
    return filePath;
}
