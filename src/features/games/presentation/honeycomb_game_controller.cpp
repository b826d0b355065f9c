/*
 * Runs one round of the honeycomb game. All state lives in one HoneycombGameState that is only
 * replaced through changeState, which emits changed() only when something actually differs. Most
 * player actions go through guards first: m_busy, a mode check, and tapAllowed for ordinary taps.
 * The async handlers hold an InFlight guard and, after every await, re-check a QPointer to
 * themselves and the selected cell, because the controller may be gone or the round may have moved
 * on. A win animates its path, and continueAfterVictory then either passes the carried-over inputs
 * to the navigation's openNextRound or closes the screen.
 */
#include "features/games/presentation/honeycomb_game_controller.h"

#include "features/games/domain/game_random.h"
#include "features/games/domain/honeycomb_board_factory.h"
#include "features/games/domain/honeycomb_board_rules.h"
#include "features/games/domain/honeycomb_question_usage_log.h"
#include "platform/async/detach.h"
#include "platform/async/timer_clock.h"
#include "platform/errors/failure_text.h"

#include <QPointer>

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The countdown advances once a second; the other durations pace the golden reveal and transit,
// the shield pulse and break, and the winning-path walk.
constexpr auto countdownStep = 1s;
constexpr auto goldenReveal = 4125ms;
constexpr auto goldenTransit = 850ms;
constexpr auto shieldPulse = 1150ms;
constexpr auto shieldBreak = 1600ms;
// Pause on each single cell while the highlight walks out and back along the winning path.
constexpr auto pathStep = 115ms;
// How long the whole path stays lit before the win sound and the round result.
constexpr auto wholePath = 260ms;

// Shown through messageRequested when a numbers board has no question to draw for a tapped cell.
const QString noQuestionOnNumbersBoard = u"تم استهلاك جميع الأسئلة المتاحة لهذه الجولة."_s;
// The letter-board counterpart of the message above, used by drawQuestionForCell.
const QString noQuestionForCell = u"لا يوجد سؤال غير مستخدم مناسب لهذه الخلية حاليًا."_s;
// Used by turnsWrong when a wrong answer on a letter board could not re-letter the cell.
const QString noReserveLetter =
    u"انتهى الدور. لم يوجد حرف احتياطي لديه سؤال غير مستخدم، لذلك بقي حرف الخلية كما هو حتى تتوفر أسئلة أخرى."_s;
// Used by fastestWrong when the second team also misses and no different question fits the cell.
const QString noOtherQuestionForCell = u"لا يوجد سؤال آخر مختلف لهذه الخلية حاليًا. يمكنك اختيار الخلية من جديد لاحقًا."_s;
// Used by handleReplaceQuestion when no replacement question fits.
const QString noReplacement =
    u"لا يوجد سؤال آخر غير مستخدم مناسب للحرف نفسه حاليًا. لن يتكرر سؤال قبل انتهاء بنك المصدر كاملًا."_s;
// Prefix passed to failureText when the usage log throws while marking a question or resetting a
// source.
const QString usageLogFailed = u"تعذر تحديث سجل الأسئلة المستخدمة"_s;

// The individual owner is not a team, so team-only rewards and the lottery reject it.
bool isTeam(HoneycombCellOwner owner)
{
    return owner == HoneycombCellOwner::teamOne || owner == HoneycombCellOwner::teamTwo;
}

// Anything that is not teamOne maps to teamOne, so callers must pass a real team. For example,
// opponentOf(individual) would give teamOne, which is why goldenTargetCellIndexesFor checks isTeam
// first.
HoneycombCellOwner opponentOf(HoneycombCellOwner team)
{
    return team == HoneycombCellOwner::teamOne ? HoneycombCellOwner::teamTwo : HoneycombCellOwner::teamOne;
}

// Letter boards show only letters that still have an unused question.
HoneycombBoardDefinition initialBoard(const HoneycombRoundInputs &inputs, const HoneycombQuestionPool &pool,
                                      GameRandom &random)
{
    // Left empty on a numbers board, so the factory gets no list of usable letters.
    std::optional<QStringList> available;
    if (pool.isLetterBoard())
        available = pool.lettersWithUnusedQuestions(inputs.usedQuestionIds);
    return HoneycombBoardFactory::create(inputs.settings, available, random);
}

} // namespace

// Marks the controller busy while one awaited handler runs; a press that arrives meanwhile is ignored.
class HoneycombGameController::InFlight
{
public:
    // Busy is set as soon as the guard is made. It is cleared when the guard leaves scope, which
    // for a coroutine local is when the frame finishes.
    explicit InFlight(HoneycombGameController *controller)
        : m_controller(controller)
    {
        controller->m_busy = true;
    }

    ~InFlight()
    {
        // The QPointer is null if the controller was destroyed during the awaited work, so the
        // destructor then writes nothing.
        if (m_controller)
            m_controller->m_busy = false;
    }

    // A copy would clear the flag a second time, possibly while another handler still runs.
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    QPointer<HoneycombGameController> m_controller;
};

