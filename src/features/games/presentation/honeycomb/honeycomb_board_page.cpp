/*
 * Builds the round screen. It owns the game controller, the projector sync, the question-usage log
 * and the seeded random source, and lays the HUD, hex board and round panel out in one of three
 * arrangements. Every controller change goes to refresh. refresh copies state into the HUD and
 * board inputs, rearranges the layout, scrolls when a question opens or closes, and creates or
 * removes the four overlays. Board taps, HUD buttons and overlay choices go back into the
 * controller, mostly as detached tasks. Leaving asks for confirmation while a question or match is
 * under way.
 */
#include "features/games/presentation/honeycomb/honeycomb_board_page.h"

#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "features/games/domain/shared/game_random.h"
#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"
#include "features/games/presentation/honeycomb/honeycomb_game_hud.h"
#include "features/games/presentation/honeycomb/honeycomb_round_panel.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_golden_reward_overlay.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_overlay.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_turn_lottery_overlay.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_overlay.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_sync.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QScrollArea *plainScrollArea(QWidget *parent)
{
    // The horizontal bar is off, so content is held to the area's width; without background fill,
    // the surface behind shows through.
    auto *area = new AppScrollArea(parent);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    return area;
}

QString subtitleOf(const HoneycombGameController &game)
{
    return game.roundLabel() + u" • "_s + honeycombBoardTypeLabel(game.settings().boardType);
}

} // namespace

