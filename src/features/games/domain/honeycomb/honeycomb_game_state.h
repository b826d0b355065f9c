#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"
#include "features/games/domain/honeycomb/honeycomb_question_tools.h"

#include <QSet>
#include <QString>

#include <optional>

// Fastest-answer mode: where the race for the open cell stands.
enum class HoneycombFastestStage { waitingForCell, waitingForBuzz, firstAnswer, secondReady, secondAnswer, goldenTeam };

// A chosen golden reward that waits for the tap on its target cell.
enum class HoneycombGoldenTargetMode { removeOpponent, shieldOwnCell };

// Everything a round's screen shows, held by the game controller alone; the board view, the panels, the overlays
// and the projector read copies of it. Collections are replaced on change, never edited in place.
struct HoneycombGameState {
    HoneycombBoardDefinition board;
    HoneycombOwnerMap cellOwners;
    QSet<int> revealedNumberCellIndexes;    // number cells showing their hidden letter while their question is open
    QSet<int> revealedGoldenCellIndexes;    // golden cells in their reveal
    QSet<int> shieldedCellIndexes;
    QSet<int> disabledCellIndexes;          // closed in black (individual mode)
    QSet<int> highlightedPath;              // lit by the winning-path animation
    std::optional<int> shieldPulseCellIndex;
    std::optional<int> shieldBreakCellIndex;
    std::optional<int> goldenTransitCellIndex;
    std::optional<int> pendingGoldenCellIndex;  // revealed golden cell whose reward is still to be chosen
    bool showGoldenRewardOverlay = false;
    std::optional<HoneycombGoldenTargetMode> goldenTargetMode;
    // Bookkeeping of the no-repeat cycle, shown nowhere: it changes with no signal of its own.
    QSet<QString> usedQuestionIds;
    std::optional<int> selectedCellIndex;       // the cell whose question is open, or the golden cell revealing
    std::optional<HoneycombPreparedQuestion> currentQuestion;
    std::optional<QString> requiredLetter;
    bool showOptions = false;
    bool showAnswer = false;                    // on the teacher's screen only, never on the projector
    bool boardExpanded = false;
    bool showQuestionOnProjector = false;
    // Turns: whose turn it is; fastest: who answers now; individual: always the player.
    std::optional<HoneycombCellOwner> activeTeam;
    std::optional<HoneycombCellOwner> fastestTeam;
    HoneycombFastestStage fastestStage = HoneycombFastestStage::waitingForCell;
    std::optional<HoneycombCellOwner> winner;
    std::optional<HoneycombWinningPath> winningPath;
    bool showRoundResult = false;               // the victory overlay may show
    bool roundClockStarted = false;
    bool roundTimedOut = false;
    int remainingSeconds = 0;
    bool timerRunning = false;
    int teamOneRoundWins = 0;
    int teamTwoRoundWins = 0;

    friend bool operator==(const HoneycombGameState &, const HoneycombGameState &) = default;
};