// The pool is built from the inputs' questions and board type, and the sound from the sound
// settings and audio dependencies.
HoneycombGameController::HoneycombGameController(HoneycombRoundInputs inputs, HoneycombGameDependencies dependencies,
                                                 QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_clock(dependencies.clock)
    , m_random(dependencies.random)
    , m_usageLog(dependencies.usageLog)
    , m_navigation(std::move(dependencies.navigation))
    , m_sound(dependencies.soundSettings, dependencies.audio)
    , m_pool(m_inputs.questions, m_inputs.settings.boardType)
{
    // Carries the used ids across rounds; initialBoard reads the same set from m_inputs to pick
    // letters that still have questions.
    m_state.usedQuestionIds = m_inputs.usedQuestionIds;
    m_state.board = initialBoard(m_inputs, m_pool, m_random);
    m_state.remainingSeconds = fullTimeSeconds();
    m_state.teamOneRoundWins = m_inputs.teamOneRoundWins;
    m_state.teamTwoRoundWins = m_inputs.teamTwoRoundWins;
    m_state.showQuestionOnProjector = m_inputs.showQuestionOnProjector;
    // In individual mode the player is the active owner from the start, so handleCorrect's
    // activeTeam check passes without a lottery.
    if (isMode(HoneycombPlayMode::individual))
        m_state.activeTeam = HoneycombCellOwner::individual;
}

HoneycombGameController::~HoneycombGameController()
{
    // The countdown handle is dropped before the sound is disposed.
    m_countdown.reset();
    m_sound.dispose();
}

QString HoneycombGameController::roundLabel() const
{
    return honeycombRoundLabel(m_inputs.roundNumber, m_inputs.settings.rounds);
}

QSet<int> HoneycombGameController::goldenTargetCellIndexes() const
{
    // Empty while no golden target is armed.
    if (!m_state.goldenTargetMode)
        return {};
    return goldenTargetCellIndexesFor(*m_state.goldenTargetMode);
}

// Walks every owned cell. removeOpponent takes the opponent's cells, and only when the active
// owner is a team. shieldOwnCell takes the active owner's cells that carry no shield yet. For
// example, with teamOne active, owners {3: teamOne, 7: teamTwo} and cell 3 shielded,
// removeOpponent gives {7} and shieldOwnCell gives {}.
QSet<int> HoneycombGameController::goldenTargetCellIndexesFor(HoneycombGoldenTargetMode mode) const
{
    QSet<int> targets;
    // No active owner means no targets in either mode.
    if (!m_state.activeTeam)
        return targets;
    const HoneycombCellOwner team = *m_state.activeTeam;
    for (auto owner = m_state.cellOwners.cbegin(); owner != m_state.cellOwners.cend(); ++owner) {
        switch (mode) {
        case HoneycombGoldenTargetMode::removeOpponent:
            if (isTeam(team) && owner.value() == opponentOf(team))
                targets.insert(owner.key());
            break;
        case HoneycombGoldenTargetMode::shieldOwnCell:
            if (owner.value() == team && !m_state.shieldedCellIndexes.contains(owner.key()))
                targets.insert(owner.key());
            break;
        }
    }
    return targets;
}

bool HoneycombGameController::canRemoveOpponent() const
{
    // handleGoldenRewardSelected repeats this check before arming a target.
    return !goldenTargetCellIndexesFor(HoneycombGoldenTargetMode::removeOpponent).isEmpty();
}

bool HoneycombGameController::canShieldOwnCell() const
{
    return !goldenTargetCellIndexesFor(HoneycombGoldenTargetMode::shieldOwnCell).isEmpty();
}

std::optional<HoneycombBoardCell> HoneycombGameController::pendingGoldenCell() const
{
    const std::optional<int> index = m_state.pendingGoldenCellIndex;
    // An index outside the board gives nullopt just as "nothing pending" does.
    if (!index || *index < 0 || *index >= m_state.board.cells.size())
        return std::nullopt;
    return m_state.board.cells.at(*index);
}

bool HoneycombGameController::timerControlsEnabled() const
{
    // Outside the race the timer buttons are never disabled by stage.
    if (!isMode(HoneycombPlayMode::fastest))
        return true;
    // In the race, the timer works while a team answers or while the second team waits to start.
    switch (m_state.fastestStage) {
    case HoneycombFastestStage::firstAnswer:
    case HoneycombFastestStage::secondReady:
    case HoneycombFastestStage::secondAnswer:
        return true;
    default:
        return false;
    }
}

bool HoneycombGameController::judgeEnabled() const
{
    if (!isMode(HoneycombPlayMode::fastest))
        return true;
    // In the race, judging is allowed only while a team is answering.
    return m_state.fastestStage == HoneycombFastestStage::firstAnswer
        || m_state.fastestStage == HoneycombFastestStage::secondAnswer;
}

bool HoneycombGameController::showTimerControls() const
{
    // The individual round clock starts by itself with the first question and has no manual
    // controls.
    return !isMode(HoneycombPlayMode::individual);
}

void HoneycombGameController::setProjectorHandOver(ProjectorHandOver handOver)
{
    // Optional hook that openNextRound awaits to decide whether the projector moves to the next
    // round.
    m_projectorHandOver = std::move(handOver);
}

// ---- state helpers

template <typename Change>
void HoneycombGameController::changeState(Change &&change)
{
    // Changes a copy, so a lambda that leaves everything equal emits nothing; this relies on
    // HoneycombGameState equality.
    HoneycombGameState next = m_state;
    change(next);
    if (next == m_state)
        return;     // listeners hear about changes, not about calls
    m_state = std::move(next);
    Q_EMIT changed();
}

void HoneycombGameController::showMessage(const QString &text)
{
    Q_EMIT messageRequested(text);
}

bool HoneycombGameController::tapAllowed(int cellIndex) const
{
    // Gate for ordinary taps. The index must be on the board, there must be no winner or armed
    // target, nothing may be open (question, reward overlay, selection, golden transit), and the
    // cell must be neither owned nor disabled.
    const HoneycombGameState &state = m_state;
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
        // The individual player may tap until the round clock runs out, turns need a team from the
        // lottery, and the race needs the waitingForCell stage.
        return !state.roundTimedOut;
    case HoneycombPlayMode::turns:
        return state.activeTeam.has_value();
    case HoneycombPlayMode::fastest:
        return state.fastestStage == HoneycombFastestStage::waitingForCell;
    }
    // Reached only for a play mode outside the three handled ones.
    return false;
}

void HoneycombGameController::stopTimer(HoneycombGameState &state, bool backToFullTime)
{
    // The countdown handle and the ticking sound stop at once, even though the state fields change
    // only when the enclosing changeState commits.
    m_countdown.reset();
    m_sound.stopTimerTicking();
    state.timerRunning = false;
    if (backToFullTime)
        state.remainingSeconds = fullTimeSeconds();
}

