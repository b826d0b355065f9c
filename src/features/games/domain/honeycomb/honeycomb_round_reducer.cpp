/*
 * A reducer for one honeycomb round. reduce copies the state, sends the event variant to the
 * matching apply specialisation, and returns the new state together with effects the caller must
 * carry out: sounds, clock changes, a message, a replacement question, an id to log, a cycle reset
 * or a winning path. Guards such as tapAllowed, judgeEnabled and timerControlsEnabled make events
 * that do not fit the current stage leave the state as it was. Individual play closes cells under
 * one round clock, turns mode passes play to the opponent, and fastest mode runs a buzz race
 * through HoneycombFastestStage. Golden cells go through reveal, transit, reward choice and an
 * optional target tap.
 */
#include "features/games/domain/honeycomb/honeycomb_round_reducer.h"

#include "features/games/domain/honeycomb/honeycomb_board_factory.h"
#include "features/games/domain/honeycomb/honeycomb_board_rules.h"
#include "features/games/domain/shared/game_random.h"

using namespace Qt::StringLiterals;
namespace Events = HoneycombRoundEvents;

namespace {

// Set by turnsWrong when a letter-board cell could not be re-lettered after a wrong answer.
const QString noReserveLetter =
    u"انتهى الدور. لم يوجد حرف احتياطي لديه سؤال غير مستخدم، لذلك بقي حرف الخلية كما هو حتى تتوفر أسئلة أخرى."_s;
// Set by fastestWrong when the second team fails and no replacement question exists.
const QString noOtherQuestionForCell =
    u"لا يوجد سؤال آخر مختلف لهذه الخلية حاليًا. يمكنك اختيار الخلية من جديد لاحقًا."_s;

// The individual player is not a team.
bool isTeam(HoneycombCellOwner owner)
{
    return owner == HoneycombCellOwner::teamOne || owner == HoneycombCellOwner::teamTwo;
}

// Anything other than teamOne maps to teamOne. For that reason goldenTargets checks isTeam before
// asking for an opponent.
HoneycombCellOwner opponentOf(HoneycombCellOwner team)
{
    return team == HoneycombCellOwner::teamOne ? HoneycombCellOwner::teamTwo : HoneycombCellOwner::teamOne;
}

// Leaves the clock, the active team and the revealed number cells alone; callers handle those
// themselves.
void clearQuestion(HoneycombGameState &state)
{
    state.selectedCellIndex.reset();
    state.currentQuestion.reset();
    state.requiredLetter.reset();
    state.showOptions = false;
    state.showAnswer = false;
}

void consumeGoldenCell(HoneycombGameState &state, int cellIndex)
{
    // Bounds and the golden flag are checked before the cell is rewritten. The reveal sets are
    // cleared in any case.
    if (cellIndex >= 0 && cellIndex < state.board.cells.size() && state.board.cells.at(cellIndex).isGolden) {
        HoneycombBoardCell ordinary = state.board.cells.at(cellIndex);
        ordinary.isGolden = false;
        state.board = state.board.replaceCell(ordinary);
    }
    state.revealedGoldenCellIndexes.remove(cellIndex);
    state.revealedNumberCellIndexes.remove(cellIndex);
}

} // namespace

HoneycombRoundReducer::HoneycombRoundReducer(const HoneycombRoundInputs &inputs, const HoneycombQuestionPool &pool,
                                             GameRandom &random)
    : m_inputs(inputs)
    , m_pool(pool)
    , m_random(random)
{
}

HoneycombGameState HoneycombRoundReducer::initialState() const
{
    HoneycombGameState state;
    // The board is built only from letters that still have an unused question; a numbers board
    // passes none.
    state.usedQuestionIds = m_inputs.usedQuestionIds;
    std::optional<QStringList> available;
    if (m_pool.isLetterBoard())
        available = m_pool.lettersWithUnusedQuestions(m_inputs.usedQuestionIds);
    state.board = HoneycombBoardFactory::create(m_inputs.settings, available, m_random);
    state.remainingSeconds = fullTimeSeconds();
    state.teamOneRoundWins = m_inputs.teamOneRoundWins;
    state.teamTwoRoundWins = m_inputs.teamTwoRoundWins;
    state.showQuestionOnProjector = m_inputs.showQuestionOnProjector;
    // In individual play the active team is set from the start, so answer handlers that require
    // activeTeam work without a lottery. In turns mode it stays empty until LotteryDrawn, which
    // keeps tapAllowed refusing taps.
    if (isMode(HoneycombPlayMode::individual))
        state.activeTeam = HoneycombCellOwner::individual;
    return state;
}

// ---- queries

