#pragma once

#include "platform/audio/audio_player.h"

class AppThemeController;
class BackendClient;
class FilePicker;
class PreferencesStore;
class UserSoundSettingsController;

// What the settings screen takes from the program: the backend, the preferences the local sections live in, the
// theme and sound settings of the process, the folder chooser and the players of the sound preview (fakes in tests).
struct SettingsPagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    AppThemeController &themeController;
    UserSoundSettingsController &soundSettings;
    FilePicker &filePicker;
    AudioPlayerFactory audioPlayers;
};