void HoneycombGameController::clearQuestion(HoneycombGameState &state) const
{
    // Leaves activeTeam and the race stage to the caller, which sets them per mode.
    state.selectedCellIndex.reset();
    state.currentQuestion.reset();
    state.requiredLetter.reset();
    state.showOptions = false;
    state.showAnswer = false;
}

void HoneycombGameController::recordWin(HoneycombGameState &state, HoneycombCellOwner owner,
                                        const HoneycombWinningPath &path)
{
    // The highlight is cleared and the result hidden until animateWinningPath finishes.
    state.winner = owner;
    state.winningPath = path;
    state.highlightedPath.clear();
    state.showRoundResult = false;
    // Team wins add to the round tally. The individual player's win only stops the round clock,
    // since team callers already stop their own per-question clock.
    if (owner == HoneycombCellOwner::teamOne)
        ++state.teamOneRoundWins;
    else if (owner == HoneycombCellOwner::teamTwo)
        ++state.teamTwoRoundWins;
    else
        stopTimer(state, false);    // the single player's round clock ends with the path
}

// A claimed letter cell's letter is free to be swapped onto another cell again.
HoneycombBoardDefinition HoneycombGameController::boardWithClaimedLetter(const HoneycombBoardDefinition &board,
                                                                         int cellIndex) const
{
    // The board is returned unchanged unless it is a letter board, the cell shows a visible
    // letter, and that letter is not yet in the reserve, so claiming never adds the same letter
    // twice.
    const HoneycombBoardCell &cell = board.cells.at(cellIndex);
    if (!m_pool.isLetterBoard() || cell.isNumberCell || board.reserveLetters.contains(cell.label))
        return board;
    QStringList reserve = board.reserveLetters;
    reserve.append(cell.label);
    return board.withReserveLetters(reserve);
}

// A freed letter cell shows its letter again, so that letter leaves the reserve.
HoneycombBoardDefinition HoneycombGameController::boardWithFreedLetter(const HoneycombBoardDefinition &board,
                                                                       int cellIndex) const
{
    // The inverse of boardWithClaimedLetter; removeAll drops every copy of the letter from the
    // reserve.
    const HoneycombBoardCell &cell = board.cells.at(cellIndex);
    if (!m_pool.isLetterBoard() || cell.isNumberCell || !board.reserveLetters.contains(cell.label))
        return board;
    QStringList reserve = board.reserveLetters;
    reserve.removeAll(cell.label);
    return board.withReserveLetters(reserve);
}

void HoneycombGameController::consumeGoldenCell(HoneycombGameState &state, int cellIndex) const
{
    // The golden flag is cleared only for a valid golden index, but the reveal marks are removed
    // for any index.
    if (cellIndex >= 0 && cellIndex < state.board.cells.size() && state.board.cells.at(cellIndex).isGolden) {
        HoneycombBoardCell ordinary = state.board.cells.at(cellIndex);
        ordinary.isGolden = false;
        state.board = state.board.replaceCell(ordinary);
    }
    state.revealedGoldenCellIndexes.remove(cellIndex);
    state.revealedNumberCellIndexes.remove(cellIndex);
}

// ---- the countdown

void HoneycombGameController::startTimer()
{
    // Needs an open question; pressing start while the clock runs does nothing.
    if (!m_state.currentQuestion || m_state.timerRunning)
        return;
    m_countdown.reset();
    m_sound.startTimerTicking();
    changeState([&](HoneycombGameState &state) {
        // A clock that reached zero restarts from full time, while a paused clock resumes where it
        // stopped.
        if (state.remainingSeconds < 1)
            state.remainingSeconds = fullTimeSeconds();
        state.timerRunning = true;
    });
    // Each repeat calls countdownTick until the handle is reset.
    m_countdown = m_clock.startRepeating(countdownStep, [this] { countdownTick(); });
}

void HoneycombGameController::countdownTick()
{
    // Each tick subtracts one second while more than one remains; the tick that finds 1 ends the
    // clock at 0. For example, starting at 3 gives 2, then 1, then time up on the third tick.
    if (m_state.remainingSeconds > 1) {
        changeState([](HoneycombGameState &state) { --state.remainingSeconds; });
        return;
    }
    m_countdown.reset();
    changeState([](HoneycombGameState &state) {
        state.remainingSeconds = 0;
        state.timerRunning = false;
    });
    // In individual mode, time up ends the round. In the other modes it counts as a wrong answer
    // for the open question, run detached because the tick cannot await.
    if (isMode(HoneycombPlayMode::individual)) {
        handleIndividualTimeUp();
    } else if (m_state.currentQuestion) {
        detach(this, judgeWrong(true));
    }
}

void HoneycombGameController::handleStartTimer()
{
    // All timer buttons share the same guard: not busy, controls shown, and the race stage
    // allowing them.
    if (m_busy || !showTimerControls() || !timerControlsEnabled())
        return;
    // In the race's secondReady stage, start means the second team begins answering with a fresh
    // clock.
    if (isMode(HoneycombPlayMode::fastest) && m_state.fastestStage == HoneycombFastestStage::secondReady)
        startFastestSecondTimer();
    else
        startTimer();
}

void HoneycombGameController::pauseTimer()
{
    if (m_busy || !showTimerControls() || !timerControlsEnabled())
        return;
    // Pause keeps the remaining seconds.
    changeState([this](HoneycombGameState &state) { stopTimer(state, false); });
}

void HoneycombGameController::resetTimer()
{
    if (m_busy || !showTimerControls() || !timerControlsEnabled())
        return;
    // Reset puts the clock back to full time without starting it.
    changeState([this](HoneycombGameState &state) { stopTimer(state, true); });
}

void HoneycombGameController::handleIndividualTimeUp()
{
    // Runs at most once per round, and not after a win.
    if (m_state.roundTimedOut || m_state.winner)
        return;
    m_countdown.reset();
    // The open question is dropped without disabling its cell; after this, tapAllowed refuses
    // every tap in individual mode.
    changeState([this](HoneycombGameState &state) {
        state.remainingSeconds = 0;
        state.timerRunning = false;
        state.roundTimedOut = true;
        clearQuestion(state);
    });
    m_sound.stopTimerTicking();
    m_sound.play(HoneycombSoundEvent::timeUp);
}

