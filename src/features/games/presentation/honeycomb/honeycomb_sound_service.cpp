/*
 * Plays the honeycomb game's sounds through two players made once per service: one for effects and
 * one that loops the clock's tick. Each event maps to a bundled asset path. Every call reads the
 * user's current settings through the shared game sound helpers, and player calls are wrapped in
 * bestEffort.
 */
#include "features/games/presentation/honeycomb/honeycomb_sound_service.h"

#include "core/user_settings/user_sound_settings.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/presentation/shared/game_sound_effects.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

const QString tickAsset = u"sounds/timer_tick.mp3"_s;

QString assetFor(HoneycombSoundEvent event)
{
    switch (event) {
    case HoneycombSoundEvent::portal:
        return u"sounds/honeycomb_portal.wav"_s;
    case HoneycombSoundEvent::cellTap:
        return u"sounds/click.mp3"_s;
    case HoneycombSoundEvent::question:
        return u"sounds/question.mp3"_s;
    case HoneycombSoundEvent::correct:
        return u"sounds/correct.mp3"_s;
    case HoneycombSoundEvent::wrong:
        return u"sounds/wrong.mp3"_s;
    case HoneycombSoundEvent::timeUp:
        return u"sounds/time_up.mp3"_s;
    case HoneycombSoundEvent::goldenSequence:
        return u"sounds/gold_cell_1.mp3"_s;
    case HoneycombSoundEvent::shieldBreak:
        return u"sounds/shield_break.wav"_s;
    case HoneycombSoundEvent::win:
        return u"sounds/win.mp3"_s;
    }
    // Reached only for a value outside the enum's cases, which gives an empty path.
    return {};
}

using GameSoundEffects::bestEffort;

std::unique_ptr<AudioPlayer> newPlayer(const AudioPlayerFactory &create, bool looping) noexcept
{
    // A factory may give no player. It stays null, and every method below checks for it before
    // use.
    std::unique_ptr<AudioPlayer> player = GameSoundEffects::newPlayer(create);
    if (player)
        bestEffort([&] { player->setLooping(looping); });
    return player;
}

} // namespace

HoneycombSoundService::HoneycombSoundService(const UserSoundSettingsController &settings,
                                             const AudioPlayerFactory &createPlayer)
    : m_settings(settings)
    , m_player(newPlayer(createPlayer, false))
    , m_timerPlayer(newPlayer(createPlayer, true))
{
}

HoneycombSoundService::~HoneycombSoundService()
{
    dispose();
}

void HoneycombSoundService::play(HoneycombSoundEvent event)
{
    // Settings are read at each call, so a switch changed mid-game applies to the next effect.
    GameSoundEffects::playEffect(m_settings.settings(), m_player.get(), assetFor(event));
}

void HoneycombSoundService::stop()
{
    if (m_player)
        bestEffort([this] { m_player->stop(); });
}

void HoneycombSoundService::startTimerTicking()
{
    const std::optional<double> volume = GameSoundEffects::timerVolume(m_settings.settings());
    // With no volume from the settings, or no player, the tick simply does not start.
    if (volume && m_timerPlayer)
        GameSoundEffects::restart(*m_timerPlayer, *volume, tickAsset);
}

void HoneycombSoundService::stopTimerTicking()
{
    if (m_timerPlayer)
        bestEffort([this] { m_timerPlayer->stop(); });
}

void HoneycombSoundService::dispose()
{
    // The loop is stopped before both players are released, so the tick does not outlast the
    // service.
    if (m_timerPlayer)
        bestEffort([this] { m_timerPlayer->stop(); });
    GameSoundEffects::release(m_timerPlayer);
    GameSoundEffects::release(m_player);
}