bool HoneycombRoundReducer::tapAllowed(const HoneycombGameState &state, int cellIndex) const
{
    // Any open question, reward overlay, selection, golden transit, armed target or winner blocks
    // a tap, as does an owned or closed cell. Only then does the mode decide.
    if (cellIndex < 0 || cellIndex >= state.board.cells.size())
        return false;
    if (state.winner || state.goldenTargetMode)
        return false;
    if (state.currentQuestion || state.showGoldenRewardOverlay || state.selectedCellIndex
        || state.goldenTransitCellIndex)
        return false;
    if (state.cellOwners.contains(cellIndex) || state.disabledCellIndexes.contains(cellIndex))
        return false;
    switch (m_inputs.settings.playMode) {
    case HoneycombPlayMode::individual:
        // After the round clock runs out, the single player can open no more cells.
        return !state.roundTimedOut;
    case HoneycombPlayMode::turns:
        return state.activeTeam.has_value();
    case HoneycombPlayMode::fastest:
        return state.fastestStage == HoneycombFastestStage::waitingForCell;
    }
    return false;
}

bool HoneycombRoundReducer::timerControlsEnabled(const HoneycombGameState &state) const
{
    // Outside fastest mode the controls are always enabled. In fastest mode they stay off until a
    // team has buzzed.
    if (!isMode(HoneycombPlayMode::fastest))
        return true;
    switch (state.fastestStage) {
    case HoneycombFastestStage::firstAnswer:
    case HoneycombFastestStage::secondReady:
    case HoneycombFastestStage::secondAnswer:
        return true;
    default:
        return false;
    }
}

bool HoneycombRoundReducer::judgeEnabled(const HoneycombGameState &state) const
{
    if (!isMode(HoneycombPlayMode::fastest))
        return true;
    // In fastest mode a judgement counts only while some team is answering, not while waiting for
    // a buzz or for the second team's start.
    return state.fastestStage == HoneycombFastestStage::firstAnswer
        || state.fastestStage == HoneycombFastestStage::secondAnswer;
}

QSet<int> HoneycombRoundReducer::goldenTargets(const HoneycombGameState &state, HoneycombGoldenTargetMode mode) const
{
    QSet<int> targets;
    // With no active team there are no targets.
    if (!state.activeTeam)
        return targets;
    const HoneycombCellOwner team = *state.activeTeam;
    for (auto owner = state.cellOwners.cbegin(); owner != state.cellOwners.cend(); ++owner) {
        switch (mode) {
        // The individual player never gets opponent targets, so GoldenRewardChosen ignores
        // removeOpponent in that mode. Shielded opponent cells are included: tapping one breaks
        // the shield.
        case HoneycombGoldenTargetMode::removeOpponent:
            if (isTeam(team) && owner.value() == opponentOf(team))
                targets.insert(owner.key());
            break;
        case HoneycombGoldenTargetMode::shieldOwnCell:
            // Own cells that already carry a shield are excluded, so one cell never holds two
            // shields.
            if (owner.value() == team && !state.shieldedCellIndexes.contains(owner.key()))
                targets.insert(owner.key());
            break;
        }
    }
    return targets;
}

HoneycombQuestionPool::Draw HoneycombRoundReducer::drawForCell(const HoneycombGameState &state, int cellIndex) const
{
    // Draws against the state's own used set, so ids used earlier in this round are excluded too.
    return m_pool.drawForCell(state.board, cellIndex, state.usedQuestionIds, m_random);
}

std::optional<HoneycombPreparedQuestion> HoneycombRoundReducer::replacementFor(const HoneycombGameState &state) const
{
    // Without an open question there is nothing to replace.
    if (!state.currentQuestion)
        return std::nullopt;
    return m_pool.pickReplacementQuestion(state.requiredLetter, state.currentQuestion->question.id,
                                          state.usedQuestionIds, m_random);
}

HoneycombRoundExit HoneycombRoundReducer::exitAfterVictory(const HoneycombGameState &state) const
{
    // Without both a winner and a path, the victory card offers nothing yet.
    if (!state.winner || !state.winningPath)
        return HoneycombRoundExit::stay;
    const bool clinched = HoneycombMatchRules::isClinched(state.teamOneRoundWins, state.teamTwoRoundWins,
                                                          m_inputs.settings.rounds);
    // For example, in round 3 of 3 the result is always closeScreen; in an earlier round it is
    // nextRound unless the match is already clinched.
    return !clinched && m_inputs.roundNumber < m_inputs.settings.rounds ? HoneycombRoundExit::nextRound
                                                                        : HoneycombRoundExit::closeScreen;
}

