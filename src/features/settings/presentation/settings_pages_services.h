#pragma once

#include "platform/audio/audio_player.h"

#include <functional>

class AppThemeController;
class BackendClient;
class FilePicker;
class PreferencesStore;
class QWidget;
class TimerClock;
class UserSoundSettingsController;

// What the settings screen takes from the program: the backend, the preferences the local sections live in, the
// theme and sound settings of the process, the folder chooser, the players of the sound preview (fakes in tests) and
// the body of the updates section, which the self-update provides (none: the section's header stands alone), and
// the program's clock.
struct SettingsPagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    AppThemeController &themeController;
    UserSoundSettingsController &soundSettings;
    FilePicker &filePicker;
    AudioPlayerFactory audioPlayers;
    std::function<QWidget *()> updatesCard = {};
    // What the navigation's highlight moves on; none: it changes at once.
    TimerClock *clock = nullptr;
};
