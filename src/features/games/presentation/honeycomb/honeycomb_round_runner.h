#pragma once

#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/domain/honeycomb/honeycomb_round_reducer.h"
#include "features/games/presentation/honeycomb/honeycomb_sound_service.h"
#include "platform/audio/audio_player.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class ClockTimer;
class HoneycombQuestionUsageLog;
class TimerClock;
class UserSoundSettingsController;

// Where a round goes when it is over. Either call may destroy the controller before it returns.
struct HoneycombRoundNavigation {
    // Replaces the game screen with the next round's portal, which opens the next game screen with these inputs.
    std::function<void(HoneycombRoundInputs)> openNextRound;
    // Closes the game screen, back to the game settings.
    std::function<void()> closeScreen;
};

// Performs what a round's steps ask for besides the state: the answer clock's countdown and tick sound, the sounds,
// the no-repeat log's writes, the pauses of the animations and the way out of the round. One per game screen.
class HoneycombRoundRunner
{
public:
    // The references outlive the runner. `onTick` is called every second while the countdown runs.
    HoneycombRoundRunner(TimerClock &clock, HoneycombQuestionUsageLog &usageLog, QString sourceCode,
                         const UserSoundSettingsController &soundSettings, const AudioPlayerFactory &audio,
                         HoneycombRoundNavigation navigation, std::function<void()> onTick);
    ~HoneycombRoundRunner();

    HoneycombRoundRunner(const HoneycombRoundRunner &) = delete;
    HoneycombRoundRunner &operator=(const HoneycombRoundRunner &) = delete;

    // The clock change, then the sounds.
    void perform(const HoneycombRoundEffects &effects);
    void play(HoneycombSoundEvent event);
    // Starts the step's log writes; the task gives the failure sentence, empty when they went through. Neither the
    // runner nor the log needs to outlive the task.
    QCoro::Task<QString> writeLog(HoneycombRoundEffects effects);
    QCoro::Task<> sleep(std::chrono::milliseconds delay);
    // Each may destroy the runner before it returns.
    void openNextRound(HoneycombRoundInputs inputs) const;
    void closeScreen() const;

private:
    TimerClock &m_clock;
    HoneycombQuestionUsageLog &m_usageLog;
    const QString m_sourceCode;
    const HoneycombRoundNavigation m_navigation;
    const std::function<void()> m_onTick;
    HoneycombSoundService m_sound;
    std::unique_ptr<ClockTimer> m_countdown;
};