HoneycombRoundExit HoneycombRoundReducer::exitAfterIndividualTimeout(const HoneycombGameState &state) const
{
    // Clinching is not checked here, since the single player's rounds do not score wins.
    if (!state.roundTimedOut)
        return HoneycombRoundExit::stay;
    return m_inputs.roundNumber < m_inputs.settings.rounds ? HoneycombRoundExit::nextRound
                                                           : HoneycombRoundExit::closeScreen;
}

bool HoneycombRoundReducer::matchUnderWay(const HoneycombGameState &state) const
{
    if (exitAfterVictory(state) == HoneycombRoundExit::closeScreen
        || exitAfterIndividualTimeout(state) == HoneycombRoundExit::closeScreen)
        return false; // the match is over; leaving is what its last card offers
    // Any trace of progress counts: a later round, carried wins, owned or closed cells, a started
    // round clock, an open question, or used ids that differ from the round's inputs.
    return m_inputs.roundNumber > 1 || m_inputs.teamOneRoundWins > 0 || m_inputs.teamTwoRoundWins > 0
           || !state.cellOwners.isEmpty() || !state.disabledCellIndexes.isEmpty() || state.roundClockStarted
           || state.currentQuestion.has_value() || state.usedQuestionIds != m_inputs.usedQuestionIds;
}

HoneycombRoundInputs HoneycombRoundReducer::nextRoundInputs(const HoneycombGameState &state,
                                                            bool projectorHandedOver) const
{
    // Settings, questions and source fields carry over unchanged; only the round number, wins,
    // used ids and projector choices come from this round.
    HoneycombRoundInputs next = m_inputs;
    next.roundNumber = m_inputs.roundNumber + 1;
    next.teamOneRoundWins = state.teamOneRoundWins;
    next.teamTwoRoundWins = state.teamTwoRoundWins;
    next.usedQuestionIds = state.usedQuestionIds;
    next.reattachProjector = projectorHandedOver;
    next.showQuestionOnProjector = state.showQuestionOnProjector;
    return next;
}

// ---- building blocks

void HoneycombRoundReducer::stopClock(HoneycombRoundStep &step, bool backToFullTime) const
{
    // The stop effect is emitted even when the clock is already stopped.
    step.effects.clock = HoneycombClockChange::stop;
    step.state.timerRunning = false;
    if (backToFullTime)
        step.state.remainingSeconds = fullTimeSeconds();
}

// Does nothing without an open question or while already running. A paused clock resumes where it
// stopped; for example, paused at 7 it starts again at 7. A clock at 0 is refilled to full time.
void HoneycombRoundReducer::startClock(HoneycombRoundStep &step) const
{
    if (!step.state.currentQuestion || step.state.timerRunning)
        return;
    step.effects.clock = HoneycombClockChange::start;
    if (step.state.remainingSeconds < 1)
        step.state.remainingSeconds = fullTimeSeconds();
    step.state.timerRunning = true;
}

// highlightedPath is cleared and showRoundResult turned off so the path lighting starts from
// nothing. The path also goes out as an effect for the caller.
void HoneycombRoundReducer::recordWin(HoneycombRoundStep &step, HoneycombCellOwner owner,
                                      const HoneycombWinningPath &path) const
{
    HoneycombGameState &state = step.state;
    state.winner = owner;
    state.winningPath = path;
    state.highlightedPath.clear();
    state.showRoundResult = false;
    if (owner == HoneycombCellOwner::teamOne)
        ++state.teamOneRoundWins;
    else if (owner == HoneycombCellOwner::teamTwo)
        ++state.teamTwoRoundWins;
    else
        stopClock(step, false); // the single player's round clock ends with the path
    step.effects.winningPath = path;
}

// A claimed letter cell's letter is free to be swapped onto another cell again.
HoneycombBoardDefinition HoneycombRoundReducer::boardWithClaimedLetter(const HoneycombBoardDefinition &board,
                                                                       int cellIndex) const
{
    // The letter is added to the reserve only if it is not there already, so claiming never
    // duplicates a reserve letter. rotateVisibleCellToUsableReserve can then hand it to another
    // cell.
    const HoneycombBoardCell &cell = board.cells.at(cellIndex);
    if (!m_pool.isLetterBoard() || cell.isNumberCell || board.reserveLetters.contains(cell.label))
        return board;
    QStringList reserve = board.reserveLetters;
    reserve.append(cell.label);
    return board.withReserveLetters(reserve);
}

