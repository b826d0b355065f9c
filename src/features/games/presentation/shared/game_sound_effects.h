#pragma once

#include "platform/audio/audio_player.h"

#include <QString>

#include <memory>
#include <optional>

struct UserSoundSettings;

// What both games' sound services do with a player. A sound that fails is not heard, and that is all: the game goes
// on and the teacher is told nothing, so nothing here throws.
namespace GameSoundEffects {

template <typename Action>
void bestEffort(Action &&action) noexcept
{
    try {
        action();
    } catch (...) {
    }
}

// A player from the factory; none when there is no factory or it fails.
std::unique_ptr<AudioPlayer> newPlayer(const AudioPlayerFactory &create) noexcept;

// The volume of the effects, or of the clock's tick, the settings allow now; none while sounds are off. The held
// settings are not clamped (only what is stored is), so the rule is applied here too.
std::optional<double> effectsVolume(const UserSoundSettings &settings);
std::optional<double> timerVolume(const UserSoundSettings &settings);

// Cuts short what the player sounds and starts the asset at the volume.
void restart(AudioPlayer &player, double volume, const QString &asset) noexcept;

// Plays an effect on the player (none: nothing) at the effects volume the settings allow now; nothing while sounds are
// off. Both games' effects go this way.
void playEffect(const UserSoundSettings &settings, AudioPlayer *player, const QString &asset) noexcept;

// Releases the player, leaving none.
void release(std::unique_ptr<AudioPlayer> &player) noexcept;

} // namespace GameSoundEffects
