#include "features/updates/presentation/update_auto_check_coordinator.h"

#include "features/updates/data/update_service.h"
#include "features/updates/data/update_source_config.h"
#include "platform/async/flow_guard.h"

#include <QPointer>
#include <QWidget>

namespace {

// Clears the running flag however the run ends, a thrown failure included, while the coordinator is there.
class RunningFlag
{
public:
    RunningFlag(bool &flag, const FlowGuard &guard)
        : m_flag(flag)
        , m_guard(guard)
    {
        m_flag = true;
    }
    ~RunningFlag()
    {
        if (m_guard.ownerAlive())
            m_flag = false;
    }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
    const FlowGuard &m_guard;
};

} // namespace

UpdateAutoCheckCoordinator::UpdateAutoCheckCoordinator(PreferencesStore &preferences, UpdateDialogOpener openDialog,
                                                       ServiceFactory makeService, Clock clock)
    : m_preferences(preferences, std::move(clock))
    , m_openDialog(std::move(openDialog))
    , m_makeService(makeService ? std::move(makeService) : ServiceFactory(&UpdateService::forThisBuild))
{
}

UpdateAutoCheckCoordinator::~UpdateAutoCheckCoordinator() = default;

QCoro::Task<> UpdateAutoCheckCoordinator::run(QWidget *context)
{
    if (m_running || m_dialogShown)
        co_return;
    const FlowGuard guard(this);
    // Before the first suspension: a second call made meanwhile must find this run under way.
    const RunningFlag running(m_running, guard);
    const QPointer<QWidget> shownContext(context);
    const bool due = co_await m_preferences.shouldRunAutomaticCheck();
    if (!guard.alive() || !due)
        co_return;

    bool failed = false;
    try {
        co_await checkAndOffer(shownContext);
    } catch (...) {
        failed = true;
    }
    if (!guard.alive() || !failed)
        co_return;
    // A failed automatic check counts as a check too, so that the next one waits its 12 hours.
    try {
        co_await m_preferences.markCheckedNow();
    } catch (...) {
    }
}

QCoro::Task<> UpdateAutoCheckCoordinator::checkAndOffer(QWidget *context)
{
    const FlowGuard guard(this);
    const QPointer<QWidget> shownContext(context);
    if (!m_service)
        m_service = m_makeService();
    const std::shared_ptr<UpdateService> service = m_service;
    const UpdateCheckResult result = co_await service->checkForUpdate();
    if (!guard.alive())
        co_return;
    if (!result.available || !result.manifest) {
        co_await m_preferences.setPendingMandatoryBuild(std::nullopt);
        if (!guard.alive())
            co_return;
        co_await m_preferences.markCheckedNow();
        co_return;
    }
    const UpdateManifest manifest = *result.manifest;
    const bool required = manifest.isRequiredFor(UpdateSourceConfig::runningBuild());
    // A required build is never recorded as a check: every start looks again until it is installed.
    const std::optional<int> pendingBuild = required ? std::optional<int>(manifest.build) : std::nullopt;
    co_await m_preferences.setPendingMandatoryBuild(pendingBuild);
    // An offer that nobody saw is no check either: the next start offers it again.
    if (!guard.alive() || !shownContext || !shownContext->isVisible())
        co_return;
    m_dialogShown = true;
    const UpdateDialogOpener openDialog = m_openDialog;
    // The dialog is on screen once the opener first waits; only then is the offer recorded.
    QCoro::Task<> dialogClosed = openDialog(shownContext, manifest, *service);
    if (!required) {
        try {
            co_await m_preferences.markCheckedNow();
        } catch (...) {
            // Silent, as the whole check is; the dialog stays.
        }
    }
    co_await std::move(dialogClosed);
}