// A freed letter cell shows its letter again, so that letter leaves the reserve.
HoneycombBoardDefinition HoneycombRoundReducer::boardWithFreedLetter(const HoneycombBoardDefinition &board,
                                                                     int cellIndex) const
{
    // removeAll clears every copy of the letter from the reserve.
    const HoneycombBoardCell &cell = board.cells.at(cellIndex);
    if (!m_pool.isLetterBoard() || cell.isNumberCell || !board.reserveLetters.contains(cell.label))
        return board;
    QStringList reserve = board.reserveLetters;
    reserve.removeAll(cell.label);
    return board.withReserveLetters(reserve);
}

// ---- the clock

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ClockStartPressed &) const
{
    // In secondReady, pressing start is what hands the question to the second team: the stage
    // moves to secondAnswer with a full clock and the answer hidden. In firstAnswer or
    // secondAnswer, start simply resumes the clock.
    HoneycombGameState &state = step.state;
    if (!showTimerControls() || !timerControlsEnabled(state))
        return;
    if (isMode(HoneycombPlayMode::fastest) && state.fastestStage == HoneycombFastestStage::secondReady) {
        if (!state.currentQuestion || !state.activeTeam)
            return;
        state.fastestStage = HoneycombFastestStage::secondAnswer;
        state.remainingSeconds = fullTimeSeconds();
        state.showAnswer = false;
    }
    startClock(step);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ClockPaused &) const
{
    // A pause keeps the remaining seconds.
    if (showTimerControls() && timerControlsEnabled(step.state))
        stopClock(step, false);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ReplacementRequested &) const
{
    // Only pauses the clock; the new question arrives later as QuestionReplaced.
    if (step.state.currentQuestion)
        stopClock(step, false);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ClockReset &) const
{
    // A reset refills to full time and leaves the clock stopped.
    if (showTimerControls() && timerControlsEnabled(step.state))
        stopClock(step, true);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ClockTicked &) const
{
    // Counts down while more than one second remains. For example, 2 becomes 1, and the next tick
    // gives 0, stops the clock and emits runOut. The clock never ticks through 0.
    HoneycombGameState &state = step.state;
    if (!state.timerRunning)
        return;
    if (state.remainingSeconds > 1) {
        --state.remainingSeconds;
        return;
    }
    state.remainingSeconds = 0;
    state.timerRunning = false;
    step.effects.clock = HoneycombClockChange::runOut;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::RoundClockRanOut &) const
{
    HoneycombGameState &state = step.state;
    // Applies once per round and never after a win.
    if (state.roundTimedOut || state.winner)
        return;
    // The open question closes without closing its cell, and taps are refused from now on.
    stopClock(step, false);
    state.remainingSeconds = 0;
    state.roundTimedOut = true;
    clearQuestion(state);
    step.effects.sounds.append(HoneycombSoundEvent::timeUp);
}

// ---- turns and the fastest-answer race

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::LotteryDrawn &event) const
{
    HoneycombGameState &state = step.state;
    // Only the first draw in turns mode counts; later draws and non-team owners are ignored.
    if (!isMode(HoneycombPlayMode::turns) || state.activeTeam || state.winner || !isTeam(event.team))
        return;
    state.activeTeam = event.team;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::FastestTeamChosen &event) const
{
    HoneycombGameState &state = step.state;
    // Only counts while a question waits for a buzz. The buzzing team becomes both the fastest
    // team and the answering team, with a full clock.
    if (!isMode(HoneycombPlayMode::fastest) || !isTeam(event.team)
        || state.fastestStage != HoneycombFastestStage::waitingForBuzz || !state.currentQuestion)
        return;
    state.fastestTeam = event.team;
    state.activeTeam = event.team;
    state.fastestStage = HoneycombFastestStage::firstAnswer;
    state.remainingSeconds = fullTimeSeconds();
    state.showAnswer = false;
    startClock(step);
}

// ---- judging

void HoneycombRoundReducer::claimForTeam(HoneycombRoundStep &step) const
{
    HoneycombGameState &state = step.state;
    // Requires a selected cell and an active team; the AnsweredCorrectly handler checks both.
    const int cellIndex = *state.selectedCellIndex;
    const HoneycombCellOwner team = *state.activeTeam;
    step.effects.sounds.append(HoneycombSoundEvent::correct);
    // The owner is inserted before the path search, so the new cell counts toward a win.
    state.cellOwners.insert(cellIndex, team);
    state.board = boardWithClaimedLetter(state.board, cellIndex);
    const std::optional<HoneycombWinningPath> path = HoneycombBoardRules::winningPathAnyDirection(
        team, state.cellOwners, state.board.size);
    // The question clock is reset to full time for the next question.
    stopClock(step, true);
    state.revealedNumberCellIndexes.remove(cellIndex);
    clearQuestion(state);
    if (path) {
        // After a win the turn is not handed over and the race stage is left as it is.
        recordWin(step, team, *path); // the turn stays and the race is not reset
    } else if (isMode(HoneycombPlayMode::turns)) {
        // In turns mode the turn passes to the opponent even after a correct answer.
        state.activeTeam = opponentOf(team);
    } else {
        // In fastest mode the next cell is open to both teams again.
        state.fastestStage = HoneycombFastestStage::waitingForCell;
        state.activeTeam.reset();
    }
}

