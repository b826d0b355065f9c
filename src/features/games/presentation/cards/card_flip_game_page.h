#pragma once

#include "features/games/presentation/cards/card_flip_game_controller.h"
#include "shared/presentation/widgets/app_page_shell.h"

#include <QList>
#include <QPointer>

class AppPrimaryButton;
class CardColumnsLayout;
class CardGameSummaryBar;
class CardFlipTile;
class CardRevealDialog;
class QLabel;
class TimerClock;

// The flip-grid card game: the summary bar, the batch's numbered cards and, once every card is judged, the card that
// deals the next batch or ends the game. Opening a card shows its CardRevealDialog; the rules are
// CardFlipGameController's.
class CardFlipGamePage : public AppPageShell
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 1180;
    static constexpr int wideContentWidth = 1560;

    CardFlipGamePage(CardGameSettings settings, QList<Question> questions, CardGamePlayDependencies dependencies,
                     QWidget *parent = nullptr);
    ~CardFlipGamePage() override;

    CardFlipGameController &controller() const { return *m_controller; }
    QList<CardFlipTile *> tiles() const { return m_tiles; }
    // The dialog of the card open now, if any.
    CardRevealDialog *revealDialog() const;
    int gridColumns() const;

private:
    QCoro::Task<CardRevealAnswer> reveal(CardRevealRequest request);
    void refresh();
    void rebuildTiles();

    TimerClock &m_clock;
    CardFlipGameController *m_controller;
    QPointer<CardRevealDialog> m_dialog;
    int m_shownBatch = -1;

    // The summary bar's pills, in its order.
    enum SummaryPill { batchPill, cardsPill, timePill, judgedPill };
    CardGameSummaryBar *m_summary;
    QWidget *m_grid;
    CardColumnsLayout *m_gridLayout;
    QList<CardFlipTile *> m_tiles;
    QWidget *m_batchCard;
    QLabel *m_batchTitle;
    QLabel *m_batchLine;
    AppPrimaryButton *m_moreButton;
};