// ---- turns and the fastest-answer race

void HoneycombGameController::handleLotteryResult(HoneycombCellOwner team)
{
    // Accepted only in turns mode, only before any team holds the turn, only before a winner, and
    // only for a real team.
    if (!isMode(HoneycombPlayMode::turns) || m_state.activeTeam || m_state.winner || !isTeam(team))
        return;
    changeState([team](HoneycombGameState &state) { state.activeTeam = team; });
}

void HoneycombGameController::selectFastestTeam(HoneycombCellOwner team)
{
    // The buzz counts only while the race waits for one and a question is open.
    if (m_busy || !isMode(HoneycombPlayMode::fastest) || !isTeam(team)
        || m_state.fastestStage != HoneycombFastestStage::waitingForBuzz || !m_state.currentQuestion)
        return;
    // The buzzing team is noted as fastest, takes the turn and answers with a full clock.
    changeState([&](HoneycombGameState &state) {
        state.fastestTeam = team;
        state.activeTeam = team;
        state.fastestStage = HoneycombFastestStage::firstAnswer;
        state.remainingSeconds = fullTimeSeconds();
        state.showAnswer = false;
    });
    startTimer();
}

void HoneycombGameController::startFastestSecondTimer()
{
    // Moves from secondReady to secondAnswer for the team that fastestWrong made active.
    if (!isMode(HoneycombPlayMode::fastest) || m_state.fastestStage != HoneycombFastestStage::secondReady
        || !m_state.currentQuestion || !m_state.activeTeam)
        return;
    changeState([&](HoneycombGameState &state) {
        state.fastestStage = HoneycombFastestStage::secondAnswer;
        state.remainingSeconds = fullTimeSeconds();
        state.showAnswer = false;
    });
    startTimer();
}

// ---- judging

void HoneycombGameController::handleCorrect()
{
    if (m_busy || !judgeEnabled())
        return;
    // A correct verdict needs a selected cell, an answering owner and an open question.
    if (!m_state.selectedCellIndex || !m_state.activeTeam || !m_state.currentQuestion)
        return;
    if (isMode(HoneycombPlayMode::individual))
        claimForPlayer();
    else
        claimForTeam();
}

void HoneycombGameController::claimForTeam()
{
    const int cellIndex = *m_state.selectedCellIndex;
    const HoneycombCellOwner team = *m_state.activeTeam;
    m_sound.play(HoneycombSoundEvent::correct);
    // The new owners and board are built first and checked for a win, then committed in one
    // changeState.
    HoneycombOwnerMap owners = m_state.cellOwners;
    owners.insert(cellIndex, team);
    const HoneycombBoardDefinition board = boardWithClaimedLetter(m_state.board, cellIndex);
    const std::optional<HoneycombWinningPath> path =
        HoneycombBoardRules::winningPathAnyDirection(team, owners, board.size);
    changeState([&](HoneycombGameState &state) {
        // Resets the per-question clock to full for whoever plays next.
        stopTimer(state, true);
        state.cellOwners = owners;
        state.board = board;
        state.revealedNumberCellIndexes.remove(cellIndex);
        clearQuestion(state);
        if (path) {
            recordWin(state, team, *path);     // the turn stays and the race is not reset
        } else if (isMode(HoneycombPlayMode::turns)) {
            // In turns mode the turn passes to the opponent; in the race, the board goes back to
            // waiting for a cell with no team.
            state.activeTeam = opponentOf(team);
        } else {
            state.fastestStage = HoneycombFastestStage::waitingForCell;
            state.activeTeam.reset();
        }
    });
    if (path)
        detach(this, animateWinningPath(*path));
}

// The single player never changes the reserve by claiming.
void HoneycombGameController::claimForPlayer()
{
    // After the round clock runs out, nothing is claimed.
    if (m_state.roundTimedOut)
        return;
    const int cellIndex = *m_state.selectedCellIndex;
    m_sound.play(HoneycombSoundEvent::correct);
    HoneycombOwnerMap owners = m_state.cellOwners;
    owners.insert(cellIndex, HoneycombCellOwner::individual);
    const std::optional<HoneycombWinningPath> path =
        HoneycombBoardRules::winningPathAnyDirection(HoneycombCellOwner::individual, owners, m_state.board.size);
    // The round clock keeps running unless this claim completes a path.
    changeState([&](HoneycombGameState &state) {
        state.cellOwners = owners;
        state.revealedNumberCellIndexes.remove(cellIndex);
        clearQuestion(state);
        if (path)
            recordWin(state, HoneycombCellOwner::individual, *path);
    });
    if (path)
        detach(this, animateWinningPath(*path));
}

QCoro::Task<> HoneycombGameController::handleWrong()
{
    // The same guard as handleCorrect; the mode-specific work is in judgeWrong.
    if (m_busy || !judgeEnabled())
        co_return;
    co_await judgeWrong(false);
}

void HoneycombGameController::handleIndividualSkip()
{
    if (m_busy || !isMode(HoneycombPlayMode::individual))
        return;
    // A skip closes the cell like a wrong answer, but without the wrong sound.
    closeSelectedCell(false);
}

// fromTimeUp is true only when called from countdownTick.
QCoro::Task<> HoneycombGameController::judgeWrong(bool fromTimeUp)
{
    switch (m_inputs.settings.playMode) {
    case HoneycombPlayMode::individual:
        // The individual wrong sound plays only for a verdict given by hand.
        closeSelectedCell(!fromTimeUp);
        break;
    case HoneycombPlayMode::turns:
        turnsWrong(fromTimeUp);
        break;
    case HoneycombPlayMode::fastest:
        co_await fastestWrong(fromTimeUp);
        break;
    }
}