// The single player never changes the reserve by claiming.
void HoneycombRoundReducer::claimForPlayer(HoneycombRoundStep &step) const
{
    HoneycombGameState &state = step.state;
    // A correct answer that arrives after the round clock has run out claims nothing.
    if (state.roundTimedOut)
        return;
    const int cellIndex = *state.selectedCellIndex;
    // The round clock keeps running; recordWin stops it only when a path is found.
    step.effects.sounds.append(HoneycombSoundEvent::correct);
    state.cellOwners.insert(cellIndex, HoneycombCellOwner::individual);
    const std::optional<HoneycombWinningPath> path = HoneycombBoardRules::winningPathAnyDirection(
        HoneycombCellOwner::individual, state.cellOwners, state.board.size);
    state.revealedNumberCellIndexes.remove(cellIndex);
    clearQuestion(state);
    if (path)
        recordWin(step, HoneycombCellOwner::individual, *path);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::AnsweredCorrectly &) const
{
    const HoneycombGameState &state = step.state;
    // All three must be present, and judging must be open for the current race stage.
    if (!judgeEnabled(state) || !state.selectedCellIndex || !state.activeTeam || !state.currentQuestion)
        return;
    if (isMode(HoneycombPlayMode::individual))
        claimForPlayer(step);
    else
        claimForTeam(step);
}

// Closes the cell for good and gives no turn change. The round clock keeps running, and nothing
// happens after a timeout.
void HoneycombRoundReducer::closeSelectedCell(HoneycombRoundStep &step, bool playWrong) const
{
    HoneycombGameState &state = step.state;
    if (!state.selectedCellIndex || !state.currentQuestion || state.roundTimedOut)
        return;
    const int cellIndex = *state.selectedCellIndex;
    if (playWrong)
        step.effects.sounds.append(HoneycombSoundEvent::wrong);
    state.disabledCellIndexes.insert(cellIndex);
    state.revealedNumberCellIndexes.remove(cellIndex);
    clearQuestion(state);
}

// The cell stays free for the opponent but gets a different letter first. A number cell gets a new
// random hidden letter; a visible cell takes a reserve letter.
void HoneycombRoundReducer::turnsWrong(HoneycombRoundStep &step, bool fromTimeUp) const
{
    HoneycombGameState &state = step.state;
    if (!state.selectedCellIndex || !state.activeTeam || !state.currentQuestion)
        return;
    const int cellIndex = *state.selectedCellIndex;
    // A time-up failure plays the time-up sound instead of the wrong sound.
    step.effects.sounds.append(fromTimeUp ? HoneycombSoundEvent::timeUp : HoneycombSoundEvent::wrong);
    bool relettered = false;
    if (m_pool.isLetterBoard()) {
        relettered = state.board.cells.at(cellIndex).isNumberCell
            ? m_pool.rotateNumberCellHiddenLetter(state.board, cellIndex, state.usedQuestionIds, m_random)
            : m_pool.rotateVisibleCellToUsableReserve(state.board, cellIndex, state.usedQuestionIds);
    }
    stopClock(step, true);
    state.revealedNumberCellIndexes.remove(cellIndex);
    clearQuestion(state);
    state.activeTeam = opponentOf(*state.activeTeam);
    // The message is shown whenever a letter-board cell kept its letter, whichever rotation
    // failed.
    if (m_pool.isLetterBoard() && !relettered)
        step.effects.message = noReserveLetter;
}

