#pragma once

#include "features/games/domain/honeycomb_question_pool.h"
#include "features/games/domain/honeycomb_round_inputs.h"
#include "features/games/presentation/audio/honeycomb_sound_service.h"
#include "features/games/presentation/honeycomb_game_state.h"
#include "platform/audio/audio_player.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TimerClock;
class ClockTimer;
class GameRandom;
class HoneycombQuestionUsageLog;
class UserSoundSettingsController;

// Where a round goes when it is over. Either call may destroy the controller before it returns.
struct HoneycombRoundNavigation {
    // Replaces the game screen with the next round's portal, which opens the next game screen with these inputs.
    std::function<void(HoneycombRoundInputs)> openNextRound;
    // Closes the game screen, back to the game settings.
    std::function<void()> closeScreen;
};

// What a round needs from outside; the references outlive the controller.
struct HoneycombGameDependencies {
    TimerClock &clock; // also the countdown and every animation wait
    GameRandom &random; // the board, the question picks and the re-letterings
    HoneycombQuestionUsageLog &usageLog;
    const UserSoundSettingsController &soundSettings;
    AudioPlayerFactory audio; // the controller's own sound service plays on these players
    HoneycombRoundNavigation navigation;
};

// The state and rules of one honeycomb round, without a widget: the game screen displays the state and calls the
// handlers; the projector sync reads the same state. Every change of the state is one changed() signal.
//
// Presses arrive from buttons and taps and are judged against the state as it is when they arrive. A press that
// comes while an earlier one still waits (for the no-repeat log, or during a golden reveal) is ignored, and a
// handler checks its conditions again after each wait. The controller may be destroyed while a handler waits;
// the handler then ends without touching it.
class HoneycombGameController : public QObject
{
    Q_OBJECT

public:
    HoneycombGameController(HoneycombRoundInputs inputs, HoneycombGameDependencies dependencies,
                            QObject *parent = nullptr);
    ~HoneycombGameController() override;

    const HoneycombRoundInputs &inputs() const { return m_inputs; }
    const HoneycombGameSettings &settings() const { return m_inputs.settings; }
    const HoneycombGameState &state() const { return m_state; }
    QString roundLabel() const;
    // One question's answer time in the team modes, the whole round's in individual mode.
    int fullTimeSeconds() const { return m_inputs.settings.timeSeconds; }

    // Cells the armed golden reward may act on, for the team holding it; empty with no mode or no team.
    QSet<int> goldenTargetCellIndexes() const;
    QSet<int> goldenTargetCellIndexesFor(HoneycombGoldenTargetMode mode) const;
    bool canRemoveOpponent() const;
    bool canShieldOwnCell() const;
    std::optional<HoneycombBoardCell> pendingGoldenCell() const;

    // What the question panel offers. A press on a control it does not offer, or offers disabled, is ignored.
    bool timerControlsEnabled() const;
    bool judgeEnabled() const;
    bool showTimerControls() const;
    bool showReplaceButton() const { return showTimerControls(); }
    bool showSkipButton() const { return !showTimerControls(); }

    // The projector sync hands its window to the next round: it sends the board with the question hidden and
    // answers whether the window took it. Without one, the next round has no projector window to re-attach.
    using ProjectorHandOver = std::function<QCoro::Task<bool>()>;
    void setProjectorHandOver(ProjectorHandOver handOver);

    // The board view's tap.
    QCoro::Task<> handleCellTap(int cellIndex);
    // The turn lottery's drawn team (turns mode, before the first turn).
    void handleLotteryResult(HoneycombCellOwner team);
    // The question panel.
    void handleStartTimer();
    void pauseTimer();
    void resetTimer();
    void handleCorrect();
    QCoro::Task<> handleWrong();
    void handleIndividualSkip();
    QCoro::Task<> handleReplaceQuestion();
    void toggleOptions();
    void toggleAnswer();
    // The fastest-answer pickers.
    void selectFastestTeam(HoneycombCellOwner team);
    void selectFastestGoldenTeam(HoneycombCellOwner team);
    // The golden reward chooser.
    void handleGoldenRewardSelected(HoneycombGoldenReward reward);
    // The result overlays; each opens at most one next round.
    QCoro::Task<> continueAfterVictory();
    QCoro::Task<> continueAfterIndividualTimeout();
    // The header.
    void toggleBoardExpanded();
    void setShowQuestionOnProjector(bool show);

Q_SIGNALS:
    void changed();
    // A transient message for the teacher.
    void messageRequested(const QString &text);

private:
    class InFlight;

    template <typename Change>
    void changeState(Change &&change);
    void showMessage(const QString &text);

    bool isMode(HoneycombPlayMode mode) const { return m_inputs.settings.playMode == mode; }
    bool tapAllowed(int cellIndex) const;
    void stopTimer(HoneycombGameState &state, bool backToFullTime);
    void clearQuestion(HoneycombGameState &state) const;
    void recordWin(HoneycombGameState &state, HoneycombCellOwner owner, const HoneycombWinningPath &path);
    HoneycombBoardDefinition boardWithClaimedLetter(const HoneycombBoardDefinition &board, int cellIndex) const;
    HoneycombBoardDefinition boardWithFreedLetter(const HoneycombBoardDefinition &board, int cellIndex) const;
    void consumeGoldenCell(HoneycombGameState &state, int cellIndex) const;

    void startTimer();
    void startFastestSecondTimer();
    void countdownTick();
    void handleIndividualTimeUp();
    void claimForTeam();
    void claimForPlayer();
    void closeSelectedCell(bool playWrong);
    void turnsWrong(bool fromTimeUp);

    QCoro::Task<> judgeWrong(bool fromTimeUp);
    QCoro::Task<> fastestWrong(bool fromTimeUp);
    QCoro::Task<> drawQuestionForCell(int cellIndex);
    QCoro::Task<> revealGoldenReward(int cellIndex);
    QCoro::Task<> handleGoldenTargetTap(int cellIndex);
    QCoro::Task<> animateWinningPath(HoneycombWinningPath path);
    QCoro::Task<> recordQuestionUse(QString questionId);
    QCoro::Task<> ensureQuestionCycle();
    QCoro::Task<> openNextRound();
    void closeScreen();

    const HoneycombRoundInputs m_inputs;
    TimerClock &m_clock;
    GameRandom &m_random;
    HoneycombQuestionUsageLog &m_usageLog;
    const HoneycombRoundNavigation m_navigation;
    ProjectorHandOver m_projectorHandOver;
    HoneycombSoundService m_sound;
    const HoneycombQuestionPool m_pool;
    HoneycombGameState m_state;
    std::unique_ptr<ClockTimer> m_countdown;
    bool m_busy = false; // an awaited handler is under way
    bool m_continuing = false; // the round is being left for the next one, or for the settings
};
