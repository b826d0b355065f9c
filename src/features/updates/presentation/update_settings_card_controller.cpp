/*
 * Keeps the card's state and runs its three flows against the preferences store and the shared
 * update service: reading the auto-check switch, writing it, and a manual check. Each change of
 * state ends in changed(), which the card turns into a redraw. The manual check records a
 * successful check and sets or clears the pending mandatory build. It then awaits the update
 * dialog, so isChecking stays true until the dialog closes. After each await, a FlowGuard is
 * checked, and nothing of the controller is touched once it is gone.
 */
#include "features/updates/presentation/update_settings_card_controller.h"

#include "features/updates/data/update_service.h"
#include "features/updates/data/update_source_config.h"
#include "features/updates/domain/update_exception.h"
#include "features/updates/domain/update_rules.h"
#include "platform/async/flow_guard.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString checkingText = u"جاري التحقق من وجود تحديث..."_s;
const QString upToDateText = u"أنت تستخدم أحدث إصدار متاح."_s;
const QString newerVersionText = u"يتوفر إصدار أحدث: "_s;
const QString checkFailedText = u"تعذر التحقق من وجود تحديث."_s;

} // namespace

UpdateSettingsCardController::UpdateSettingsCardController(PreferencesStore &preferences, UpdateDialogOpener openDialog,
                                                           std::shared_ptr<UpdateService> service, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_openDialog(std::move(openDialog))
    , m_service(std::move(service))
{
}

UpdateSettingsCardController::~UpdateSettingsCardController() = default;

QString UpdateSettingsCardController::currentVersionText() const
{
    return UpdateRules::currentVersionText(UpdateSourceConfig::runningVersion(), UpdateSourceConfig::runningBuild());
}

void UpdateSettingsCardController::showMessage(const QString &message, bool isError)
{
    m_message = message;
    m_messageIsError = isError;
    Q_EMIT changed();
}

QCoro::Task<> UpdateSettingsCardController::loadPreference()
{
    // If the controller is deleted during the read, the value read is dropped and no member is
    // written.
    const FlowGuard guard(this);
    const bool enabled = co_await m_preferences.isAutoCheckEnabled();
    if (!guard.alive())
        co_return;
    m_autoCheckEnabled = enabled;
    m_loadingPreference = false;
    Q_EMIT changed();
}

QCoro::Task<> UpdateSettingsCardController::setAutoCheck(bool enabled)
{
    // The new state is shown before the write and is not rolled back if the write fails.
    m_autoCheckEnabled = enabled;
    Q_EMIT changed();
    co_await m_preferences.setAutoCheckEnabled(enabled);
}

QCoro::Task<> UpdateSettingsCardController::checkNow(QWidget *dialogContext)
{
    // A second request while a check runs returns here without touching the message.
    if (m_checking)
        co_return;
    const FlowGuard guard(this);
    // The QPointer turns null if the context widget is deleted during the check, so the opener
    // receives null and not a dangling pointer.
    const QPointer<QWidget> context(dialogContext);
    m_checking = true;
    showMessage(checkingText, false);

    // A copy of the store (a value over the process-wide preferences): the card may be deleted during the check.
    UpdatePreferencesStore preferences = m_preferences;
    // This local owner keeps the service alive for the dialog, even if the controller is deleted
    // while the dialog is open.
    const std::shared_ptr<UpdateService> service = m_service;
    std::optional<QString> failure;
    try {
        const UpdateCheckResult result = co_await service->checkForUpdate();
        if (!guard.alive())
            co_return;
        // A successful manual check counts as the last check; a failed one does not.
        co_await preferences.markCheckedNow();
        if (!guard.alive())
            co_return;
        // No update, or an answer without a manifest, also clears any pending mandatory build that
        // an earlier check recorded.
        if (!result.available || !result.manifest) {
            co_await preferences.setPendingMandatoryBuild(std::nullopt);
            if (guard.alive())
                showMessage(upToDateText, false);
        } else {
            const UpdateManifest manifest = *result.manifest;
            const bool required = manifest.isRequiredFor(UpdateSourceConfig::runningBuild());
            // Only a build required for the running one is recorded as pending; an optional newer
            // build clears the record.
            const std::optional<int> pendingBuild = required ? std::optional<int>(manifest.build) : std::nullopt;
            co_await preferences.setPendingMandatoryBuild(pendingBuild);
            if (guard.alive()) {
                showMessage(newerVersionText + manifest.version, false);
                // The opener is copied so that it outlives the controller if the card closes while
                // the dialog is open.
                const UpdateDialogOpener openDialog = m_openDialog;
                co_await openDialog(context, manifest, *service);
            }
        }
    } catch (const UpdateException &error) {
        // An UpdateException shows its own text; any other throw shows the general failure text.
        failure = error.message();
    } catch (...) {
        failure = checkFailedText;
    }
    // The normal path and both catch paths meet here, and each checks the guard before touching
    // members.
    if (!guard.alive())
        co_return;
    if (failure)
        showMessage(*failure, true);
    // Cleared after success and after failure alike, so the button comes back in both cases.
    m_checking = false;
    Q_EMIT changed();
}
