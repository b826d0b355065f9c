#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"

#include <QSet>

#include <optional>

// Everything the board view draws, set by its owner. Collections are replaced, never changed in place: the view
// tells an unchanged input from a new one cheaply, because shared data compares equal at once. Indexes that name no
// cell of the board are ignored wherever they appear, since the projector feeds these from outside data.
struct HoneycombBoardInputs {
    HoneycombBoardDefinition board;
    std::optional<int> selectedCellIndex;
    HoneycombOwnerMap owners;
    QSet<int> highlightedPath;
    QSet<int> revealedGoldenCellIndexes;
    QSet<int> revealedNumberCellIndexes;
    QSet<int> disabledCellIndexes;
    QSet<int> shieldedCellIndexes;
    QSet<int> goldenTargetCellIndexes;
    std::optional<int> shieldPulseCellIndex;
    std::optional<int> shieldBreakCellIndex;
    std::optional<int> goldenTransitCellIndex;

    // The number of cells drawn: the board's cells that have a place on its size × size grid.
    int cellCount() const;
    // The index when it names a drawn cell, else none.
    std::optional<int> onBoard(std::optional<int> index) const;

    friend bool operator==(const HoneycombBoardInputs &, const HoneycombBoardInputs &) = default;
};
