#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/games/domain/honeycomb/honeycomb_game_state.h"
#include "features/games/domain/honeycomb/honeycomb_question_pool.h"
#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/domain/honeycomb/honeycomb_sound_event.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

class GameRandom;

// What a step does to the answer clock. A clock that runs out stops its countdown and leaves the tick to the step
// that judges the time-up.
enum class HoneycombClockChange { none, start, stop, runOut };

// Where a round goes once its result is shown.
enum class HoneycombRoundExit { stay, nextRound, closeScreen };

// What the screen does besides showing the new state, in this order: the clock, the sounds, the no-repeat log, the
// message, the winning path's animation.
struct HoneycombRoundEffects {
    HoneycombClockChange clock = HoneycombClockChange::none;
    QList<HoneycombSoundEvent> sounds;
    std::optional<QString> markUsed; // the question id to record in the no-repeat log
    bool resetCycle = false; // the whole source was used: the log starts a new cycle
    QString message; // empty: none
    std::optional<HoneycombWinningPath> winningPath;
    // The fastest race's replacement after both teams failed: recorded, then shown by QuestionReplaced.
    std::optional<HoneycombPreparedQuestion> replacement;

    friend bool operator==(const HoneycombRoundEffects &, const HoneycombRoundEffects &) = default;
};

struct HoneycombRoundStep {
    HoneycombGameState state;
    HoneycombRoundEffects effects;
};

// The events of a round, each applied to the state as it is when it arrives; one that does not apply to that state
// changes nothing and has no effect.
namespace HoneycombRoundEvents {
struct ClockStartPressed {
};
struct ClockPaused {
};
struct ReplacementRequested {
}; // the clock pauses while another question is drawn
struct ClockReset {
};
struct ClockTicked {
};
struct RoundClockRanOut {
};
struct LotteryDrawn {
    HoneycombCellOwner team;
};
struct FastestTeamChosen {
    HoneycombCellOwner team;
};
struct AnsweredCorrectly {
};
struct AnsweredWrong {
    bool fromTimeUp = false;
};
struct Skipped {
};
struct QuestionDrawn {
    int cellIndex;
    HoneycombQuestionPool::Draw draw;
};
struct QuestionReplaced {
    HoneycombPreparedQuestion question;
};
struct QuestionUsed {
    QString questionId;
};
struct CycleChecked {
}; // before every draw: a used-up source starts a new cycle
struct OptionsToggled {
};
struct AnswerToggled {
};
struct BoardExpandedToggled {
};
struct ProjectorQuestionShown {
    bool show;
};
struct GoldenRevealStarted {
    int cellIndex;
};
struct GoldenTransitStarted {
    int cellIndex;
};
struct GoldenRevealEnded {
    int cellIndex;
};
struct FastestGoldenTeamChosen {
    HoneycombCellOwner team;
};
struct GoldenRewardChosen {
    HoneycombGoldenReward reward;
};
struct GoldenTargetTapped {
    int cellIndex;
};
struct ShieldPulseEnded {
    int cellIndex;
};
struct ShieldBreakEnded {
    int cellIndex;
};
struct PathStepLit {
    int cellIndex;
};
struct PathLit {
    QList<int> cellIndexes;
};
struct RoundResultShown {
    bool fanfare = true;
};
} // namespace HoneycombRoundEvents