HoneycombBoardPage::HoneycombBoardPage(GamePagesServices services, HoneycombRoundInputs inputs,
                                       HoneycombRoundPortalFactory openRound, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_openRound(std::move(openRound))
    , m_usageLog(std::make_unique<HoneycombQuestionUsageRepository>(services.backend, services.preferences,
                                                                    services.questionUsageWrites))
    , m_random(std::make_unique<SeededGameRandom>(SeededGameRandom::clockSeed()))
{
    // The beside arrangement relies on this direction to put the panel, added first, at the right.
    setLayoutDirection(Qt::RightToLeft);

    HoneycombRoundNavigation navigation;
    navigation.openNextRound = [this](HoneycombRoundInputs next) { openNextRound(std::move(next)); };
    navigation.closeScreen = [this] { closeScreen(); };
    // The controller gets the random source and usage log by reference, and its navigation lambdas
    // capture this page.
    m_game = std::make_unique<HoneycombGameController>(
        std::move(inputs),
        HoneycombGameDependencies{services.timerClock, *m_random, *m_usageLog, services.soundSettings,
                                  services.audioPlayers, std::move(navigation)});
    // The sync is built from the controller, so it is made after it here and reset before it in
    // the destructor.
    m_sync = std::make_unique<HoneycombProjectorSync>(*m_game, services.windowHost, services.timerClock);

    m_body = new QWidget;
    m_boardCard = new AppSurface(AppRadiusOffScale::board, &AppThemeTokens::surface, m_body);
    m_hud = new HoneycombGameHud(m_boardCard);
    m_board = new HoneycombBoardView(m_boardCard);
    auto *cardLayout = new QVBoxLayout(m_boardCard);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(m_hud);
    cardLayout->addWidget(m_board, 1);

    // The panel starts without a parent; arrange() decides which container holds it.
    m_panel = new HoneycombRoundPanel(*m_game);
    m_panelScroll = plainScrollArea(m_body);
    m_panelScroll->setFixedWidth(HoneycombRoundPanel::panelWidth);
    m_columnScroll = plainScrollArea(m_body);
    m_column = new QWidget;
    auto *columnLayout = new QVBoxLayout(m_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);
    m_columnScroll->setWidget(m_column);

    auto *bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(16);

    m_shell = new AppPageShell(u"خلية التحدي"_s, subtitleOf(*m_game), m_body, AppIcon::gameController, 1600, false,
                               this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);

    // The filter lets arrange() react to the body's own resizes, because the choice between beside
    // and stacked depends on the body's width.
    m_body->installEventFilter(this);
    followTheme();
    // Placing the widgets before the first refresh fills them; refresh's own arrange() call then
    // returns early unless the arrangement changed.
    arrange();
    refresh();

    connect(m_game.get(), &HoneycombGameController::changed, this, &HoneycombBoardPage::refresh);
    connect(m_game.get(), &HoneycombGameController::messageRequested, this, &HoneycombBoardPage::showMessage);
    connect(m_sync.get(), &HoneycombProjectorSync::messageRequested, this, &HoneycombBoardPage::showMessage);
    connect(m_sync.get(), &HoneycombProjectorSync::openingChanged, this, &HoneycombBoardPage::refresh);
    connect(&services.themeController, &AppThemeController::changed, this, &HoneycombBoardPage::followTheme);
    // The board reports only the tapped cell, and the controller gets its index; the resulting
    // task is detached, so the handler returns at once.
    m_board->setOnCellTap([this](const HoneycombBoardCell &cell) { detach(this, m_game->handleCellTap(cell.index)); });
    connect(m_hud, &HoneycombGameHud::projectorRequested, this,
            [this] { detach(this, m_sync->openProjectorWindow()); });
    connect(m_hud, &HoneycombGameHud::showQuestionOnProjectorRequested, this,
            [this](bool show) { m_game->setShowQuestionOnProjector(show); });
    connect(m_hud, &HoneycombGameHud::expandToggled, this, [this] { m_game->toggleBoardExpanded(); });
    connect(m_panel, &HoneycombRoundPanel::backRequested, this, &HoneycombBoardPage::leave);
    // Every way out (Escape, the panel's and the title bar's back buttons) goes through the navigator's leave.
    Navigator::setLeaveHandler(this, [this] { return mayLeave(); });
}

QCoro::Task<bool> HoneycombBoardPage::mayLeave()
{
    // m_askingToLeave is set for the whole dialog, so repeated Escape or back presses cannot stack
    // dialogs.
    if (m_askingToLeave)
        co_return false; // a second press while asking: the one question stands
    const bool questionOpen = m_game->state().currentQuestion.has_value();
    if (!questionOpen && !m_game->matchUnderWay())
        co_return true; // nothing is lost by leaving
    // The guard is taken before awaiting, because the page can be destroyed while the dialog is
    // open.
    const FlowGuard guard(this);
    m_askingToLeave = true;
    const QString lost = questionOpen
                             ? u"السؤال الحالي لم يُحسم بعد. إذا غادرت الآن تنتهي الجولة دون احتساب هذا السؤال."_s
                             : u"اللعبة لم تنتهِ بعد. إذا غادرت الآن تنتهي اللعبة دون إكمال جولاتها."_s;
    const bool leave = co_await m_services.dialogs.confirm(this, u"مغادرة الجولة؟"_s, lost, u"مغادرة الجولة"_s,
                                                           u"متابعة الجولة"_s);
    // A destroyed page answers false and touches no member, m_askingToLeave included.
    if (!guard.alive())
        co_return false;
    // The flag is cleared only after the answer, so presses during the dialog take the early
    // return above.
    m_askingToLeave = false;
    co_return leave;
}

HoneycombBoardPage::~HoneycombBoardPage()
{
    // The sync hides a window it did not hand over; it reads the controller, so it goes first.
    m_sync.reset();
    m_game.reset();
}

HoneycombTurnLotteryOverlay *HoneycombBoardPage::lotteryOverlay() const
{
    return m_lottery;
}

HoneycombGoldenRewardOverlay *HoneycombBoardPage::goldenRewardOverlay() const
{
    return m_golden;
}

HoneycombIndividualResultOverlay *HoneycombBoardPage::individualResultOverlay() const
{
    return m_individualResult;
}

HoneycombVictoryOverlay *HoneycombBoardPage::victoryOverlay() const
{
    return m_victory;
}

void HoneycombBoardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show acts; later shows of the same page do nothing.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A window kept for this round is taken back once the first frame is on screen.
    if (m_game->inputs().reattachProjector) {
        // With this page as context, the zero-delay timer is dropped if the page is gone before
        // the event loop runs it.
        QTimer::singleShot(0, this, [this] { detach(this, m_sync->attachExistingProjectorWindow()); });
    }
}

