/*
 * Bounds the board's cells by its grid and checks indexes against that bound, so that indexes from
 * outside data naming no drawn cell are dropped.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_inputs.h"

#include <algorithm>

int HoneycombBoardInputs::cellCount() const
{
    const qint64 size = std::max(board.size, 0);
    return int(std::min<qint64>(board.cells.size(), size * size));
}

std::optional<int> HoneycombBoardInputs::onBoard(std::optional<int> index) const
{
    if (!index || *index < 0 || *index >= cellCount())
        return std::nullopt;
    return index;
}