void HoneycombGameController::closeSelectedCell(bool playWrong)
{
    // Does nothing after the individual round clock has run out.
    if (!m_state.selectedCellIndex || !m_state.currentQuestion || m_state.roundTimedOut)
        return;
    const int cellIndex = *m_state.selectedCellIndex;
    if (playWrong)
        m_sound.play(HoneycombSoundEvent::wrong);
    changeState([&](HoneycombGameState &state) {
        // A disabled cell cannot be tapped again this round, through tapAllowed.
        state.disabledCellIndexes.insert(cellIndex);
        state.revealedNumberCellIndexes.remove(cellIndex);
        clearQuestion(state);
    });
}

void HoneycombGameController::turnsWrong(bool fromTimeUp)
{
    if (!m_state.selectedCellIndex || !m_state.activeTeam || !m_state.currentQuestion)
        return;
    const int cellIndex = *m_state.selectedCellIndex;
    m_sound.play(fromTimeUp ? HoneycombSoundEvent::timeUp : HoneycombSoundEvent::wrong);
    // Works on a copy that the pool re-letters in place; the copy is committed below either way.
    HoneycombBoardDefinition board = m_state.board;
    bool relettered = false;
    if (m_pool.isLetterBoard()) {
        // A number cell gets a new hidden letter, and a visible cell swaps to a reserve letter
        // with an unused question.
        relettered = board.cells.at(cellIndex).isNumberCell
            ? m_pool.rotateNumberCellHiddenLetter(board, cellIndex, m_state.usedQuestionIds, m_random)
            : m_pool.rotateVisibleCellToUsableReserve(board, cellIndex, m_state.usedQuestionIds);
    }
    changeState([&](HoneycombGameState &state) {
        stopTimer(state, true);
        state.board = board;
        state.revealedNumberCellIndexes.remove(cellIndex);
        clearQuestion(state);
        // The turn passes to the opponent whether or not the cell was re-lettered.
        state.activeTeam = opponentOf(*state.activeTeam);
    });
    if (m_pool.isLetterBoard() && !relettered)
        showMessage(noReserveLetter);
}

// A wrong answer in the race never re-letters the cell.
QCoro::Task<> HoneycombGameController::fastestWrong(bool fromTimeUp)
{
    const QPointer<HoneycombGameController> self(this);
    // The stage is read before any change, because the first and second answers end differently.
    const HoneycombFastestStage stage = m_state.fastestStage;
    if (!m_state.selectedCellIndex || !m_state.activeTeam || !m_state.currentQuestion
        || (stage != HoneycombFastestStage::firstAnswer && stage != HoneycombFastestStage::secondAnswer))
        co_return;
    const int cellIndex = *m_state.selectedCellIndex;
    m_sound.play(fromTimeUp ? HoneycombSoundEvent::timeUp : HoneycombSoundEvent::wrong);

    if (stage == HoneycombFastestStage::firstAnswer) {
        // After the first miss, the other team gets the same question once it starts its clock.
        changeState([&](HoneycombGameState &state) {
            stopTimer(state, true);
            state.activeTeam = opponentOf(*state.activeTeam);     // the fastest team stays noted
            state.fastestStage = HoneycombFastestStage::secondReady;
            state.showAnswer = false;
        });
        co_return;
    }

    // After the second miss, the same cell gets a different question that fits its letter, and the
    // buzz reopens.
    const std::optional<HoneycombPreparedQuestion> replacement = m_pool.pickReplacementQuestion(
        m_state.requiredLetter, m_state.currentQuestion->question.id, m_state.usedQuestionIds, m_random);
    if (!replacement) {
        // With no replacement, the cell is closed without being disabled, so it can be picked
        // again later.
        changeState([&](HoneycombGameState &state) {
            stopTimer(state, true);
            state.revealedNumberCellIndexes.remove(cellIndex);
            clearQuestion(state);
            state.fastestStage = HoneycombFastestStage::waitingForCell;
            state.activeTeam.reset();
        });
        showMessage(noOtherQuestionForCell);
        co_return;
    }

    // The busy guard is taken only here, just before the first await.
    const InFlight inFlight(this);
    // The clock is paused while the replacement is recorded, and reset to full once it is shown.
    changeState([this](HoneycombGameState &state) { stopTimer(state, false); });
    co_await recordQuestionUse(replacement->question.id);
    // Gives up if the controller is gone, or if the question was closed or moved to another cell
    // while recording.
    if (!self || m_state.selectedCellIndex != cellIndex || !m_state.currentQuestion)
        co_return;
    changeState([&](HoneycombGameState &state) {
        stopTimer(state, true);
        state.currentQuestion = replacement;
        state.activeTeam.reset();
        state.fastestTeam.reset();
        state.fastestStage = HoneycombFastestStage::waitingForBuzz;
        state.showOptions = false;
        state.showAnswer = false;
    });
    m_sound.play(HoneycombSoundEvent::question);
}

// ---- question drawing

QCoro::Task<> HoneycombGameController::handleCellTap(int cellIndex)
{
    if (m_busy || m_state.winner)
        co_return;
    // While a golden target is armed, every tap goes to the target handler and skips tapAllowed.
    if (m_state.goldenTargetMode) {
        co_await handleGoldenTargetTap(cellIndex);
        co_return;
    }
    if (!tapAllowed(cellIndex))
        co_return;
    // A golden cell opens its reward sequence instead of a question.
    if (m_state.board.cells.at(cellIndex).isGolden)
        co_await revealGoldenReward(cellIndex);
    else
        co_await drawQuestionForCell(cellIndex);
}

