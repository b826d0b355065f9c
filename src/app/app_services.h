#pragma once

#include "features/session/presentation/session_pages_services.h"
#include "features/updates/presentation/update_dialog_opener.h"
#include "platform/audio/audio_player.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AdminVisualSettingsRepository;
class AppThemeController;
class AuthDiagnosticsStore;
class BackendClient;
class DialogPresenter;
class FilePicker;
class KeyedTaskQueue;
class MultiWindowHost;
class PreferencesStore;
class ProcessLauncher;
class QWidget;
class SecureStore;
class TimerClock;
class UpdateAutoCheckCoordinator;
class UserSoundSettingsController;
struct UpdatePromptServices;

// Pages of other areas that a screen opens without including them. Start-up fills them; tests put stand-ins in.
struct FeatureScreens {
    // The admin panel at a section ("support", "reviewQueue", "overview").
    std::function<QWidget *(QString initialSectionKey)> adminPanel;
};

// Owns the process-wide objects; main creates one, tests create their own with a temporary preferences file and an
// in-memory secure store. Nothing else holds global state.
class AppServices : public QObject
{
    Q_OBJECT

public:
    // The program's own: preferences and caches in the app-data folder, secrets in the operating system's credential
    // store.
    explicit AppServices(QObject *parent = nullptr);
    // The caches go to a "cache" folder beside the preferences file, as in the program's own data folder.
    AppServices(const QString &preferencesFile, std::unique_ptr<SecureStore> secureStore, QObject *parent = nullptr);
    ~AppServices() override;

    PreferencesStore &preferences() { return *m_preferences; }
    SecureStore &secureStore() { return *m_secureStore; }
    // Opened by start-up with the build's backend address and publishable key.
    BackendClient &backend() { return *m_backend; }
    AppThemeController &themeController() { return *m_themeController; }
    AdminVisualSettingsRepository &adminVisualSettings() { return *m_adminVisualSettings; }
    AuthDiagnosticsStore &authDiagnostics() { return *m_authDiagnostics; }
    UserSoundSettingsController &soundSettings() { return *m_soundSettings; }
    // The honeycomb no-repeat log's backend writes, one lane per user and source, shared by every log repository so
    // that a reset waits for all of them.
    KeyedTaskQueue &questionUsageWrites() { return *m_questionUsageWrites; }
    // The automatic update check the root view starts; its dialog opens with updatePrompts().
    UpdateAutoCheckCoordinator &updateAutoCheck() { return *m_updateAutoCheck; }
    // Starts other programs (the update installer); tests put a recording launcher in.
    ProcessLauncher &processLauncher() { return *m_processLauncher; }
    void setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher);
    // What the update dialog uses.
    UpdatePromptServices updatePrompts();
    // Opens the update dialog (over the given context, with the services in force then) and completes when it closes.
    UpdateDialogOpener updateDialogOpener();

    // The dialogs and file choosers screens open; tests hand screens fakes instead.
    DialogPresenter &dialogs() { return *m_dialogs; }
    FilePicker &filePicker() { return *m_filePicker; }
    SessionScreens &sessionScreens() { return m_sessionScreens; }
    FeatureScreens &featureScreens() { return m_featureScreens; }
    // Tests answer the screens' dialogs with a fake.
    void setDialogs(std::unique_ptr<DialogPresenter> dialogs);

    // The program's top-level windows: the main one and the projector windows a game opens (also started from a
    // launch argument).
    MultiWindowHost &windowHost() { return *m_windowHost; }
    // Timers and pauses of the game flows; Qt's timers unless a test puts its own clock in before any screen starts.
    TimerClock &timerClock() { return *m_timerClock; }
    void setTimerClock(TimerClock &clock) { m_timerClock = &clock; }
    // The players the games' sounds play on; Qt Multimedia unless a test puts recording players in.
    const AudioPlayerFactory &audioPlayers() const { return m_audioPlayers; }
    void setAudioPlayers(AudioPlayerFactory players) { m_audioPlayers = std::move(players); }

private:
    AppServices(const QString &preferencesFile, const QString &cacheFolder, std::unique_ptr<SecureStore> secureStore,
                QObject *parent);

    // Declared in the order they depend on each other, so they are destroyed in reverse.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<BackendClient> m_backend;
    std::unique_ptr<AppThemeController> m_themeController;
    std::unique_ptr<AdminVisualSettingsRepository> m_adminVisualSettings;
    std::unique_ptr<AuthDiagnosticsStore> m_authDiagnostics;
    std::unique_ptr<UserSoundSettingsController> m_soundSettings;
    std::unique_ptr<KeyedTaskQueue> m_questionUsageWrites;
    std::unique_ptr<DialogPresenter> m_dialogs;
    std::unique_ptr<FilePicker> m_filePicker;
    std::unique_ptr<ProcessLauncher> m_processLauncher;
    std::unique_ptr<UpdateAutoCheckCoordinator> m_updateAutoCheck;
    SessionScreens m_sessionScreens;
    FeatureScreens m_featureScreens;
    std::unique_ptr<TimerClock> m_systemClock;
    TimerClock *m_timerClock;
    AudioPlayerFactory m_audioPlayers;

    // Last, so its windows (which may use everything above) go first.
    std::unique_ptr<MultiWindowHost> m_windowHost;
};
