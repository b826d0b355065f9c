#pragma once

#include "features/updates/domain/update_download.h"
#include "features/updates/domain/update_manifest.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TimerClock;
class UpdateInstaller;
class UpdateService;

// The state and the one flow of the update dialog: download and verify the offered build with the service that found
// it, start the installer, and end the program 900 ms after the installer has started. A required update cannot be
// put off. Holds no widgets; the dialog's view renders it.
class UpdateAvailableDialogController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds exitDelay{900};

    UpdateAvailableDialogController(UpdateManifest manifest, UpdateService &service,
                                    std::shared_ptr<UpdateInstaller> installer, TimerClock &timerClock,
                                    std::function<void(int exitCode)> exitProgram, QObject *parent = nullptr);
    ~UpdateAvailableDialogController() override;

    const UpdateManifest &manifest() const { return m_manifest; }
    bool isMandatory() const;
    bool isBusy() const { return m_busy; }
    // 0 to 1; none while the size is unknown (the bar then moves without an amount).
    std::optional<double> progress() const { return m_progress; }
    const QString &status() const { return m_status; }
    const std::optional<QString> &error() const { return m_error; }
    // "لاحقًا" and the back action: only while nothing runs and the update may wait.
    bool canPostpone() const { return !m_busy && !isMandatory(); }

    // Does nothing while an update runs. Ends the program once the installer has started, even when the dialog has
    // gone meanwhile; every failure removes the staged files and shows its message.
    QCoro::Task<> startUpdate();

Q_SIGNALS:
    void changed();

private:
    void showProgress(const UpdateDownloadProgress &progress);
    void showFailure(const QString &message);

    UpdateManifest m_manifest;
    UpdateService &m_service;
    std::shared_ptr<UpdateInstaller> m_installer;
    TimerClock &m_timerClock;
    std::function<void(int)> m_exitProgram;
    bool m_busy = false;
    std::optional<double> m_progress;
    QString m_status;
    std::optional<QString> m_error;
};