QCoro::Task<> HoneycombGameController::drawQuestionForCell(int cellIndex)
{
    const QPointer<HoneycombGameController> self(this);
    // The guard makes taps during the awaits below be ignored by handleCellTap's m_busy check.
    const InFlight inFlight(this);
    m_sound.play(HoneycombSoundEvent::cellTap);
    // The cycle is reset before drawing, so a fully used source can be drawn from again.
    co_await ensureQuestionCycle();
    // The state may change during each await, so the tap is checked again.
    if (!self || !tapAllowed(cellIndex))
        co_return;

    // The draw can return a changed board, such as a swapped letter; it is committed only after
    // the use is recorded.
    const HoneycombQuestionPool::Draw draw =
        m_pool.drawForCell(m_state.board, cellIndex, m_state.usedQuestionIds, m_random);
    if (!draw.question) {
        showMessage(m_pool.isLetterBoard() ? noQuestionForCell : noQuestionOnNumbersBoard);
        co_return;
    }
    co_await recordQuestionUse(draw.question->question.id);
    // The individual round clock may have run out meanwhile; the drawn question stays used.
    if (!self || !tapAllowed(cellIndex))
        co_return;

    const bool individual = isMode(HoneycombPlayMode::individual);
    // The individual round clock starts with the first drawn question and then runs across cells,
    // while team modes reset the per-question clock to full for each question.
    const bool startsRoundClock = individual && !m_state.roundClockStarted;
    changeState([&](HoneycombGameState &state) {
        if (!individual)
            stopTimer(state, true);
        state.board = draw.board;
        state.selectedCellIndex = cellIndex;
        state.currentQuestion = draw.question;
        state.requiredLetter = draw.requiredLetter;
        state.showOptions = false;
        state.showAnswer = false;
        if (startsRoundClock)
            state.roundClockStarted = true;
        // Each new question in the race starts with an open buzz and no team.
        if (isMode(HoneycombPlayMode::fastest)) {
            state.activeTeam.reset();
            state.fastestTeam.reset();
            state.fastestStage = HoneycombFastestStage::waitingForBuzz;
        }
        // A number cell on a letter board is marked revealed while its question is open; the
        // closing paths remove the mark.
        if (m_pool.isLetterBoard() && draw.cell.isNumberCell)
            state.revealedNumberCellIndexes.insert(cellIndex);
    });
    if (startsRoundClock)
        startTimer();
    m_sound.play(HoneycombSoundEvent::question);
}

QCoro::Task<> HoneycombGameController::handleReplaceQuestion()
{
    const QPointer<HoneycombGameController> self(this);
    // Replacing a question is for team modes only, and needs an open question on a selected cell.
    if (m_busy || isMode(HoneycombPlayMode::individual) || !m_state.currentQuestion || !m_state.selectedCellIndex)
        co_return;
    const InFlight inFlight(this);
    const int cellIndex = *m_state.selectedCellIndex;
    // Pauses the clock during the awaits that follow.
    changeState([this](HoneycombGameState &state) { stopTimer(state, false); });
    co_await ensureQuestionCycle();
    if (!self || !m_state.currentQuestion || m_state.selectedCellIndex != cellIndex)
        co_return;

    // The replacement must differ from the current question and fit the same required letter.
    const std::optional<HoneycombPreparedQuestion> replacement = m_pool.pickReplacementQuestion(
        m_state.requiredLetter, m_state.currentQuestion->question.id, m_state.usedQuestionIds, m_random);
    if (!replacement) {
        showMessage(noReplacement);
        co_return;
    }
    co_await recordQuestionUse(replacement->question.id);
    if (!self || !m_state.currentQuestion || m_state.selectedCellIndex != cellIndex)
        co_return;
    changeState([&](HoneycombGameState &state) {
        state.currentQuestion = replacement;
        state.showOptions = false;
        state.showAnswer = false;
        stopTimer(state, true);
        // In the race, a replacement reopens the buzz for both teams.
        if (isMode(HoneycombPlayMode::fastest)) {
            state.activeTeam.reset();
            state.fastestTeam.reset();
            state.fastestStage = HoneycombFastestStage::waitingForBuzz;
        }
    });
    m_sound.play(HoneycombSoundEvent::question);
}

void HoneycombGameController::toggleOptions()
{
    // Both toggles are ignored without an open question and are not blocked while busy.
    if (!m_state.currentQuestion)
        return;
    changeState([](HoneycombGameState &state) { state.showOptions = !state.showOptions; });
}

void HoneycombGameController::toggleAnswer()
{
    if (!m_state.currentQuestion)
        return;
    changeState([](HoneycombGameState &state) { state.showAnswer = !state.showAnswer; });
}

// The id is taken by value, so it stays valid across the await.
QCoro::Task<> HoneycombGameController::recordQuestionUse(QString questionId)
{
    const QPointer<HoneycombGameController> self(this);
    // Ids that are empty after trimming are neither marked nor logged.
    const QString id = questionId.trimmed();
    if (id.isEmpty())
        co_return;
    // Used from now on, even if the log cannot keep it: no question repeats within the match.
    m_state.usedQuestionIds.insert(id);
    QString failure;
    try {
        co_await m_usageLog.markUsed(id, m_inputs.sourceCode);
    } catch (const std::exception &error) {
        failure = failureText(usageLogFailed, error);
    }
    // A failure becomes a message only if the controller still exists; only std::exception is
    // caught.
    if (self && !failure.isEmpty())
        showMessage(failure);
}

// The cycle is the whole source, so questions this board cannot use count too: it restarts only when every
// question of the source has been asked.
QCoro::Task<> HoneycombGameController::ensureQuestionCycle()
{
    const QPointer<HoneycombGameController> self(this);
    // Uses the source ids from the inputs, or the pool's prepared ids when none were given.
    const QSet<QString> cycle = m_inputs.sourceQuestionIds.isEmpty() ? m_pool.preparedIds() : m_inputs.sourceQuestionIds;
    // Resets only when every id of the cycle is used. For example, cycle {a, b, c} with used {a,
    // b, c, x} leaves used as {x} and resets the log for the source.
    if (cycle.isEmpty() || !m_state.usedQuestionIds.contains(cycle))
        co_return;
    m_state.usedQuestionIds.subtract(cycle);
    QString failure;
    try {
        co_await m_usageLog.resetSource(m_inputs.sourceCode);
    } catch (const std::exception &error) {
        failure = failureText(usageLogFailed, error);
    }
    if (self && !failure.isEmpty())
        showMessage(failure);
}

// ---- golden cells

