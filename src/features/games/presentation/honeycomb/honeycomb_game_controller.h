#pragma once

#include "features/games/domain/honeycomb/honeycomb_game_state.h"
#include "features/games/domain/honeycomb/honeycomb_question_pool.h"
#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/domain/honeycomb/honeycomb_round_reducer.h"
#include "features/games/presentation/honeycomb/honeycomb_round_runner.h"
#include "platform/audio/audio_player.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class TimerClock;
class GameRandom;
class HoneycombQuestionUsageLog;
class UserSoundSettingsController;

// What a round needs from outside; the references outlive the controller.
struct HoneycombGameDependencies {
    TimerClock &clock; // also the countdown and every animation wait
    GameRandom &random; // the board, the question picks and the re-letterings
    HoneycombQuestionUsageLog &usageLog;
    const UserSoundSettingsController &soundSettings;
    AudioPlayerFactory audio; // the controller's own sound service plays on these players
    HoneycombRoundNavigation navigation;
};

// The flow of one honeycomb round, without a widget: the game screen displays the state and calls the handlers; the
// projector sync reads the same state. The rules are the reducer's, the clock, sounds, log writes and navigation the
// runner's; every change of the state is one changed() signal.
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
    bool timerControlsEnabled() const { return m_reducer.timerControlsEnabled(m_state); }
    bool judgeEnabled() const { return m_reducer.judgeEnabled(m_state); }
    bool matchUnderWay() const { return m_reducer.matchUnderWay(m_state); }
    bool showTimerControls() const { return m_reducer.showTimerControls(); }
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
    // Applies the event: the runner performs its effects, the new state shows. False when nothing changed.
    bool dispatch(const HoneycombRoundEvent &event, HoneycombRoundEffects *effects = nullptr);
    // Applies a bookkeeping event, which changes only what is shown nowhere, and awaits its log writes.
    QCoro::Task<> keepLog(HoneycombRoundEvent event);
    void showMessage(const QString &text);
    bool isMode(HoneycombPlayMode mode) const { return m_reducer.isMode(mode); }

    void countdownTick();
    QCoro::Task<> judgeWrong(bool fromTimeUp);
    QCoro::Task<> drawQuestionForCell(int cellIndex);
    QCoro::Task<> revealGoldenReward(int cellIndex);
    QCoro::Task<> handleGoldenTargetTap(int cellIndex);
    QCoro::Task<> animateWinningPath(HoneycombWinningPath path);
    QCoro::Task<> recordQuestionUse(QString questionId);
    QCoro::Task<> ensureQuestionCycle();
    QCoro::Task<> leaveRound(HoneycombRoundExit exit);
    QCoro::Task<> openNextRound();

    const HoneycombRoundInputs m_inputs;
    const HoneycombQuestionPool m_pool;
    const HoneycombRoundReducer m_reducer;
    HoneycombRoundRunner m_runner;
    ProjectorHandOver m_projectorHandOver;
    HoneycombGameState m_state;
    bool m_busy = false; // an awaited handler is under way
    bool m_continuing = false; // the round is being left for the next one, or for the settings
};
