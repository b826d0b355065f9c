#pragma once

#include "features/games/domain/honeycomb/honeycomb_sound_event.h"
#include "platform/audio/audio_player.h"

#include <memory>

class UserSoundSettingsController;

// The honeycomb game's effects and the looping tick of its clock, as the signed-in user's sound settings allow at
// the moment of each call. One per screen; nothing it does blocks, throws or reaches the teacher: a sound that
// cannot play is simply not heard.
class HoneycombSoundService
{
public:
    // The settings controller is the process-wide one and outlives every screen.
    HoneycombSoundService(const UserSoundSettingsController &settings, const AudioPlayerFactory &createPlayer);
    ~HoneycombSoundService();

    HoneycombSoundService(const HoneycombSoundService &) = delete;
    HoneycombSoundService &operator=(const HoneycombSoundService &) = delete;

    // Cuts short the effect still sounding; the tick plays on.
    void play(HoneycombSoundEvent event);
    void stop();
    void startTimerTicking();
    // Whatever the switch says now: a tick started before sounds were switched off still ends here.
    void stopTimerTicking();
    // The service stays silent afterwards; the destructor disposes too.
    void dispose();

private:
    const UserSoundSettingsController &m_settings;
    std::unique_ptr<AudioPlayer> m_player;
    std::unique_ptr<AudioPlayer> m_timerPlayer;
};
