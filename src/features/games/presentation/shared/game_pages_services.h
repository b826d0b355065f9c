#pragma once

#include "platform/audio/audio_player.h"

class AppThemeController;
class BackendClient;
class DialogPresenter;
class KeyedTaskQueue;
class MultiWindowHost;
class PreferencesStore;
class TimerClock;
class UserSoundSettingsController;

// What the games' pages take from the program. Every reference is to a process-wide object that outlives the pages
// (tests put a hand-stepped clock and recording players in).
struct GamePagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    // The honeycomb no-repeat log's backend writes, one lane per user and source, shared by every log repository so
    // that a reset waits for all of them.
    KeyedTaskQueue &questionUsageWrites;
    UserSoundSettingsController &soundSettings;
    // Timers and pauses of the game flows.
    TimerClock &timerClock;
    const AudioPlayerFactory &audioPlayers;
    // Where the projector windows open.
    MultiWindowHost &windowHost;
    AppThemeController &themeController;
    DialogPresenter &dialogs;
};