using HoneycombRoundEvent = std::variant<
    HoneycombRoundEvents::ClockStartPressed, HoneycombRoundEvents::ClockPaused,
    HoneycombRoundEvents::ReplacementRequested, HoneycombRoundEvents::ClockReset, HoneycombRoundEvents::ClockTicked,
    HoneycombRoundEvents::RoundClockRanOut, HoneycombRoundEvents::LotteryDrawn, HoneycombRoundEvents::FastestTeamChosen,
    HoneycombRoundEvents::AnsweredCorrectly, HoneycombRoundEvents::AnsweredWrong, HoneycombRoundEvents::Skipped,
    HoneycombRoundEvents::QuestionDrawn, HoneycombRoundEvents::QuestionReplaced, HoneycombRoundEvents::QuestionUsed,
    HoneycombRoundEvents::CycleChecked, HoneycombRoundEvents::OptionsToggled, HoneycombRoundEvents::AnswerToggled,
    HoneycombRoundEvents::BoardExpandedToggled, HoneycombRoundEvents::ProjectorQuestionShown,
    HoneycombRoundEvents::GoldenRevealStarted, HoneycombRoundEvents::GoldenTransitStarted,
    HoneycombRoundEvents::GoldenRevealEnded, HoneycombRoundEvents::FastestGoldenTeamChosen,
    HoneycombRoundEvents::GoldenRewardChosen, HoneycombRoundEvents::GoldenTargetTapped,
    HoneycombRoundEvents::ShieldPulseEnded, HoneycombRoundEvents::ShieldBreakEnded, HoneycombRoundEvents::PathStepLit,
    HoneycombRoundEvents::PathLit, HoneycombRoundEvents::RoundResultShown>;

// The rules of one honeycomb round: the next state and the effects of each event, with no clock, sound, log or
// screen. Its only outside input is the random source the question draws and re-letterings take from.
class HoneycombRoundReducer
{
public:
    // The inputs and the pool must outlive the reducer.
    HoneycombRoundReducer(const HoneycombRoundInputs &inputs, const HoneycombQuestionPool &pool, GameRandom &random);

    // The round's first state; letter boards show only letters that still have an unused question.
    HoneycombGameState initialState() const;
    HoneycombRoundStep reduce(const HoneycombGameState &state, const HoneycombRoundEvent &event) const;

    bool isMode(HoneycombPlayMode mode) const { return m_inputs.settings.playMode == mode; }
    int fullTimeSeconds() const { return m_inputs.settings.timeSeconds; }
    bool tapAllowed(const HoneycombGameState &state, int cellIndex) const;
    bool timerControlsEnabled(const HoneycombGameState &state) const;
    bool judgeEnabled(const HoneycombGameState &state) const;
    bool showTimerControls() const { return !isMode(HoneycombPlayMode::individual); }
    QSet<int> goldenTargets(const HoneycombGameState &state, HoneycombGoldenTargetMode mode) const;
    // The question for a tapped cell, drawn from the questions not used yet.
    HoneycombQuestionPool::Draw drawForCell(const HoneycombGameState &state, int cellIndex) const;
    std::optional<HoneycombPreparedQuestion> replacementFor(const HoneycombGameState &state) const;

    HoneycombRoundExit exitAfterVictory(const HoneycombGameState &state) const;
    HoneycombRoundExit exitAfterIndividualTimeout(const HoneycombGameState &state) const;
    // Whether leaving now drops a match under way: a round played in, or a later round, of a match not yet over.
    bool matchUnderWay(const HoneycombGameState &state) const;
    // The next round's inputs: the match so far and the questions used in it.
    HoneycombRoundInputs nextRoundInputs(const HoneycombGameState &state, bool projectorHandedOver) const;

private:
    // One specialisation per event, in the source file.
    template <typename Event>
    void apply(HoneycombRoundStep &step, const Event &event) const;

    void stopClock(HoneycombRoundStep &step, bool backToFullTime) const;
    void startClock(HoneycombRoundStep &step) const;
    void recordWin(HoneycombRoundStep &step, HoneycombCellOwner owner, const HoneycombWinningPath &path) const;
    HoneycombBoardDefinition boardWithClaimedLetter(const HoneycombBoardDefinition &board, int cellIndex) const;
    HoneycombBoardDefinition boardWithFreedLetter(const HoneycombBoardDefinition &board, int cellIndex) const;
    void claimForTeam(HoneycombRoundStep &step) const;
    void claimForPlayer(HoneycombRoundStep &step) const;
    void closeSelectedCell(HoneycombRoundStep &step, bool playWrong) const;
    void turnsWrong(HoneycombRoundStep &step, bool fromTimeUp) const;
    void fastestWrong(HoneycombRoundStep &step, bool fromTimeUp) const;

    const HoneycombRoundInputs &m_inputs;
    const HoneycombQuestionPool &m_pool;
    GameRandom &m_random;
};
