#pragma once

#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/presentation/honeycomb/honeycomb_round_portal_factory.h"
#include "features/games/presentation/shared/game_pages_services.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppPageShell;
class GameRandom;
class HoneycombBoardView;
class HoneycombGameController;
class HoneycombGameHud;
class HoneycombGoldenRewardOverlay;
class HoneycombIndividualResultOverlay;
class HoneycombProjectorSync;
class HoneycombQuestionUsageRepository;
class HoneycombRoundPanel;
class HoneycombTurnLotteryOverlay;
class HoneycombVictoryOverlay;
class QScrollArea;

// The screen of one round: the board with its header beside (or above) the side panel, the round's modal cards over
// them (under the page's title bar, whose back button stays in reach, as Escape does), and the projector window kept
// in step. The round's rules live in its controller; this shows its state and hands it the teacher's presses. It sits
// on a navigator: the round's end replaces it with the next round's portal or closes it, back to the game settings.
class HoneycombBoardPage : public QWidget
{
    Q_OBJECT

public:
    // The body of a 900 px window: from there on the panel stands beside the board, so that a pressed cell's
    // question and its judge buttons show together with the board.
    static constexpr int sidePanelMinimumWidth = 860;
    static constexpr int stackedBoardHeight = 650;

    // openRound builds the next round's portal.
    HoneycombBoardPage(GamePagesServices services, HoneycombRoundInputs inputs, HoneycombRoundPortalFactory openRound,
                       QWidget *parent = nullptr);
    ~HoneycombBoardPage() override;

    HoneycombGameController &game() const { return *m_game; }
    HoneycombProjectorSync &projectorSync() const { return *m_sync; }
    HoneycombGameHud *hud() const { return m_hud; }
    HoneycombRoundPanel *sidePanel() const { return m_panel; }
    HoneycombBoardView *boardView() const { return m_board; }
    AppPageShell *pageShell() const { return m_shell; }
    // The side panel stands beside the board (wide), under it in one scrolling column, or not at all (expanded).
    enum class Arrangement { beside, stacked, boardOnly };
    Arrangement arrangement() const { return m_arrangement; }
    HoneycombTurnLotteryOverlay *lotteryOverlay() const;
    HoneycombGoldenRewardOverlay *goldenRewardOverlay() const;
    HoneycombIndividualResultOverlay *individualResultOverlay() const;
    HoneycombVictoryOverlay *victoryOverlay() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void refreshOverlays();
    void raiseOverlays();
    void arrange();
    // Stacked: scrolls the panel into view while a question is open, the board back once it closes.
    void followQuestion(bool questionOpen);
    void openNextRound(HoneycombRoundInputs next);
    void closeScreen();
    void leave();
    // Asked by the navigator before the page leaves: mid-question or mid-match, the teacher confirms.
    QCoro::Task<bool> mayLeave();
    void showMessage(const QString &text);
    void followTheme();

    GamePagesServices m_services;
    HoneycombRoundPortalFactory m_openRound;
    std::unique_ptr<HoneycombQuestionUsageRepository> m_usageLog;
    std::unique_ptr<GameRandom> m_random;
    // Owned here rather than by Qt, so the sync goes before the controller it reads.
    std::unique_ptr<HoneycombGameController> m_game;
    std::unique_ptr<HoneycombProjectorSync> m_sync;
    AppPageShell *m_shell;
    QWidget *m_body;
    QWidget *m_boardCard;
    HoneycombGameHud *m_hud;
    HoneycombBoardView *m_board;
    HoneycombRoundPanel *m_panel;
    QScrollArea *m_panelScroll;
    QScrollArea *m_columnScroll;
    QWidget *m_column;
    Arrangement m_arrangement = Arrangement::boardOnly;
    bool m_arranged = false;
    bool m_shownOnce = false;
    bool m_questionOpen = false;
    bool m_askingToLeave = false;
    QPointer<HoneycombTurnLotteryOverlay> m_lottery;
    QPointer<HoneycombGoldenRewardOverlay> m_golden;
    QPointer<HoneycombIndividualResultOverlay> m_individualResult;
    QPointer<HoneycombVictoryOverlay> m_victory;
};
