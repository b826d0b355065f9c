/*
 * Mirrors one game controller's state onto a projector window through the multi-window host. Each
 * controller change goes to queueSync, which starts a debounce timer; when it fires, sendState
 * builds the whole map with projectorState and sends it detached, ignoring the reply.
 * openProjectorWindow and attachExistingProjectorWindow find or create the window, show it, and
 * push the first state through sendStateWithRetry, checking a FlowGuard after every await in case
 * this object is gone. The flags m_opening, m_handingOver and m_handedOver decide which flows may
 * run: after the hand-over no more states are sent, and the destructor then leaves the window
 * shown.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_sync.h"

#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"
#include "platform/windows/multi_window_error.h"
#include "platform/windows/multi_window_host.h"
#include "theme/theme_color.h"

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A regular send: the reply does not matter and a failure is ignored, since the next change sends the whole state
// again.
QCoro::Task<> sendIgnoringReply(QPointer<MultiWindowHost> host, WindowId window, QVariantMap state)
{
    // The host is held through a QPointer, so a host destroyed before this task runs leaves it
    // nothing to do.
    if (!host)
        co_return;
    try {
        const std::optional<bool> reply = co_await host->invoke(
            window, QString(HoneycombProjectorProtocol::stateMethod), std::move(state));
        // The reply is read only so the call completes; whether it is true, false or empty makes
        // no difference here.
        Q_UNUSED(reply)
    } catch (const std::exception &) {
    }
}

// The host's hide completes at once; a window already gone has nothing left to hide.
QCoro::Task<> hideIgnoringFailure(QPointer<MultiWindowHost> host, WindowId window)
{
    if (!host)
        co_return;
    try {
        co_await host->hide(window);
    } catch (const std::exception &) {
    }
}

// Asks the host alone, which belongs to the process: the sync may be gone when the answer comes.
QCoro::Task<std::optional<WindowId>> findProjectorWindowOf(QPointer<MultiWindowHost> host)
{
    if (!host)
        co_return std::nullopt;
    QList<WindowDefinition> windows;
    try {
        // A failed listing is treated like finding no window, so callers go on to create one or
        // stop quietly.
        windows = co_await host->windows();
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    // The first window whose launch argument the projector protocol recognises is used; every
    // other window is skipped.
    for (const WindowDefinition &window : std::as_const(windows)) {
        if (HoneycombProjectorProtocol::isProjectorArguments(window.launchArgument))
            co_return window.id;
    }
    co_return std::nullopt;
}

// Turns a vanished host into a MultiWindowError, so the open flows handle it in the same catch as
// any failure the host itself reports.
void failWithoutHost(const QPointer<MultiWindowHost> &host)
{
    if (!host)
        throw MultiWindowError(MultiWindowError::Reason::hostGone, MultiWindowHost::mainWindowId);
}

} // namespace

// Only option texts are taken, never which option is correct. For example, options "  A ", "" and
// "B" give ["A", "B"].
QStringList honeycombProjectorOptionTexts(const std::optional<HoneycombPreparedQuestion> &question)
{
    QStringList texts;
    if (!question)
        return texts;
    for (const QuestionOption &option : question->question.options) {
        const QString text = option.text.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    // The true/false fallback applies only when no option text survives trimming, so a true/false
    // question with written options keeps its own texts.
    if (texts.isEmpty() && question->question.type == QuestionType::trueFalse)
        texts = {u"صح"_s, u"خطأ"_s};
    return texts;
}

HoneycombProjectorSync::HoneycombProjectorSync(HoneycombGameController &game, MultiWindowHost &host, TimerClock &clock,
                                               QObject *parent)
    : QObject(parent)
    , m_game(&game)
    , m_host(&host)
    , m_clock(clock)
{
    // Every change restarts the debounce rather than sending at once.
    connect(&game, &HoneycombGameController::changed, this, &HoneycombProjectorSync::queueSync);
    // The lambda captures this; the destructor clears the hand-over, so the controller cannot call
    // into a destroyed sync.
    game.setProjectorHandOver([this] { return prepareForNextRound(); });
}

HoneycombProjectorSync::~HoneycombProjectorSync()
{
    // The controller may outlive this object by a moment (the screen's children go one by one).
    if (m_game)
        m_game->setProjectorHandOver({});
    // The pending debounce goes first, so no send can fire while the object is being torn down.
    m_syncTimer.reset();
    // Hidden without waiting for the host; a window handed over stays on for the next round.
    if (m_window && !m_handedOver && m_host)
        detach(m_host.data(), hideIgnoringFailure(m_host, *m_window));
}

void HoneycombProjectorSync::setTheme(const QString &themeId, const QColor &color)
{
    // An invalid colour stands for no colour, so only the theme id is sent.
    const std::optional<QString> colorHex = color.isValid() ? std::optional<QString>(themeColorToHex(color))
                                                            : std::nullopt;
    // An unchanged theme queues nothing.
    if (themeId == m_themeId && colorHex == m_themeColorHex)
        return;
    m_themeId = themeId;
    m_themeColorHex = colorHex;
    queueSync();
}

HoneycombProjectorState HoneycombProjectorSync::projectorState() const
{
    // The theme is filled in before the controller check, so even a state built without a
    // controller carries it.
    HoneycombProjectorState projector;
    projector.themeId = m_themeId;
    projector.themeColorHex = m_themeColorHex;
    if (!m_game)
        return projector;

    const HoneycombGameController &game = *m_game;
    const HoneycombGameState &state = game.state();
    projector.board = state.board;
    projector.selectedCellIndex = state.selectedCellIndex;
    projector.owners = state.cellOwners;
    projector.highlightedPath = state.highlightedPath;
    projector.revealedGoldenCellIndexes = state.revealedGoldenCellIndexes;
    projector.revealedNumberCellIndexes = state.revealedNumberCellIndexes;
    projector.disabledCellIndexes = state.disabledCellIndexes;
    projector.shieldedCellIndexes = state.shieldedCellIndexes;
    projector.goldenTargetCellIndexes = game.goldenTargetCellIndexes();
    projector.shieldPulseCellIndex = state.shieldPulseCellIndex;
    projector.shieldBreakCellIndex = state.shieldBreakCellIndex;
    projector.goldenTransitCellIndex = state.goldenTransitCellIndex;
    projector.playMode = game.settings().playMode;
    projector.activeTeam = state.activeTeam;
    projector.roundLabel = game.roundLabel();
    projector.remainingSeconds = state.remainingSeconds;
    projector.timerRunning = state.timerRunning;
    projector.teamOneRoundWins = state.teamOneRoundWins;
    projector.teamTwoRoundWins = state.teamTwoRoundWins;
    projector.showGoldenRewardOverlay = state.showGoldenRewardOverlay;
    projector.goldenCanRemoveOpponent = game.canRemoveOpponent();
    projector.goldenCanShieldOwnCell = game.canShieldOwnCell();
    projector.showQuestion = state.showQuestionOnProjector;
    // Options show only while the question itself is shown; the options flag alone is not enough.
    projector.showOptions = state.showQuestionOnProjector && state.showOptions;
    // Texts only: which option is right, and the answer itself, stay on the teacher's screen.
    projector.optionTexts = honeycombProjectorOptionTexts(state.currentQuestion);
    // Question text and category are copied whatever showQuestion says; toMap leaves them out
    // according to the flags.
    if (state.currentQuestion) {
        projector.questionText = state.currentQuestion->question.text;
        projector.questionCategory = state.currentQuestion->question.sourceCategory;
    }
    // A selected index outside the board's cell list leaves cellLabel empty instead of reading
    // past the list.
    if (state.selectedCellIndex && *state.selectedCellIndex >= 0 && *state.selectedCellIndex < state.board.cells.size())
        projector.cellLabel = state.board.cells.at(*state.selectedCellIndex).label;
    projector.requiredLetter = state.requiredLetter;
    return projector;
}

void HoneycombProjectorSync::queueSync()
{
    // Once the board has gone to the next round's portal with the question hidden, this round sends no more.
    if (!m_window || m_handingOver || m_handedOver)
        return;
    // Assigning replaces any pending timer, so a burst of changes sends once, debounceDelay (30
    // ms) after the last one.
    m_syncTimer = m_clock.startRepeating(debounceDelay, [this] {
        // Resetting inside the callback makes the repeating timer fire only once and leaves
        // m_syncTimer empty for the next change.
        m_syncTimer.reset();
        sendState();
    });
}

void HoneycombProjectorSync::sendState()
{
    if (!m_window)
        return;
    // Only the first attempt is made; a lost send is repaired by the next change, which sends the
    // whole state again.
    detach(this, sendIgnoringReply(m_host, *m_window, projectorState().toMap()));
}

void HoneycombProjectorSync::setOpening(bool opening)
{
    // openingChanged is emitted only on a real change of the flag.
    if (m_opening == opening)
        return;
    m_opening = opening;
    Q_EMIT openingChanged(opening);
}

void HoneycombProjectorSync::forgetWindow(WindowId window)
{
    // Another operation may have settled on a window meanwhile.
    if (m_window == window)
        m_window.reset();
}

// Up to firstStateAttempts (7) sends, each followed on refusal by retryDelay (160 ms): a window
// that never accepts costs 7 sends and 7 × 160 = 1120 ms of waiting before this returns false.
// Only an explicit false reply or an exception counts as refusal.
QCoro::Task<bool> HoneycombProjectorSync::sendStateWithRetry(WindowId window)
{
    const FlowGuard guard(this);
    for (int attempt = 1; attempt <= firstStateAttempts; ++attempt) {
        if (!m_host)
            co_return false;
        // Built afresh each time: the game may have moved on while the window was starting.
        QVariantMap state = projectorState().toMap();
        bool accepted = false;
        try {
            const std::optional<bool> reply = co_await m_host->invoke(
                window, QString(HoneycombProjectorProtocol::stateMethod), std::move(state));
            // A window that answers nothing has taken the state all the same.
            accepted = reply != std::optional<bool>(false);
        } catch (const std::exception &) {
            accepted = false;
        }
        // Each await may outlive this object, so the guard is checked before touching any member
        // again.
        if (!guard.alive())
            co_return false;
        if (accepted)
            co_return true;
        co_await m_clock.sleep(retryDelay);
        if (!guard.alive())
            co_return false;
    }
    co_return false;
}

QCoro::Task<> HoneycombProjectorSync::openProjectorWindow()
{
    // A press while an open or attach is running is ignored, not queued.
    if (m_opening)
        co_return;
    const FlowGuard guard(this);
    setOpening(true);

    // A known window is tried first. If showing or syncing it fails, it is forgotten and the flow
    // falls through to searching for a kept window or creating one.
    if (m_window) {
        const WindowId known = *m_window;
        bool synced = false;
        try {
            failWithoutHost(m_host);
            co_await m_host->show(known);
            if (!guard.alive())
                co_return;
            synced = co_await sendStateWithRetry(known);
        } catch (const std::exception &) {
            synced = false;
        }
        if (!guard.alive())
            co_return;
        if (synced) {
            setOpening(false);
            co_return;
        }
        forgetWindow(known);
    }

    bool failed = false;
    // synced starts true, so the sync message appears only when a sync was really tried and
    // refused; an exception reports the open failure instead.
    bool synced = true;
    try {
        // A window kept from an earlier round is reused before a new one is created; a new one
        // gets the current state encoded in its launch argument.
        std::optional<WindowId> window = co_await findProjectorWindowOf(m_host);
        if (!guard.alive())
            co_return;
        if (!window) {
            failWithoutHost(m_host);
            const QString launchArgument = HoneycombProjectorProtocol::encodeLaunchArguments(projectorState());
            const WindowDefinition created = co_await m_host->createWindow(launchArgument);
            if (!guard.alive())
                co_return;
            window = created.id;
        }
        // The window is stored before it is shown, so changes queued from now on already reach it
        // even if the first state is refused.
        m_window = window;
        failWithoutHost(m_host);
        co_await m_host->show(*window);
        if (!guard.alive())
            co_return;
        synced = co_await sendStateWithRetry(*window);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!guard.alive())
        co_return;
    // A window that never answered stays attached: later syncs reach it once it does.
    if (failed)
        Q_EMIT messageRequested(openFailedMessage);
    else if (!synced)
        Q_EMIT messageRequested(syncFailedMessage);
    setOpening(false);
}

QCoro::Task<> HoneycombProjectorSync::attachExistingProjectorWindow()
{
    // Runs only when no window is known and no other open is running.
    if (m_window || m_opening)
        co_return;
    const FlowGuard guard(this);
    setOpening(true);

    const std::optional<WindowId> window = co_await findProjectorWindowOf(m_host);
    if (!guard.alive())
        co_return;
    // No kept window is found: the flow stops without any message.
    if (!window) {
        setOpening(false);
        co_return;
    }
    m_window = window;
    bool synced = false;
    try {
        failWithoutHost(m_host);
        co_await m_host->show(*window);
        if (!guard.alive())
            co_return;
        synced = co_await sendStateWithRetry(*window);
    } catch (const std::exception &) {
        synced = false;
    }
    if (!guard.alive())
        co_return;
    // Forgotten silently: the projector button finds the same window again.
    if (!synced)
        forgetWindow(*window);
    setOpening(false);
}

QCoro::Task<bool> HoneycombProjectorSync::prepareForNextRound()
{
    // Without a window or host there is nothing to hand over, and the controller gets false.
    if (!m_window || !m_host)
        co_return false;
    const FlowGuard guard(this);
    const WindowId window = *m_window;
    // The portal shows the board alone; a debounced send still pending must not bring the question back.
    m_syncTimer.reset();
    // While this await runs, m_handingOver stops queueSync from starting new sends.
    m_handingOver = true;
    // The board goes out with the question hidden regardless of showQuestion.
    QVariantMap state = projectorState().toMap({.forceHideQuestion = true});

    std::optional<bool> reply;
    bool failed = false;
    try {
        reply = co_await m_host->invoke(window, QString(HoneycombProjectorProtocol::stateMethod), std::move(state));
    } catch (const std::exception &) {
        failed = true;
    }
    if (!guard.alive())
        co_return false;
    // Cleared on every outcome once this object is known to be alive; on a failed call the window
    // is also forgotten.
    m_handingOver = false;
    if (failed) {
        forgetWindow(window);
        co_return false;
    }
    // An explicit refusal keeps the window attached and not handed over, so later changes are sent
    // to it again.
    if (reply == std::optional<bool>(false))
        co_return false;
    // From here on queueSync sends nothing, and the destructor leaves the window shown for the
    // next round.
    m_handedOver = true;
    co_return true;
}