QCoro::Task<> HoneycombGameController::revealGoldenReward(int cellIndex)
{
    const QPointer<HoneycombGameController> self(this);
    const InFlight inFlight(this);
    // Only the first reveal of a cell plays the golden sequence and waits through the reveal.
    const bool first = !m_state.revealedGoldenCellIndexes.contains(cellIndex);
    if (first)
        m_sound.play(HoneycombSoundEvent::goldenSequence);
    // The selection holds the cell while it shows, which also blocks other taps through
    // tapAllowed.
    changeState([&](HoneycombGameState &state) {
        state.selectedCellIndex = cellIndex;
        state.revealedGoldenCellIndexes.insert(cellIndex);
        state.revealedNumberCellIndexes.remove(cellIndex);
    });
    if (first) {
        co_await m_clock.sleep(goldenReveal);
        if (!self)
            co_return;
    }
    // The selection is released and the cell goes into transit, which still blocks taps.
    changeState([&](HoneycombGameState &state) {
        state.selectedCellIndex.reset();
        state.goldenTransitCellIndex = cellIndex;
    });
    co_await m_clock.sleep(goldenTransit);
    if (!self)
        co_return;
    // The reward then waits as pending.
    changeState([&](HoneycombGameState &state) {
        state.goldenTransitCellIndex.reset();
        state.revealedGoldenCellIndexes.remove(cellIndex);
        state.pendingGoldenCellIndex = cellIndex;
        // In the race between questions no team holds the turn, so the golden cell first asks
        // which team takes it; otherwise the reward chooser opens for the active team.
        if (isMode(HoneycombPlayMode::fastest) && !state.activeTeam)
            state.fastestStage = HoneycombFastestStage::goldenTeam;
        else
            state.showGoldenRewardOverlay = true;
    });
}

void HoneycombGameController::selectFastestGoldenTeam(HoneycombCellOwner team)
{
    // Accepted only in the goldenTeam stage with a golden cell pending and a real team.
    if (m_busy || !isMode(HoneycombPlayMode::fastest) || !isTeam(team)
        || m_state.fastestStage != HoneycombFastestStage::goldenTeam || !m_state.pendingGoldenCellIndex)
        return;
    // The chosen team takes the turn for the reward only, and the race goes back to waiting for a
    // cell.
    changeState([team](HoneycombGameState &state) {
        state.activeTeam = team;
        state.fastestTeam.reset();
        state.fastestStage = HoneycombFastestStage::waitingForCell;
        state.showGoldenRewardOverlay = true;
    });
}

// Only the shown chooser takes a choice: a second press after the first has armed a target or coloured the cell
// would otherwise consume the golden cell twice, or leave a target armed with nothing pending.
void HoneycombGameController::handleGoldenRewardSelected(HoneycombGoldenReward reward)
{
    if (m_busy || !m_state.activeTeam || !m_state.pendingGoldenCellIndex || !m_state.showGoldenRewardOverlay
        || m_state.goldenTargetMode)
        return;
    const HoneycombCellOwner team = *m_state.activeTeam;
    const int goldenIndex = *m_state.pendingGoldenCellIndex;

    // Removing or shielding first arms a target, and only if at least one target exists; otherwise
    // the press is ignored and the chooser stays open.
    if (reward != HoneycombGoldenReward::colorCell) {
        const HoneycombGoldenTargetMode mode = reward == HoneycombGoldenReward::removeOpponent
            ? HoneycombGoldenTargetMode::removeOpponent
            : HoneycombGoldenTargetMode::shieldOwnCell;
        if (goldenTargetCellIndexesFor(mode).isEmpty())
            return;
        changeState([mode](HoneycombGameState &state) {
            state.showGoldenRewardOverlay = false;
            state.goldenTargetMode = mode;
        });
        return;
    }

    // Colouring claims the golden cell outright and checks for a win exactly like a correct
    // answer.
    HoneycombOwnerMap owners = m_state.cellOwners;
    owners.insert(goldenIndex, team);
    const HoneycombBoardDefinition board = boardWithClaimedLetter(m_state.board, goldenIndex);
    const std::optional<HoneycombWinningPath> path =
        HoneycombBoardRules::winningPathAnyDirection(team, owners, board.size);
    changeState([&](HoneycombGameState &state) {
        state.cellOwners = owners;
        state.board = board;
        consumeGoldenCell(state, goldenIndex);
        state.showGoldenRewardOverlay = false;
        state.pendingGoldenCellIndex.reset();
        if (path) {
            recordWin(state, team, *path);
        } else if (isMode(HoneycombPlayMode::fastest)) {
            state.fastestStage = HoneycombFastestStage::waitingForCell;
            state.activeTeam.reset();
        }
    });
    if (path)
        detach(this, animateWinningPath(*path));
}

