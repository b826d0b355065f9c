/*
 * Each helper copies the whole board, changes the copy and returns it, leaving the original
 * untouched for anyone still holding it.
 */
#include "features/games/domain/honeycomb/honeycomb_board.h"

#include <utility>

HoneycombBoardDefinition HoneycombBoardDefinition::replaceCell(const HoneycombBoardCell &cell) const
{
    HoneycombBoardDefinition changed = *this;
    if (cell.index >= 0 && cell.index < changed.cells.size())
        changed.cells[cell.index] = cell;
    return changed;
}

HoneycombBoardDefinition HoneycombBoardDefinition::withReserveLetters(QStringList letters) const
{
    HoneycombBoardDefinition changed = *this;
    changed.reserveLetters = std::move(letters);
    return changed;
}
