/*
 * Runs a honeycomb round by feeding events to the reducer. dispatch reduces the current state,
 * lets the runner perform the effects, stores and signals the new state only when it differs, and
 * then forwards any message and starts any winning-path animation. Handlers that await log writes
 * or animation sleeps set m_busy, clear it through a scope guard only if the controller still
 * exists, and recheck the state after each wait. Bookkeeping events go through keepLog, which
 * updates the state silently and awaits the runner's log write. Leaving the round goes through
 * leaveRound, whose m_continuing flag lets only one exit start.
 */
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"

#include <QScopeGuard>

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
namespace Events = HoneycombRoundEvents;

namespace {

// These are the lengths of the animation waits, all slept through the runner's clock: the first
// golden reveal, the golden transit, the shield pulse, the shield break, each step of the winning
// path, and the whole lit path.
constexpr auto goldenReveal = 4125ms;
constexpr auto goldenTransit = 850ms;
constexpr auto shieldPulse = 1150ms;
constexpr auto shieldBreak = 1600ms;
constexpr auto pathStep = 115ms;
constexpr auto wholePath = 260ms;

// These three messages are shown, respectively, when no question is left on a numbers board, when
// none fits a letter cell, and when no replacement exists for the same letter.
const QString noQuestionOnNumbersBoard = u"تم استهلاك جميع الأسئلة المتاحة لهذه الجولة."_s;
const QString noQuestionForCell = u"لا يوجد سؤال غير مستخدم مناسب لهذه الخلية حاليًا."_s;
const QString noReplacement =
    u"لا يوجد سؤال آخر غير مستخدم مناسب للحرف نفسه حاليًا. لن يتكرر سؤال قبل انتهاء بنك المصدر كاملًا."_s;

} // namespace