// There is no cancel: once a target is armed, only a tap on a target cell moves the game on.
QCoro::Task<> HoneycombGameController::handleGoldenTargetTap(int cellIndex)
{
    const QPointer<HoneycombGameController> self(this);
    // Taps on cells that are not targets are ignored and the target stays armed.
    if (!m_state.goldenTargetMode || !m_state.activeTeam || !m_state.pendingGoldenCellIndex
        || !goldenTargetCellIndexes().contains(cellIndex))
        co_return;
    const HoneycombGoldenTargetMode mode = *m_state.goldenTargetMode;
    const int goldenIndex = *m_state.pendingGoldenCellIndex;
    // Shared ending for both target modes: the golden cell becomes ordinary, nothing stays armed
    // or pending, and the race goes back to waiting for a cell.
    const auto finishReward = [&](HoneycombGameState &state) {
        consumeGoldenCell(state, goldenIndex);
        state.goldenTargetMode.reset();
        state.pendingGoldenCellIndex.reset();
        if (isMode(HoneycombPlayMode::fastest)) {
            state.fastestStage = HoneycombFastestStage::waitingForCell;
            state.activeTeam.reset();
        }
    };

    if (mode == HoneycombGoldenTargetMode::shieldOwnCell) {
        changeState([&](HoneycombGameState &state) {
            state.shieldedCellIndexes.insert(cellIndex);
            state.shieldPulseCellIndex = cellIndex;
            finishReward(state);
        });
        // The pulse mark is cleared only if no newer pulse took its place during the wait.
        co_await m_clock.sleep(shieldPulse);
        if (self && m_state.shieldPulseCellIndex == cellIndex)
            changeState([](HoneycombGameState &state) { state.shieldPulseCellIndex.reset(); });
        co_return;
    }

    // A shield takes the whole blow: the shield breaks and the cell stays the opponent's.
    const bool shielded = m_state.shieldedCellIndexes.contains(cellIndex);
    // An unshielded cell loses its owner, and on a letter board its letter leaves the reserve.
    changeState([&](HoneycombGameState &state) {
        if (shielded) {
            state.shieldedCellIndexes.remove(cellIndex);
            state.shieldBreakCellIndex = cellIndex;
        } else {
            state.cellOwners.remove(cellIndex);
            state.board = boardWithFreedLetter(state.board, cellIndex);
        }
        finishReward(state);
    });
    if (!shielded)
        co_return;
    m_sound.play(HoneycombSoundEvent::shieldBreak);
    co_await m_clock.sleep(shieldBreak);
    // As with the pulse, only this cell's break mark is cleared.
    if (self && m_state.shieldBreakCellIndex == cellIndex)
        changeState([](HoneycombGameState &state) { state.shieldBreakCellIndex.reset(); });
}

// ---- the end of a round

QCoro::Task<> HoneycombGameController::animateWinningPath(HoneycombWinningPath path)
{
    // The path is taken by value, so it stays valid across the sleeps.
    const QPointer<HoneycombGameController> self(this);
    const QList<int> cells = path.cellIndexes;
    // An empty path shows the result at once, with no walk and no win sound.
    if (cells.isEmpty()) {
        changeState([](HoneycombGameState &state) { state.showRoundResult = true; });
        co_return;
    }
    // Out along the path and back: a, b, c, b, a.
    QList<int> steps = cells;
    // Appends the cells from the second-to-last back to the first. For example, [a, b, c] gives
    // [a, b, c, b, a], and a single cell gives just [a].
    for (qsizetype i = cells.size() - 2; i >= 0; --i)
        steps.append(cells.at(i));
    for (const int cell : steps) {
        changeState([cell](HoneycombGameState &state) { state.highlightedPath = {cell}; });
        co_await m_clock.sleep(pathStep);
        if (!self)
            co_return;
    }
    // After the walk, the whole path lights at once.
    changeState([&](HoneycombGameState &state) { state.highlightedPath = QSet<int>(cells.cbegin(), cells.cend()); });
    co_await m_clock.sleep(wholePath);
    if (!self)
        co_return;
    m_sound.play(HoneycombSoundEvent::win);
    changeState([](HoneycombGameState &state) {
        state.highlightedPath.clear();
        state.showRoundResult = true;
    });
}

QCoro::Task<> HoneycombGameController::continueAfterVictory()
{
    // m_continuing makes a second press do nothing; it is never cleared here, since the screen
    // moves on.
    if (m_continuing || !m_state.winner || !m_state.winningPath)
        co_return;
    m_continuing = true;
    // The match ends when it is clinched or when this was the last round.
    const bool clinched = HoneycombMatchRules::isClinched(m_state.teamOneRoundWins, m_state.teamTwoRoundWins,
                                                          m_inputs.settings.rounds);
    if (!clinched && m_inputs.roundNumber < m_inputs.settings.rounds)
        co_await openNextRound();
    else
        closeScreen();
}

QCoro::Task<> HoneycombGameController::continueAfterIndividualTimeout()
{
    if (m_continuing || !m_state.roundTimedOut)
        co_return;
    m_continuing = true;
    // The individual mode has no clinch check and simply plays every round.
    if (m_inputs.roundNumber < m_inputs.settings.rounds)
        co_await openNextRound();
    else
        closeScreen();
}

QCoro::Task<> HoneycombGameController::openNextRound()
{
    const QPointer<HoneycombGameController> self(this);
    // The cycle is reset first, so the next round receives the used ids after any restart.
    co_await ensureQuestionCycle();
    if (!self)
        co_return;
    bool handedOver = false;
    if (m_projectorHandOver) {
        try {
            // The hook's result decides whether the next round reattaches the projector.
            QCoro::Task<bool> handOver = m_projectorHandOver();
            handedOver = co_await std::move(handOver);
        } catch (const std::exception &) {
            handedOver = false;     // the projector stays with this screen, which hides it on leaving
        }
        if (!self)
            co_return;
    }
    // Starts from these inputs, so the settings, questions and source carry over.
    HoneycombRoundInputs next = m_inputs;
    next.roundNumber = m_inputs.roundNumber + 1;
    next.teamOneRoundWins = m_state.teamOneRoundWins;
    next.teamTwoRoundWins = m_state.teamTwoRoundWins;
    next.usedQuestionIds = m_state.usedQuestionIds;
    next.reattachProjector = handedOver;
    next.showQuestionOnProjector = m_state.showQuestionOnProjector;
    // The navigation usually destroys this controller, and the function with it: call a copy.
    const std::function<void(HoneycombRoundInputs)> open = m_navigation.openNextRound;
    if (open)
        open(std::move(next));
}

void HoneycombGameController::closeScreen()
{
    // A copy, like in openNextRound, because closing may destroy this controller.
    const std::function<void()> close = m_navigation.closeScreen;
    if (close)
        close();
}

// ---- the header

void HoneycombGameController::toggleBoardExpanded()
{
    // Only the view's board size changes; the game state itself is untouched.
    changeState([](HoneycombGameState &state) { state.boardExpanded = !state.boardExpanded; });
}

void HoneycombGameController::setShowQuestionOnProjector(bool show)
{
    // The choice is carried into the next round by openNextRound.
    changeState([show](HoneycombGameState &state) { state.showQuestionOnProjector = show; });
}

#include "moc_honeycomb_game_controller.cpp"
