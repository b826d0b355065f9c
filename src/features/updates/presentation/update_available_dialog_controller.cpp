/*
 * Drives the update dialog's state and its one long flow: download and verify through the service,
 * launch the installer, pause, then end the program. The busy, progress, status and error state
 * lives in members, and each change to it is announced by changed, which the dialog reads back.
 * startUpdate copies what it needs into locals first and guards every member write with a
 * FlowGuard, so the flow can finish or clean up after the controller is gone.
 */
#include "features/updates/presentation/update_available_dialog_controller.h"

#include "features/updates/data/update_installer.h"
#include "features/updates/data/update_service.h"
#include "features/updates/data/update_source_config.h"
#include "features/updates/domain/update_exception.h"
#include "features/updates/domain/update_rules.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"


using namespace Qt::StringLiterals;

namespace {

const QString downloadingText = u"جاري تنزيل التحديث..."_s;
const QString verifiedText = u"تم التحقق من سلامة التحديث. جاري تجهيز التثبيت..."_s;
const QString closingText = u"سيُغلق البرنامج الآن لإكمال التحديث ثم يُفتح تلقائيًا."_s;
const QString installerNotStartedText = u"تعذر بدء تثبيت التحديث."_s;
const QString unexpectedFailureText = u"تعذر إكمال التحديث. لم يتم تغيير ملفات البرنامج."_s;

} // namespace

UpdateAvailableDialogController::UpdateAvailableDialogController(UpdateManifest manifest, UpdateService &service,
                                                                 std::shared_ptr<UpdateInstaller> installer,
                                                                 TimerClock &timerClock,
                                                                 std::function<void(int)> exitProgram, QObject *parent)
    : QObject(parent)
    , m_manifest(std::move(manifest))
    , m_service(service)
    , m_installer(std::move(installer))
    , m_timerClock(timerClock)
    , m_exitProgram(std::move(exitProgram))
{
}

UpdateAvailableDialogController::~UpdateAvailableDialogController() = default;

bool UpdateAvailableDialogController::isMandatory() const
{
    // This is recomputed on each call from the manifest and the running build.
    return m_manifest.isRequiredFor(UpdateSourceConfig::runningBuild());
}

void UpdateAvailableDialogController::showProgress(const UpdateDownloadProgress &progress)
{
    // An empty fraction makes downloadStatus give the status without a percentage.
    m_progress = progress.fraction();
    m_status = UpdateRules::downloadStatus(m_progress);
    Q_EMIT changed();
}

void UpdateAvailableDialogController::showFailure(const QString &message)
{
    // A failure re-enables the update button and clears the status. The last progress value stays,
    // but the bar is hidden while not busy.
    m_busy = false;
    m_status.clear();
    m_error = message;
    Q_EMIT changed();
}

QCoro::Task<> UpdateAvailableDialogController::startUpdate()
{
    // Repeated presses are ignored while the flow runs.
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    // What the flow needs once the dialog may be gone: the installer's end, the pause and the exit.
    const UpdateManifest manifest = m_manifest;
    UpdateService &service = m_service;
    const std::shared_ptr<UpdateInstaller> installer = m_installer;
    TimerClock &timerClock = m_timerClock;
    const std::function<void(int)> exitProgram = m_exitProgram;

    m_busy = true;
    m_progress = 0.0;
    m_status = downloadingText;
    m_error.reset();
    Q_EMIT changed();

    std::optional<StagedUpdatePackage> staged;
    QString failure;
    try {
        // The lambda holds its own copy of the guard, so progress that arrives after the
        // controller is gone is dropped.
        const auto onProgress = [this, guard](const UpdateDownloadProgress &progress) {
            if (guard.alive())
                showProgress(progress);
        };
        StagedUpdatePackage package = co_await service.downloadAndVerify(manifest, onProgress);
        staged = std::move(package);
        // Closed meanwhile: nothing is installed.
        if (guard.alive()) {
            m_progress = 1.0;
            m_status = verifiedText;
            Q_EMIT changed();
            const UpdateInstallLaunchResult launch = co_await installer->launchInstaller(*staged);
            if (launch.started) {
                if (guard.alive()) {
                    m_status = closingText;
                    Q_EMIT changed();
                }
                // The script waits for this process to end: it must end even when the dialog is gone.
                co_await timerClock.sleep(exitDelay);
                // The program ends with code 0 after the pause, whether or not the controller
                // still exists.
                exitProgram(0);
                co_return;
            }
            // The launcher's own message is used when it gives one, and the generic text
            // otherwise.
            failure = launch.message.value_or(installerNotStartedText);
        }
    } catch (const UpdateException &error) {
        // Update errors show their own message; any other exception shows the text saying that no
        // program files were changed.
        failure = error.message();
    } catch (...) {
        failure = unexpectedFailureText;
    }
    // Nothing runs from the staged folder: it goes, also when the dialog has gone meanwhile.
    if (staged)
        co_await UpdateService::deleteWorkingDirectoryQuietly(staged->workingDirectory);
    if (!guard.alive())
        co_return;
    // This is reached only for a failure or a launch that did not start, since a started install
    // returns above.
    showFailure(failure);
}
