#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"

#include <QString>

// What the victory card says about a completed path, the round and the match.
struct HoneycombVictoryTexts {
    bool matchClinched = false;
    QString headline;
    QString winnerTitle;
    QString axisTitle;
    QString roundProgress;
    QString score;                      // empty for the single player
    QString pathLabel;                  // for assistive technology
    QString continueLabel;
    bool isFinal = false;               // the button ends the game rather than opening the next round

    static HoneycombVictoryTexts of(HoneycombCellOwner winner, const HoneycombWinningPath &path, int roundNumber,
                                    int rounds, int teamOneRoundWins, int teamTwoRoundWins);

    friend bool operator==(const HoneycombVictoryTexts &, const HoneycombVictoryTexts &) = default;
};