// A wrong answer in the race never re-letters the cell. After the second team fails, a replacement is recorded
// before it shows: the step pauses the clock and names it, and QuestionReplaced shows it.
void HoneycombRoundReducer::fastestWrong(HoneycombRoundStep &step, bool fromTimeUp) const
{
    // A wrong answer counts only while a team is answering.
    HoneycombGameState &state = step.state;
    const HoneycombFastestStage stage = state.fastestStage;
    if (!state.selectedCellIndex || !state.activeTeam || !state.currentQuestion
        || (stage != HoneycombFastestStage::firstAnswer && stage != HoneycombFastestStage::secondAnswer))
        return;
    const int cellIndex = *state.selectedCellIndex;
    step.effects.sounds.append(fromTimeUp ? HoneycombSoundEvent::timeUp : HoneycombSoundEvent::wrong);

    // The first failure hands the question to the other team with a refilled clock. That team
    // starts its turn through ClockStartPressed.
    if (stage == HoneycombFastestStage::firstAnswer) {
        stopClock(step, true);
        state.activeTeam = opponentOf(*state.activeTeam); // the fastest team stays noted
        state.fastestStage = HoneycombFastestStage::secondReady;
        state.showAnswer = false;
        return;
    }

    std::optional<HoneycombPreparedQuestion> replacement = replacementFor(state);
    // With no replacement, the cell is released unclaimed and the race starts over at cell choice.
    if (!replacement) {
        stopClock(step, true);
        state.revealedNumberCellIndexes.remove(cellIndex);
        clearQuestion(state);
        state.fastestStage = HoneycombFastestStage::waitingForCell;
        state.activeTeam.reset();
        step.effects.message = noOtherQuestionForCell;
        return;
    }
    // The clock is paused but not refilled; QuestionReplaced refills it when the new question
    // shows.
    stopClock(step, false);
    step.effects.replacement = std::move(replacement);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::AnsweredWrong &event) const
{
    if (!judgeEnabled(step.state))
        return;
    switch (m_inputs.settings.playMode) {
    case HoneycombPlayMode::individual:
        // In individual play a time-up closes the cell silently; only a real wrong answer plays
        // the wrong sound.
        closeSelectedCell(step, !event.fromTimeUp);
        break;
    case HoneycombPlayMode::turns:
        turnsWrong(step, event.fromTimeUp);
        break;
    case HoneycombPlayMode::fastest:
        fastestWrong(step, event.fromTimeUp);
        break;
    }
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::Skipped &) const
{
    // Skipping exists only in individual play, where it closes the cell with no sound. The other
    // modes ignore it.
    if (isMode(HoneycombPlayMode::individual))
        closeSelectedCell(step, false);
}

// ---- questions

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::QuestionDrawn &event) const
{
    HoneycombGameState &state = step.state;
    // The draw was computed against an earlier state, so the tap is checked again here. A draw
    // without a question changes nothing.
    if (!event.draw.question || !tapAllowed(state, event.cellIndex))
        return;
    const bool individual = isMode(HoneycombPlayMode::individual);
    const bool startsRoundClock = individual && !state.roundClockStarted;
    // Team modes reset the question clock without starting it; it starts on the start press or the
    // buzz.
    if (!individual)
        stopClock(step, true);
    // The draw's board may carry the re-lettering made for this cell.
    state.board = event.draw.board;
    state.selectedCellIndex = event.cellIndex;
    state.currentQuestion = event.draw.question;
    state.requiredLetter = event.draw.requiredLetter;
    state.showOptions = false;
    state.showAnswer = false;
    // Individual play starts one round clock on the first question and never resets it here.
    if (startsRoundClock)
        state.roundClockStarted = true;
    if (isMode(HoneycombPlayMode::fastest)) {
        state.activeTeam.reset();
        state.fastestTeam.reset();
        state.fastestStage = HoneycombFastestStage::waitingForBuzz;
    }
    // Only number cells on letter boards show their hidden letter while the question is open.
    if (m_pool.isLetterBoard() && event.draw.cell.isNumberCell)
        state.revealedNumberCellIndexes.insert(event.cellIndex);
    // Called after currentQuestion is set, because startClock does nothing without an open
    // question.
    if (startsRoundClock)
        startClock(step);
    step.effects.sounds.append(HoneycombSoundEvent::question);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::QuestionReplaced &event) const
{
    HoneycombGameState &state = step.state;
    // The selected cell and required letter are kept; only the question text changes.
    if (!state.currentQuestion)
        return;
    state.currentQuestion = event.question;
    state.showOptions = false;
    state.showAnswer = false;
    stopClock(step, true);
    // In fastest mode both teams race again for the new question.
    if (isMode(HoneycombPlayMode::fastest)) {
        state.activeTeam.reset();
        state.fastestTeam.reset();
        state.fastestStage = HoneycombFastestStage::waitingForBuzz;
    }
    step.effects.sounds.append(HoneycombSoundEvent::question);
}

// Used from now on, even if the log cannot keep it: no question repeats within the match.
template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::QuestionUsed &event) const
{
    // Ids are trimmed, and an empty id is ignored. The markUsed effect asks the caller to write
    // the id to the log.
    const QString id = event.questionId.trimmed();
    if (id.isEmpty())
        return;
    step.state.usedQuestionIds.insert(id);
    step.effects.markUsed = id;
}

