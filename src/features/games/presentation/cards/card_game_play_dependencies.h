#pragma once

#include "features/games/domain/shared/game_random.h"
#include "platform/audio/audio_player.h"

#include <memory>

class DialogPresenter;
class TimerClock;
class UserSoundSettingsController;

// What a card game's play screen needs from outside. The references outlive the screen.
struct CardGamePlayDependencies {
    std::unique_ptr<GameRandom> random; // the game's own deals and draws; unseeded in the program
    TimerClock &clock; // the countdowns
    const UserSoundSettingsController &soundSettings;
    AudioPlayerFactory audio; // the game's sound service plays on these players
    DialogPresenter &dialogs; // the question before a running round is left
};
