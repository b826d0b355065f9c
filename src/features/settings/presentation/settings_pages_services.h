#pragma once

#include "platform/audio/audio_player.h"

#include <functional>

class AppThemeController;
class BackendClient;
class FilePicker;
class PreferencesStore;
class QWidget;
class UserSoundSettingsController;

// What the settings screen takes from the program: the backend, the preferences the local sections live in, the
// theme and sound settings of the process, the folder chooser, the players of the sound preview (fakes in tests) and
// the body of the updates section, which the self-update provides (none: the section's header stands alone).
struct SettingsPagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    AppThemeController &themeController;
    UserSoundSettingsController &soundSettings;
    FilePicker &filePicker;
    AudioPlayerFactory audioPlayers;
    std::function<QWidget *()> updatesCard = {};
};