// The cycle is the whole source, so questions this board cannot use count too: it restarts only when every
// question of the source has been asked.
template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::CycleChecked &) const
{
    const QSet<QString> cycle = m_inputs.sourceQuestionIds.isEmpty() ? m_pool.preparedIds()
                                                                     : m_inputs.sourceQuestionIds;
    // QSet::contains on a set is true only when every id of the cycle is used. For example, with
    // cycle {a, b, c} and used {a, b, c, x}, used becomes {x} and the cycle resets; ids outside
    // the cycle survive.
    if (cycle.isEmpty() || !step.state.usedQuestionIds.contains(cycle))
        return;
    step.state.usedQuestionIds.subtract(cycle);
    step.effects.resetCycle = true;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::OptionsToggled &) const
{
    // Without an open question the toggle is ignored.
    if (step.state.currentQuestion)
        step.state.showOptions = !step.state.showOptions;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::AnswerToggled &) const
{
    // Without an open question the toggle is ignored.
    if (step.state.currentQuestion)
        step.state.showAnswer = !step.state.showAnswer;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::BoardExpandedToggled &) const
{
    // Allowed at any time, with no question needed.
    step.state.boardExpanded = !step.state.boardExpanded;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ProjectorQuestionShown &event) const
{
    // Sets the flag to the event's value rather than toggling, so a repeated event is harmless.
    step.state.showQuestionOnProjector = event.show;
}

// ---- golden cells

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::GoldenRevealStarted &event) const
{
    HoneycombGameState &state = step.state;
    // The sequence sound plays only on the first reveal of this cell, not on a repeated event.
    if (!state.revealedGoldenCellIndexes.contains(event.cellIndex))
        step.effects.sounds.append(HoneycombSoundEvent::goldenSequence);
    // Selecting the golden cell keeps tapAllowed refusing other taps during the reveal.
    state.selectedCellIndex = event.cellIndex;
    state.revealedGoldenCellIndexes.insert(event.cellIndex);
    state.revealedNumberCellIndexes.remove(event.cellIndex);
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::GoldenTransitStarted &event) const
{
    // The transit index takes over from the selection, and it blocks taps in the same way.
    step.state.selectedCellIndex.reset();
    step.state.goldenTransitCellIndex = event.cellIndex;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::GoldenRevealEnded &event) const
{
    HoneycombGameState &state = step.state;
    state.goldenTransitCellIndex.reset();
    state.revealedGoldenCellIndexes.remove(event.cellIndex);
    state.pendingGoldenCellIndex = event.cellIndex;
    // In fastest mode with no team answering, a team must first be chosen through
    // FastestGoldenTeamChosen. Otherwise the current team or the player picks the reward.
    if (isMode(HoneycombPlayMode::fastest) && !state.activeTeam)
        state.fastestStage = HoneycombFastestStage::goldenTeam;
    else
        state.showGoldenRewardOverlay = true;
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::FastestGoldenTeamChosen &event) const
{
    // Only counts in the goldenTeam stage while a golden cell is pending. The race goes back to
    // waiting for a cell, and the chosen team picks the reward.
    HoneycombGameState &state = step.state;
    if (!isMode(HoneycombPlayMode::fastest) || !isTeam(event.team)
        || state.fastestStage != HoneycombFastestStage::goldenTeam || !state.pendingGoldenCellIndex)
        return;
    state.activeTeam = event.team;
    state.fastestTeam.reset();
    state.fastestStage = HoneycombFastestStage::waitingForCell;
    state.showGoldenRewardOverlay = true;
}

// Only the shown chooser takes a choice: a second press after the first has armed a target or coloured the cell
// would otherwise consume the golden cell twice, or leave a target armed with nothing pending.
template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::GoldenRewardChosen &event) const
{
    HoneycombGameState &state = step.state;
    // With no target available, a remove or shield choice is ignored and the chooser stays open,
    // so another reward can be picked.
    if (!state.activeTeam || !state.pendingGoldenCellIndex || !state.showGoldenRewardOverlay || state.goldenTargetMode)
        return;
    const HoneycombCellOwner team = *state.activeTeam;
    const int goldenIndex = *state.pendingGoldenCellIndex;

    if (event.reward != HoneycombGoldenReward::colorCell) {
        const HoneycombGoldenTargetMode mode = event.reward == HoneycombGoldenReward::removeOpponent
            ? HoneycombGoldenTargetMode::removeOpponent
            : HoneycombGoldenTargetMode::shieldOwnCell;
        if (goldenTargets(state, mode).isEmpty())
            return;
        state.showGoldenRewardOverlay = false;
        state.goldenTargetMode = mode;
        return;
    }

    // Colouring claims the golden cell like a correct answer: its letter goes to the reserve, and
    // the owner counts toward a path before the cell stops being golden.
    state.cellOwners.insert(goldenIndex, team);
    state.board = boardWithClaimedLetter(state.board, goldenIndex);
    const std::optional<HoneycombWinningPath> path = HoneycombBoardRules::winningPathAnyDirection(
        team, state.cellOwners, state.board.size);
    consumeGoldenCell(state, goldenIndex);
    state.showGoldenRewardOverlay = false;
    state.pendingGoldenCellIndex.reset();
    // The turn does not pass here in turns mode. In fastest mode the race restarts.
    if (path) {
        recordWin(step, team, *path);
    } else if (isMode(HoneycombPlayMode::fastest)) {
        state.fastestStage = HoneycombFastestStage::waitingForCell;
        state.activeTeam.reset();
    }
}

