#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"

#include <QList>

#include <optional>

namespace HoneycombBoardRules {

// The in-bounds neighbours of a cell on a size × size board, in a fixed order: above and below in its own column,
// then the two touching cells in the left column, then in the right one. Empty for an index off the board.
QList<int> neighbors(int cellIndex, int size);

// A chain of the owner's cells from the starting side of the axis (column 0 for horizontal, row 0 for vertical) to
// the far side, in that order, or none. The search is depth-first from the last starting cell, so the chain is the
// one that order finds, not necessarily the shortest. Owner entries off the board are ignored.
std::optional<QList<int>> winningPath(HoneycombConnectionAxis axis, HoneycombCellOwner owner,
                                      const HoneycombOwnerMap &owners, int size);

// Horizontal first, then vertical: either axis wins for every owner.
std::optional<HoneycombWinningPath> winningPathAnyDirection(HoneycombCellOwner owner, const HoneycombOwnerMap &owners,
                                                            int size);

} // namespace HoneycombBoardRules

namespace HoneycombMatchRules {

// A team has won more than half of the match's rounds: 1 of 1, 2 of 3, 3 of 5.
bool isClinched(int teamOneRoundWins, int teamTwoRoundWins, int rounds);

} // namespace HoneycombMatchRules
