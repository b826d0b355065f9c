/*
 * Builds and owns the program's shared objects, wiring each one to the objects it depends on. All
 * three constructors end in the private one. The update pieces read the dialogs, process launcher
 * and timer clock through accessors at the moment a dialog opens. Because of that, replacements
 * installed with setDialogs, setProcessLauncher or setTimerClock after construction still reach
 * them.
 */
#include "app/app_services.h"

#include "core/auth/auth_diagnostics_store.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_auto_check_coordinator.h"
#include "features/updates/presentation/update_available_dialog.h"
#include "features/updates/presentation/update_prompt_services.h"
#include "platform/async/keyed_task_queue.h"
#include "platform/async/timer_clock.h"
#include "platform/audio/multimedia_audio_player.h"
#include "platform/backend/backend_client.h"
#include "platform/files/app_folders.h"
#include "platform/preferences/preferences_store.h"
#include "platform/process/process_launcher.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "platform/secure_store/secure_store.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"
#include "theme/app_theme_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Takes both paths from the same system folder lookup and keeps secrets in a keychain-backed
// store.
AppServices::AppServices(QObject *parent)
    : AppServices(AppFolders::forThisSystem().preferencesFile(), AppFolders::forThisSystem().cacheFolder(),
                  std::make_unique<KeychainSecureStore>(u"Zelvora"_s), parent)
{
}

// For example, a preferences file at /tmp/run/prefs.ini gives the cache folder /tmp/run/cache.
AppServices::AppServices(const QString &preferencesFile, std::unique_ptr<SecureStore> secureStore, QObject *parent)
    : AppServices(preferencesFile, QFileInfo(preferencesFile).absoluteDir().filePath(u"cache"_s),
                  std::move(secureStore), parent)
{
}

// Members are initialised in declaration order, and this list follows it: the backend needs the
// secure store, the theme controller needs the backend and preferences, and the visual settings
// repository needs all three. The timer clock starts out pointing at the owned system clock. The
// session and feature screen tables start empty until installSessionScreens fills them.
AppServices::AppServices(const QString &preferencesFile, const QString &cacheFolder,
                         std::unique_ptr<SecureStore> secureStore, QObject *parent)
    : QObject(parent)
    , m_preferences(std::make_unique<PreferencesStore>(preferencesFile))
    , m_secureStore(std::move(secureStore))
    , m_backend(std::make_unique<BackendClient>(*m_secureStore))
    , m_themeController(std::make_unique<AppThemeController>(*m_backend, *m_preferences))
    , m_adminVisualSettings(
          std::make_unique<AdminVisualSettingsRepository>(*m_backend, *m_preferences, *m_themeController, cacheFolder))
    , m_authDiagnostics(std::make_unique<AuthDiagnosticsStore>(*m_preferences))
    , m_soundSettings(std::make_unique<UserSoundSettingsController>(*m_preferences))
    , m_questionUsageWrites(std::make_unique<KeyedTaskQueue>())
    , m_dialogs(std::make_unique<AppDialogPresenter>())
    , m_filePicker(std::make_unique<AppFilePicker>())
    , m_processLauncher(std::make_unique<SystemProcessLauncher>())
    , m_updateAutoCheck(std::make_unique<UpdateAutoCheckCoordinator>(*m_preferences, updateDialogOpener()))
    , m_systemClock(std::make_unique<SystemTimerClock>())
    , m_timerClock(m_systemClock.get())
    , m_audioPlayers(MultimediaAudioPlayer::factory())
    , m_windowHost(std::make_unique<MultiWindowHost>())
{
}

AppServices::~AppServices() = default;

void AppServices::setDialogs(std::unique_ptr<DialogPresenter> dialogs)
{
    // The previous presenter is destroyed here; the update dialog opener picks up the new one
    // because it calls dialogs() each time it runs.
    m_dialogs = std::move(dialogs);
}

void AppServices::setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher)
{
    m_processLauncher = std::move(launcher);
}

UpdateDialogOpener AppServices::updateDialogOpener()
{
    // The launcher, clock and dialogs in force when the dialog opens: tests put theirs in after start-up.
    return [this](QWidget *context, UpdateManifest manifest, UpdateService &service) {
        return showUpdateAvailableDialog(context, std::move(manifest), service, updatePrompts(), dialogs());
    };
}

UpdatePromptServices AppServices::updatePrompts()
{
    // A fresh bundle on each call, so it carries whichever launcher and clock are set now; its
    // quit action ends the event loop with the exit code it is given.
    return UpdatePromptServices{*m_preferences, *m_processLauncher, *m_timerClock,
                                [](int exitCode) { QCoreApplication::exit(exitCode); }};
}