// There is no cancel: once a target is armed, only a tap on a target cell moves the game on. A shield takes the
// whole blow: the shield breaks and the cell stays the opponent's.
template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::GoldenTargetTapped &event) const
{
    HoneycombGameState &state = step.state;
    const int cellIndex = event.cellIndex;
    // The tap must hit a cell in the current target set. Other taps are ignored and the target
    // stays armed.
    if (!state.goldenTargetMode || !state.activeTeam || !state.pendingGoldenCellIndex
        || !goldenTargets(state, *state.goldenTargetMode).contains(cellIndex))
        return;
    const HoneycombGoldenTargetMode mode = *state.goldenTargetMode;
    const int goldenIndex = *state.pendingGoldenCellIndex;

    // A shield also starts a pulse, which ShieldPulseEnded clears.
    if (mode == HoneycombGoldenTargetMode::shieldOwnCell) {
        state.shieldedCellIndexes.insert(cellIndex);
        state.shieldPulseCellIndex = cellIndex;
    } else if (state.shieldedCellIndexes.contains(cellIndex)) {
        // Breaking a shield starts a break animation, which ShieldBreakEnded clears.
        state.shieldedCellIndexes.remove(cellIndex);
        state.shieldBreakCellIndex = cellIndex;
        step.effects.sounds.append(HoneycombSoundEvent::shieldBreak);
    } else {
        // A freed letter cell takes its letter back out of the reserve.
        state.cellOwners.remove(cellIndex);
        state.board = boardWithFreedLetter(state.board, cellIndex);
    }
    consumeGoldenCell(state, goldenIndex);
    state.goldenTargetMode.reset();
    state.pendingGoldenCellIndex.reset();
    // No win check is needed, because removing or shielding never adds a cell to the active team.
    if (isMode(HoneycombPlayMode::fastest)) {
        state.fastestStage = HoneycombFastestStage::waitingForCell;
        state.activeTeam.reset();
    }
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ShieldPulseEnded &event) const
{
    // Clears only when the end belongs to the cell still pulsing, so an end event for another cell
    // leaves the current pulse in place.
    if (step.state.shieldPulseCellIndex == event.cellIndex)
        step.state.shieldPulseCellIndex.reset();
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::ShieldBreakEnded &event) const
{
    // Clears only when the end belongs to the cell still showing the break.
    if (step.state.shieldBreakCellIndex == event.cellIndex)
        step.state.shieldBreakCellIndex.reset();
}

// ---- the end of a round

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::PathStepLit &event) const
{
    // Lights one cell at a time, replacing the previous one.
    step.state.highlightedPath = {event.cellIndex};
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::PathLit &event) const
{
    // Lights the whole path at once; repeated indexes collapse in the set.
    step.state.highlightedPath = QSet<int>(event.cellIndexes.cbegin(), event.cellIndexes.cend());
}

template <>
void HoneycombRoundReducer::apply(HoneycombRoundStep &step, const Events::RoundResultShown &event) const
{
    // The fanfare is optional, but the overlay is always enabled and the path lighting cleared.
    if (event.fanfare)
        step.effects.sounds.append(HoneycombSoundEvent::win);
    step.state.highlightedPath.clear();
    step.state.showRoundResult = true;
}

// After every specialisation of apply(), which it instantiates.
HoneycombRoundStep HoneycombRoundReducer::reduce(const HoneycombGameState &state,
                                                 const HoneycombRoundEvent &event) const
{
    // The step starts as a copy of the state with empty effects. A handler that returns early
    // therefore yields the input state unchanged and no effects.
    HoneycombRoundStep step{state, {}};
    std::visit([&](const auto &happened) { apply(step, happened); }, event);
    return step;
}