// The members are declared in this order, so m_pool and m_reducer read an m_inputs that is already
// built, and m_state comes from the finished reducer. The runner calls back into countdownTick on
// each clock tick.
HoneycombGameController::HoneycombGameController(HoneycombRoundInputs inputs, HoneycombGameDependencies dependencies,
                                                 QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_pool(m_inputs.questions, m_inputs.settings.boardType)
    , m_reducer(m_inputs, m_pool, dependencies.random)
    , m_runner(dependencies.clock, dependencies.usageLog, m_inputs.sourceCode, dependencies.soundSettings,
               dependencies.audio, std::move(dependencies.navigation), [this] { countdownTick(); })
    , m_state(m_reducer.initialState())
{
}

HoneycombGameController::~HoneycombGameController() = default;

QString HoneycombGameController::roundLabel() const
{
    return honeycombRoundLabel(m_inputs.roundNumber, m_inputs.settings.rounds);
}

QSet<int> HoneycombGameController::goldenTargetCellIndexes() const
{
    if (!m_state.goldenTargetMode)
        return {};
    return goldenTargetCellIndexesFor(*m_state.goldenTargetMode);
}

QSet<int> HoneycombGameController::goldenTargetCellIndexesFor(HoneycombGoldenTargetMode mode) const
{
    return m_reducer.goldenTargets(m_state, mode);
}

bool HoneycombGameController::canRemoveOpponent() const
{
    return !goldenTargetCellIndexesFor(HoneycombGoldenTargetMode::removeOpponent).isEmpty();
}

bool HoneycombGameController::canShieldOwnCell() const
{
    return !goldenTargetCellIndexesFor(HoneycombGoldenTargetMode::shieldOwnCell).isEmpty();
}

// An index that is absent or outside the board gives nullopt, so at() is never reached out of
// range.
std::optional<HoneycombBoardCell> HoneycombGameController::pendingGoldenCell() const
{
    const std::optional<int> index = m_state.pendingGoldenCellIndex;
    if (!index || *index < 0 || *index >= m_state.board.cells.size())
        return std::nullopt;
    return m_state.board.cells.at(*index);
}

void HoneycombGameController::setProjectorHandOver(ProjectorHandOver handOver)
{
    m_projectorHandOver = std::move(handOver);
}

// ---- applying steps

bool HoneycombGameController::dispatch(const HoneycombRoundEvent &event, HoneycombRoundEffects *effects)
{
    // The runner performs the effects before the state is compared, so effects run even when the
    // state stays the same.
    HoneycombRoundStep step = m_reducer.reduce(m_state, event);
    m_runner.perform(step.effects);
    // An event that leaves the state equal emits no changed(); the returned flag lets
    // handleGoldenTargetTap skip its waits after a tap that did nothing.
    const bool changedState = step.state != m_state;
    if (changedState) {
        m_state = std::move(step.state);
        Q_EMIT changed(); // listeners hear about changes, not about calls
    }
    if (!step.effects.message.isEmpty())
        showMessage(step.effects.message);
    // The path animation is detached, so dispatch returns while it keeps stepping on its own.
    if (step.effects.winningPath)
        detach(this, animateWinningPath(*step.effects.winningPath));
    // The effects are handed to the caller only after the runner, the message and the animation
    // have used them.
    if (effects)
        *effects = std::move(step.effects);
    return changedState;
}

QCoro::Task<> HoneycombGameController::keepLog(HoneycombRoundEvent event)
{
    // The guard tells, after the await, whether the controller still exists.
    const FlowGuard guard(this);
    HoneycombRoundStep step = m_reducer.reduce(m_state, event);
    m_state = std::move(step.state); // bookkeeping, shown nowhere: no signal
    // Without a use mark or a cycle reset there is nothing to write, so nothing is awaited.
    if (!step.effects.markUsed && !step.effects.resetCycle)
        co_return;
    QCoro::Task<QString> writing = m_runner.writeLog(step.effects);
    // A non-empty result is a failure text, shown only if the controller survived the write.
    const QString failure = co_await std::move(writing);
    if (guard.alive() && !failure.isEmpty())
        showMessage(failure);
}

void HoneycombGameController::showMessage(const QString &text)
{
    Q_EMIT messageRequested(text);
}

// ---- the countdown

void HoneycombGameController::countdownTick()
{
    HoneycombRoundEffects effects;
    dispatch(Events::ClockTicked{}, &effects);
    // Only a tick that runs the clock out goes further.
    if (effects.clock != HoneycombClockChange::runOut)
        return;
    // In individual mode a run-out ends the round's clock. In team modes an open question is
    // judged wrong as time-up, detached because a tick handler cannot await; this path skips the
    // m_busy and judgeEnabled checks that handleWrong makes.
    if (isMode(HoneycombPlayMode::individual))
        dispatch(Events::RoundClockRanOut{});
    else if (m_state.currentQuestion)
        detach(this, judgeWrong(true));
}

void HoneycombGameController::handleStartTimer()
{
    if (!m_busy)
        dispatch(Events::ClockStartPressed{});
}

void HoneycombGameController::pauseTimer()
{
    if (!m_busy)
        dispatch(Events::ClockPaused{});
}

void HoneycombGameController::resetTimer()
{
    if (!m_busy)
        dispatch(Events::ClockReset{});
}

// ---- turns and the fastest-answer race

void HoneycombGameController::handleLotteryResult(HoneycombCellOwner team)
{
    // The lottery result is applied even while another handler waits.
    dispatch(Events::LotteryDrawn{team});
}

void HoneycombGameController::selectFastestTeam(HoneycombCellOwner team)
{
    if (!m_busy)
        dispatch(Events::FastestTeamChosen{team});
}

// ---- judging

void HoneycombGameController::handleCorrect()
{
    if (!m_busy)
        dispatch(Events::AnsweredCorrectly{});
}

QCoro::Task<> HoneycombGameController::handleWrong()
{
    if (m_busy || !judgeEnabled())
        co_return;
    co_await judgeWrong(false);
}

void HoneycombGameController::handleIndividualSkip()
{
    if (!m_busy)
        dispatch(Events::Skipped{});
}

// When both teams of the race fail, the replacement is recorded before it shows.
QCoro::Task<> HoneycombGameController::judgeWrong(bool fromTimeUp)
{
    const FlowGuard guard(this);
    // The cell is remembered, so that after the log write the replacement lands only on the same
    // still-open question.
    const std::optional<int> cellIndex = m_state.selectedCellIndex;
    HoneycombRoundEffects effects;
    dispatch(Events::AnsweredWrong{fromTimeUp}, &effects);
    // Without a replacement, dispatch has already done all the work and no wait follows.
    if (!effects.replacement)
        co_return;
    m_busy = true; // one awaited handler at a time: a press that arrives meanwhile is ignored
    // The guard runs when the coroutine ends on any path, including early returns.
    const auto idle = qScopeGuard([&guard, this] {
        if (guard.alive())
            m_busy = false;
    });
    const HoneycombPreparedQuestion replacement = *effects.replacement;
    QCoro::Task<> recording = recordQuestionUse(replacement.question.id);
    co_await std::move(recording);
    if (!guard.alive() || m_state.selectedCellIndex != cellIndex || !m_state.currentQuestion)
        co_return;
    dispatch(Events::QuestionReplaced{replacement});
}

// ---- question drawing

QCoro::Task<> HoneycombGameController::handleCellTap(int cellIndex)
{
    // Taps are ignored while a handler waits and once the round has a winner.
    if (m_busy || m_state.winner)
        co_return;
    // With a golden reward armed, the tap picks its target instead of opening a cell.
    if (m_state.goldenTargetMode) {
        co_await handleGoldenTargetTap(cellIndex);
        co_return;
    }
    if (!m_reducer.tapAllowed(m_state, cellIndex))
        co_return;
    // A golden cell reveals its reward rather than drawing a question.
    if (m_state.board.cells.at(cellIndex).isGolden)
        co_await revealGoldenReward(cellIndex);
    else
        co_await drawQuestionForCell(cellIndex);
}

QCoro::Task<> HoneycombGameController::drawQuestionForCell(int cellIndex)
{
    const FlowGuard guard(this);
    m_busy = true; // one awaited handler at a time: a press that arrives meanwhile is ignored
    const auto idle = qScopeGuard([&guard, this] {
        if (guard.alive())
            m_busy = false;
    });
    m_runner.play(HoneycombSoundEvent::cellTap);
    // The cycle check lets the reducer reset the no-repeat cycle and write it before drawing. The
    // tap is checked again afterwards, since the state may have moved on meanwhile.
    co_await ensureQuestionCycle();
    if (!guard.alive() || !m_reducer.tapAllowed(m_state, cellIndex))
        co_return;

    const HoneycombQuestionPool::Draw draw = m_reducer.drawForCell(m_state, cellIndex);
    if (!draw.question) {
        // Which message is shown depends on whether the board is a letters board.
        showMessage(m_pool.isLetterBoard() ? noQuestionForCell : noQuestionOnNumbersBoard);
        co_return;
    }
    QCoro::Task<> recording = recordQuestionUse(draw.question->question.id);
    co_await std::move(recording);
    // The individual round clock may have run out meanwhile; the drawn question stays used.
    if (!guard.alive() || !m_reducer.tapAllowed(m_state, cellIndex))
        co_return;
    dispatch(Events::QuestionDrawn{cellIndex, draw});
}

QCoro::Task<> HoneycombGameController::handleReplaceQuestion()
{
    const FlowGuard guard(this);
    // There is no replacing in individual mode, nor without an open question on a selected cell.
    if (m_busy || isMode(HoneycombPlayMode::individual) || !m_state.currentQuestion || !m_state.selectedCellIndex)
        co_return;
    m_busy = true; // one awaited handler at a time: a press that arrives meanwhile is ignored
    const auto idle = qScopeGuard([&guard, this] {
        if (guard.alive())
            m_busy = false;
    });
    const int cellIndex = *m_state.selectedCellIndex;
    // The request is applied at once, before any wait, and its state change shows immediately.
    dispatch(Events::ReplacementRequested{});
    co_await ensureQuestionCycle();
    if (!guard.alive() || !m_state.currentQuestion || m_state.selectedCellIndex != cellIndex)
        co_return;

    // The replacement is looked up only after the cycle check, so a reset cycle can still supply
    // one.
    const std::optional<HoneycombPreparedQuestion> replacement = m_reducer.replacementFor(m_state);
    if (!replacement) {
        showMessage(noReplacement);
        co_return;
    }
    QCoro::Task<> recording = recordQuestionUse(replacement->question.id);
    co_await std::move(recording);
    if (!guard.alive() || !m_state.currentQuestion || m_state.selectedCellIndex != cellIndex)
        co_return;
    dispatch(Events::QuestionReplaced{*replacement});
}

void HoneycombGameController::toggleOptions()
{
    dispatch(Events::OptionsToggled{});
}

void HoneycombGameController::toggleAnswer()
{
    dispatch(Events::AnswerToggled{});
}

QCoro::Task<> HoneycombGameController::recordQuestionUse(QString questionId)
{
    // This and ensureQuestionCycle only name the two bookkeeping events that keepLog applies and
    // writes.
    QCoro::Task<> keeping = keepLog(Events::QuestionUsed{questionId});
    co_await std::move(keeping);
}

QCoro::Task<> HoneycombGameController::ensureQuestionCycle()
{
    QCoro::Task<> keeping = keepLog(Events::CycleChecked{});
    co_await std::move(keeping);
}

// ---- golden cells

QCoro::Task<> HoneycombGameController::revealGoldenReward(int cellIndex)
{
    const FlowGuard guard(this);
    m_busy = true; // one awaited handler at a time: a press that arrives meanwhile is ignored
    const auto idle = qScopeGuard([&guard, this] {
        if (guard.alive())
            m_busy = false;
    });
    // Only a cell's first reveal gets the long wait. For example, a first reveal keeps the
    // controller busy for 4125 + 850 = 4975 ms, and a repeat for 850 ms.
    const bool first = !m_state.revealedGoldenCellIndexes.contains(cellIndex);
    dispatch(Events::GoldenRevealStarted{cellIndex});
    if (first) {
        co_await m_runner.sleep(goldenReveal);
        if (!guard.alive())
            co_return;
    }
    dispatch(Events::GoldenTransitStarted{cellIndex});
    co_await m_runner.sleep(goldenTransit);
    if (!guard.alive())
        co_return;
    dispatch(Events::GoldenRevealEnded{cellIndex});
}

void HoneycombGameController::selectFastestGoldenTeam(HoneycombCellOwner team)
{
    if (!m_busy)
        dispatch(Events::FastestGoldenTeamChosen{team});
}

void HoneycombGameController::handleGoldenRewardSelected(HoneycombGoldenReward reward)
{
    if (!m_busy)
        dispatch(Events::GoldenRewardChosen{reward});
}

// The shield's pulse and a broken shield show for a while after the tap.
QCoro::Task<> HoneycombGameController::handleGoldenTargetTap(int cellIndex)
{
    const FlowGuard guard(this);
    // Both flags are read before the tap changes the state, which may clear the mode or the
    // shield.
    const bool shielding = m_state.goldenTargetMode == HoneycombGoldenTargetMode::shieldOwnCell;
    const bool breaksShield = !shielding && m_state.shieldedCellIndexes.contains(cellIndex);
    // A tap that changes nothing ends here without a wait.
    if (!dispatch(Events::GoldenTargetTapped{cellIndex}))
        co_return;
    if (shielding) {
        co_await m_runner.sleep(shieldPulse);
        if (guard.alive())
            dispatch(Events::ShieldPulseEnded{cellIndex});
    } else if (breaksShield) {
        // Only an opponent's tap on a shielded cell waits for the break animation; other taps end
        // after the dispatch.
        co_await m_runner.sleep(shieldBreak);
        if (guard.alive())
            dispatch(Events::ShieldBreakEnded{cellIndex});
    }
}

// ---- the end of a round

QCoro::Task<> HoneycombGameController::animateWinningPath(HoneycombWinningPath path)
{
    const FlowGuard guard(this);
    const QList<int> cells = path.cellIndexes;
    // An empty path shows the result at once, flagged false.
    if (cells.isEmpty()) {
        dispatch(Events::RoundResultShown{false});
        co_return;
    }
    // Out along the path and back: a, b, c, b, a.
    QList<int> steps = cells;
    // For cells [a, b, c], i runs from 1 down to 0 and appends b and a. That gives five steps, 5 ×
    // 115 = 575 ms, before the whole path lights for 260 ms. A single cell gives one step.
    for (qsizetype i = cells.size() - 2; i >= 0; --i)
        steps.append(cells.at(i));
    for (const int cell : steps) {
        dispatch(Events::PathStepLit{cell});
        co_await m_runner.sleep(pathStep);
        if (!guard.alive())
            co_return;
    }
    dispatch(Events::PathLit{cells});
    co_await m_runner.sleep(wholePath);
    if (!guard.alive())
        co_return;
    dispatch(Events::RoundResultShown{true});
}

QCoro::Task<> HoneycombGameController::continueAfterVictory()
{
    // Once leaveRound has started an exit, later presses are ignored. A stay exit leaves the flag
    // clear, so the overlay can be pressed again.
    if (m_continuing)
        co_return;
    QCoro::Task<> leaving = leaveRound(m_reducer.exitAfterVictory(m_state));
    co_await std::move(leaving);
}

QCoro::Task<> HoneycombGameController::continueAfterIndividualTimeout()
{
    if (m_continuing)
        co_return;
    QCoro::Task<> leaving = leaveRound(m_reducer.exitAfterIndividualTimeout(m_state));
    co_await std::move(leaving);
}

QCoro::Task<> HoneycombGameController::leaveRound(HoneycombRoundExit exit)
{
    if (exit == HoneycombRoundExit::stay)
        co_return;
    // The flag is set before the awaits of openNextRound, so a press during them is ignored.
    m_continuing = true;
    if (exit == HoneycombRoundExit::nextRound)
        co_await openNextRound();
    else
        m_runner.closeScreen();
}

QCoro::Task<> HoneycombGameController::openNextRound()
{
    const FlowGuard guard(this);
    // The cycle is checked before the next round's inputs are built from the state.
    co_await ensureQuestionCycle();
    if (!guard.alive())
        co_return;
    bool handedOver = false;
    // Without a hand-over, handedOver stays false.
    if (m_projectorHandOver) {
        try {
            QCoro::Task<bool> handOver = m_projectorHandOver();
            handedOver = co_await std::move(handOver);
        } catch (const std::exception &) {
            handedOver = false; // the projector stays with this screen, which hides it on leaving
        }
        if (!guard.alive())
            co_return;
    }
    // The hand-over result is passed into the next round's inputs, which decide whether that round
    // re-attaches the projector window.
    m_runner.openNextRound(m_reducer.nextRoundInputs(m_state, handedOver));
}

// ---- the header

void HoneycombGameController::toggleBoardExpanded()
{
    // Neither header toggle waits on m_busy.
    dispatch(Events::BoardExpandedToggled{});
}

void HoneycombGameController::setShowQuestionOnProjector(bool show)
{
    dispatch(Events::ProjectorQuestionShown{show});
}
