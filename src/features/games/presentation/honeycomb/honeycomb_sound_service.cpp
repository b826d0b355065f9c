#include "features/games/presentation/honeycomb/honeycomb_sound_service.h"

#include "core/user_settings/user_sound_settings.h"
#include "core/user_settings/user_sound_settings_controller.h"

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
    return {};
}

// A sound that fails is not heard, and that is all: the game must go on and the teacher is told nothing.
template <typename Action>
void bestEffort(Action &&action) noexcept
{
    try {
        action();
    } catch (...) {
    }
}

std::unique_ptr<AudioPlayer> newPlayer(const AudioPlayerFactory &create, bool looping) noexcept
{
    std::unique_ptr<AudioPlayer> player;
    bestEffort([&] {
        if (create)
            player = create();
    });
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
    const UserSoundSettings settings = m_settings.settings();
    if (!settings.enabled || !m_player)
        return;
    // The held settings are not clamped (only what is stored is), so the rule is applied here too.
    const double volume = normalizedSoundVolume(settings.effectsVolume, UserSoundSettings::defaultEffectsVolume);
    AudioPlayer &player = *m_player;
    bestEffort([&] {
        player.stop();
        player.setVolume(volume);
        player.play(assetFor(event));
    });
}

void HoneycombSoundService::stop()
{
    if (m_player)
        bestEffort([this] { m_player->stop(); });
}

void HoneycombSoundService::startTimerTicking()
{
    const UserSoundSettings settings = m_settings.settings();
    if (!settings.enabled || !m_timerPlayer)
        return;
    const double volume = normalizedSoundVolume(settings.timerVolume, UserSoundSettings::defaultTimerVolume);
    AudioPlayer &player = *m_timerPlayer;
    bestEffort([&] {
        player.stop();
        player.setVolume(volume);
        player.play(tickAsset);
    });
}

void HoneycombSoundService::stopTimerTicking()
{
    if (m_timerPlayer)
        bestEffort([this] { m_timerPlayer->stop(); });
}

void HoneycombSoundService::dispose()
{
    if (m_timerPlayer) {
        bestEffort([this] { m_timerPlayer->stop(); });
        bestEffort([this] { m_timerPlayer->release(); });
        m_timerPlayer.reset();
    }
    if (m_player) {
        bestEffort([this] { m_player->release(); });
        m_player.reset();
    }
}
