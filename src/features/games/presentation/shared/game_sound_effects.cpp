/*
 * Wraps every player call in bestEffort, so a throwing factory or player costs only the sound and
 * never reaches the game.
 */
#include "features/games/presentation/shared/game_sound_effects.h"

#include "core/user_settings/user_sound_settings.h"

namespace GameSoundEffects {

std::unique_ptr<AudioPlayer> newPlayer(const AudioPlayerFactory &create) noexcept
{
    std::unique_ptr<AudioPlayer> player;
    // With no factory, or one that throws, the result stays null.
    bestEffort([&] {
        if (create)
            player = create();
    });
    return player;
}

std::optional<double> effectsVolume(const UserSoundSettings &settings)
{
    // Sounds switched off win over any stored volume. Otherwise the value is normalized, with the
    // effects default as its fallback.
    if (!settings.enabled)
        return std::nullopt;
    return normalizedSoundVolume(settings.effectsVolume, UserSoundSettings::defaultEffectsVolume);
}

std::optional<double> timerVolume(const UserSoundSettings &settings)
{
    if (!settings.enabled)
        return std::nullopt;
    return normalizedSoundVolume(settings.timerVolume, UserSoundSettings::defaultTimerVolume);
}

void restart(AudioPlayer &player, double volume, const QString &asset) noexcept
{
    bestEffort([&] {
        // Stopping first makes a repeated effect start over from the top.
        player.stop();
        player.setVolume(volume);
        player.play(asset);
    });
}

void playEffect(const UserSoundSettings &settings, AudioPlayer *player, const QString &asset) noexcept
{
    const std::optional<double> volume = effectsVolume(settings);
    if (volume && player)
        restart(*player, *volume, asset);
}

void release(std::unique_ptr<AudioPlayer> &player) noexcept
{
    if (!player)
        return;
    // The pointer is reset even if release() throws, so the caller is always left with none.
    bestEffort([&] { player->release(); });
    player.reset();
}

} // namespace GameSoundEffects
