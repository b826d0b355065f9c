#pragma once

#include "features/admin/domain/admin_visual_settings.h"
#include "platform/async/clock.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/app_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class AppThemeController;
class PreferencesStore;

// The backend saved the settings, but caching or applying them here failed: the save itself stands.
class AdminVisualSettingsNotAppliedError : public AppError
{
public:
    using AppError::AppError;
};

// Loads, caches, saves and applies the administrators' visual settings, and keeps the occasion's login background
// image in a local file. One instance serves the whole process (AppServices owns it): it holds the one boundary timer
// that applies the settings again just after an occasion starts or ends, and the set of images being downloaded.
class AdminVisualSettingsRepository : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds remoteReadLimit{std::chrono::seconds(4)};
    static constexpr std::chrono::milliseconds boundaryDelay{std::chrono::seconds(1)};
    // A QTimer holds about 24.8 days at most; longer waits are taken in steps of this length.
    static constexpr std::chrono::milliseconds longestTimerStep{std::chrono::hours(24)};
    // The login image is downloaded within these bounds, so that a huge or endless body cannot fill memory or disk.
    static DownloadLimits loginImageLimits();

    AdminVisualSettingsRepository(BackendClient &backend, PreferencesStore &preferences, AppThemeController &controller,
                                  QString imageCacheFolder, QObject *parent = nullptr);
    ~AdminVisualSettingsRepository() override;

    // Start-up: applies the cached settings, then refreshes them from the backend in the background (applied when
    // they arrive within 4 seconds; cached for the next start in any case). Never fails.
    QCoro::Task<> loadAndApply();
    // The backend's settings (the defaults without a row), written to the cache. Throws on failure.
    QCoro::Task<AdminVisualSettings> getRemoteSettings();
    // Administrators only. Throws AppError "Authentication required" without a session, else the backend's error;
    // saved settings are cached and applied (AdminVisualSettingsNotAppliedError when that fails after the save).
    QCoro::Task<> saveSettings(AdminVisualSettings settings);
    // Hands the settings to the theme controller as they stand now, starts the image download when the background is
    // enabled but not cached yet, and re-arms the boundary timer.
    void apply(const AdminVisualSettings &settings, bool refreshImageCache = true);
    // The new object's storage path. Throws the backend's error.
    QCoro::Task<QString> uploadLoginBackground(QByteArray bytes, QString extension);
    QString publicUrlFor(const QString &storagePath) const;
    // Never fails.
    QCoro::Task<> deleteBackground(QString storagePath);

    // When the armed boundary timer applies the settings again; nothing while no timer is armed.
    std::optional<QDateTime> boundaryDueAt() const { return m_boundaryDue; }
    // The boundary timer's current wait: the rest of the time to the boundary, or one step of it.
    std::optional<std::chrono::milliseconds> boundaryTimerInterval() const;
    bool isDownloading(const QString &storagePath) const { return m_cacheInFlight.contains(storagePath); }
    // The background refresh that loadAndApply started has not finished yet.
    bool isRefreshing() const { return m_refreshesRunning > 0; }

    // For tests: the clock that says what time it is, the download bounds, and waking the boundary timer as if its
    // wait had passed (after moving the clock).
    void setClock(Clock clock);
    void setLoginImageLimits(DownloadLimits limits);
    void wakeBoundaryTimer();

private:
    AdminVisualSettings loadCachedSettings() const;
    void cacheSettings(const AdminVisualSettings &settings);
    QCoro::Task<> refreshRemoteAndApply();
    void scheduleBoundaryRefresh(const AdminVisualSettings &settings, const QDateTime &now);
    void armBoundaryTimer(const QDateTime &now);
    void boundaryTimerFired();
    QCoro::Task<> cacheAndReapply(QUrl url, AdminVisualSettings settings, QString storagePath);
    QCoro::Task<std::optional<QString>> ensureCachedImage(QUrl url, QString storagePath);
    std::optional<QString> existingCachedImage(const QString &storagePath) const;
    std::optional<QString> writeCachedImage(const QString &storagePath, const QByteArray &bytes);

    BackendClient &m_backend;
    PreferencesStore &m_preferences;
    AppThemeController &m_controller;
    QString m_imageCacheFolder;
    Clock m_clock;
    DownloadLimits m_loginImageLimits;

    QTimer m_boundaryTimer;
    std::optional<QDateTime> m_boundaryDue;
    AdminVisualSettings m_boundarySettings;
    QSet<QString> m_cacheInFlight;
    int m_refreshesRunning = 0;
};