void HoneycombBoardPage::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the round as the back buttons do, also from a card that waits for the teacher (the draw).
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key stops it from reaching the parent widgets.
        event->accept();
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HoneycombBoardPage::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is returned, so the resize still reaches m_body.
    if (watched == m_body && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void HoneycombBoardPage::refresh()
{
    const HoneycombGameState &state = m_game->state();
    // Fresh input structs are built on every change and moved into the HUD and the board.
    HoneycombGameHudInputs hud;
    hud.settings = m_game->settings();
    hud.roundLabel = m_game->roundLabel();
    hud.activeTeam = state.activeTeam;
    hud.fastestStage = state.fastestStage;
    hud.remainingSeconds = state.remainingSeconds;
    hud.timerRunning = state.timerRunning;
    hud.boardExpanded = state.boardExpanded;
    hud.openingProjector = m_sync->isOpening();
    hud.showQuestionOnProjector = state.showQuestionOnProjector;
    m_hud->setInputs(std::move(hud));

    HoneycombBoardInputs board;
    board.board = state.board;
    board.selectedCellIndex = state.selectedCellIndex;
    board.owners = state.cellOwners;
    board.highlightedPath = state.highlightedPath;
    board.revealedGoldenCellIndexes = state.revealedGoldenCellIndexes;
    board.revealedNumberCellIndexes = state.revealedNumberCellIndexes;
    board.disabledCellIndexes = state.disabledCellIndexes;
    board.shieldedCellIndexes = state.shieldedCellIndexes;
    // This is the only board input taken from a controller method rather than straight from state.
    board.goldenTargetCellIndexes = m_game->goldenTargetCellIndexes();
    board.shieldPulseCellIndex = state.shieldPulseCellIndex;
    board.shieldBreakCellIndex = state.shieldBreakCellIndex;
    board.goldenTransitCellIndex = state.goldenTransitCellIndex;
    m_board->setInputs(std::move(board));

    m_panel->refresh();
    // arrange() runs before followQuestion, so the scroll uses the arrangement the current state
    // asks for. The overlays come last, so raising sees the final parenting.
    arrange();
    followQuestion(state.currentQuestion.has_value());
    refreshOverlays();
}

void HoneycombBoardPage::followQuestion(bool questionOpen)
{
    // The method acts only on a change, so refreshes while a question stays open do not keep
    // scrolling the teacher back.
    if (questionOpen == m_questionOpen)
        return;
    m_questionOpen = questionOpen;
    // The flag is updated even when not stacked, so a later switch to stacked starts from the
    // right value.
    if (m_arrangement != Arrangement::stacked)
        return;
    // Stacked, the panel stands under the board: a pressed cell would show nothing until the teacher scrolled.
    // The question brings its panel up; judging it brings the board back.
    m_column->layout()->activate();
    m_columnScroll->verticalScrollBar()->setValue(questionOpen ? m_panel->y() : 0);
}

void HoneycombBoardPage::refreshOverlays()
{
    const HoneycombGameState &state = m_game->state();
    const HoneycombPlayMode mode = m_game->settings().playMode;
    const int rounds = m_game->settings().rounds;
    const int roundNumber = m_game->inputs().roundNumber;

    // In turns mode, a match with neither an active team nor a winner still needs its first team
    // drawn.
    const bool lottery = mode == HoneycombPlayMode::turns && !state.activeTeam && !state.winner;
    if (lottery && !m_lottery) {
        m_lottery = new HoneycombTurnLotteryOverlay(
            [this](HoneycombCellOwner team) { m_game->handleLotteryResult(team); }, m_body);
        m_lottery->show();
    } else if (!lottery && m_lottery) {
        // Hiding at once removes the overlay from view before deleteLater destroys it in the event
        // loop.
        m_lottery->hide();
        m_lottery->deleteLater();
    }

    // An active team is required because the overlay is built for that team and dereferences it.
    const bool golden = state.showGoldenRewardOverlay && state.activeTeam;
    if (golden && !m_golden) {
        // The reward options are read once at creation; they stay fixed while the overlay is up.
        m_golden = new HoneycombGoldenRewardOverlay(
            *state.activeTeam, m_game->canRemoveOpponent(), m_game->canShieldOwnCell(),
            mode == HoneycombPlayMode::fastest,
            [this](HoneycombGoldenReward reward) { m_game->handleGoldenRewardSelected(reward); }, m_body);
        m_golden->show();
    } else if (!golden && m_golden) {
        m_golden->hide();
        m_golden->deleteLater();
    }

    // Only individual mode has a time-out card, and only while no winner exists.
    const bool timedOut = mode == HoneycombPlayMode::individual && state.roundTimedOut && !state.winner;
    if (timedOut && !m_individualResult) {
        // Correct cells are those owned by the individual player; the disabled cell count is
        // passed as the second figure.
        int correctCells = 0;
        for (const HoneycombCellOwner owner : state.cellOwners) {
            if (owner == HoneycombCellOwner::individual)
                ++correctCells;
        }
        m_individualResult = new HoneycombIndividualResultOverlay(
            roundNumber, rounds, correctCells, int(state.disabledCellIndexes.size()),
            [this] { detach(this, m_game->continueAfterIndividualTimeout()); }, m_body);
        m_individualResult->show();
    } else if (!timedOut && m_individualResult) {
        m_individualResult->hide();
        m_individualResult->deleteLater();
    }

    // All three conditions must hold, because both optionals are dereferenced when the overlay is
    // built.
    const bool victory = state.winner && state.winningPath && state.showRoundResult;
    if (victory && !m_victory) {
        m_victory = new HoneycombVictoryOverlay(
            *state.winner, *state.winningPath, roundNumber, rounds, state.teamOneRoundWins, state.teamTwoRoundWins,
            [this] { detach(this, m_game->continueAfterVictory()); }, m_body);
        m_victory->show();
    } else if (!victory && m_victory) {
        m_victory->hide();
        m_victory->deleteLater();
    }

    raiseOverlays();
}

void HoneycombBoardPage::raiseOverlays()
{
    // The later card lies on top, and every card over the board and the panel, which arrange() may have put back
    // over them. Not hidden rather than visible: the first arrangement at the window's size comes while the page is
    // being shown and nothing in it counts as visible yet, and it reparents the board card over a card made before.
    for (QWidget *overlay : {static_cast<QWidget *>(m_lottery), static_cast<QWidget *>(m_golden),
                             static_cast<QWidget *>(m_individualResult), static_cast<QWidget *>(m_victory)}) {
        if (overlay && !overlay->isHidden())
            overlay->raise();
    }
}

void HoneycombBoardPage::arrange()
{
    // Expanded always means board only. Otherwise the body's width decides: a body exactly
    // sidePanelMinimumWidth wide still goes beside.
    Arrangement next = Arrangement::boardOnly;
    if (!m_game->state().boardExpanded)
        next = m_body->width() >= sidePanelMinimumWidth ? Arrangement::beside : Arrangement::stacked;
    // m_arranged forces the first call through whatever m_arrangement starts as.
    if (m_arranged && next == m_arrangement)
        return;
    m_arranged = true;
    m_arrangement = next;

    auto *bodyLayout = static_cast<QHBoxLayout *>(m_body->layout());
    auto *columnLayout = static_cast<QVBoxLayout *>(m_column->layout());
    // Only the layout items are deleted, not their widgets. takeWidget and the null parent free
    // the panel from whichever container held it.
    while (bodyLayout->count() > 0)
        delete bodyLayout->takeAt(0);
    while (columnLayout->count() > 0)
        delete columnLayout->takeAt(0);
    m_panelScroll->takeWidget();
    // Reparenting hides a widget, so the card and the panel are shown again at the end.
    m_panel->setParent(nullptr);

    switch (next) {
    case Arrangement::beside:
        m_boardCard->setParent(m_body);
        m_boardCard->setMinimumHeight(0);
        m_boardCard->setMaximumHeight(QWIDGETSIZE_MAX);
        m_panelScroll->setWidget(m_panel);
        // First in a right-to-left row: the panel stands at the right.
        bodyLayout->addWidget(m_panelScroll);
        bodyLayout->addWidget(m_boardCard, 1);
        m_panelScroll->show();
        m_columnScroll->hide();
        break;
    case Arrangement::stacked:
        m_boardCard->setParent(m_column);
        // When stacked, the card gets a fixed height so the column scrolls from it down to the
        // panel; the other cases undo this limit.
        m_boardCard->setFixedHeight(stackedBoardHeight);
        m_panel->setParent(m_column);
        columnLayout->addWidget(m_boardCard);
        columnLayout->addWidget(m_panel);
        bodyLayout->addWidget(m_columnScroll, 1);
        m_panelScroll->hide();
        m_columnScroll->show();
        break;
    case Arrangement::boardOnly:
        m_boardCard->setParent(m_body);
        m_boardCard->setMinimumHeight(0);
        m_boardCard->setMaximumHeight(QWIDGETSIZE_MAX);
        // The panel stays as a hidden child of the body, so it is never left without a parent.
        m_panel->setParent(m_body);
        m_panel->hide();
        bodyLayout->addWidget(m_boardCard, 1);
        m_panelScroll->hide();
        m_columnScroll->hide();
        break;
    }
    m_boardCard->show();
    if (next != Arrangement::boardOnly)
        m_panel->show();
    // Reparenting can put the board card above an existing overlay, so the overlays are raised
    // again.
    raiseOverlays();
}

void HoneycombBoardPage::openNextRound(HoneycombRoundInputs next)
{
    Navigator *navigator = Navigator::of(this);
    // The request is ignored without a navigator or a factory, or when the factory returns no
    // page.
    if (!navigator || !m_openRound)
        return;
    QWidget *portal = m_openRound(std::move(next));
    if (!portal)
        return;
    // The task is detached on the navigator rather than on this page, which the replacement may
    // remove.
    detach(navigator, navigator->pushReplacement(portal));
}

void HoneycombBoardPage::closeScreen()
{
    // The screen is closed only while this page is on top, so a late request cannot pop a
    // different page.
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop();
}

void HoneycombBoardPage::leave()
{
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        detach(navigator, navigator->maybePop());
}

void HoneycombBoardPage::showMessage(const QString &text)
{
    AppMessageBar::of(this)->showInfo(text);
}

void HoneycombBoardPage::followTheme()
{
    const AppThemeController &theme = m_services.themeController;
    // Only the projector sync is told of the theme here.
    m_sync->setTheme(theme.effectiveThemeKey(), theme.effectiveColor());
}
