#pragma once

#include "platform/audio/audio_player.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class UserSoundSettingsController;
struct CardGameSoundPlayer;

enum class CardGameSoundEvent { open, correct, wrong, sequentialCorrect, sequentialWrong };

// The card games' short effects, all on one player, as the signed-in user's sound settings allow at the moment of
// each play. One per game screen. A new effect cuts the one still sounding; nothing is queued.
//
// Sound is best effort: a missing file, no device or a failing player is not heard and not reported, and nothing
// here blocks or throws. A play that resumes after dispose(), or after the service is gone, touches no player.
class CardGameSoundService
{
public:
    // The settings controller is the process-wide one and outlives every screen. The player is made at once; its
    // set-up runs from the event loop, and every play waits for it.
    CardGameSoundService(const UserSoundSettingsController &settings, const AudioPlayerFactory &createPlayer);
    // Disposes.
    ~CardGameSoundService();

    CardGameSoundService(const CardGameSoundService &) = delete;
    CardGameSoundService &operator=(const CardGameSoundService &) = delete;

    // Completes once the sound has started, or at once while sounds are off. Screens start it without waiting.
    QCoro::Task<> play(CardGameSoundEvent event);
    // Stops and releases the player; the service stays silent afterwards.
    void dispose();

    // "sounds/cards_open.mp3", …: the asset each event plays.
    static QString assetFor(CardGameSoundEvent event);

private:
    static void configure(const std::shared_ptr<CardGameSoundPlayer> &player);

    const UserSoundSettingsController &m_settings;
    std::shared_ptr<CardGameSoundPlayer> m_player; // shared with the plays waiting for the set-up
};
