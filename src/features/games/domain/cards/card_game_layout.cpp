/*
 * Maps an available width to column counts and per-item widths for the card games' grids. Both
 * width helpers split what is left after the gaps equally among the columns.
 */
#include "features/games/domain/cards/card_game_layout.h"

#include <algorithm>

namespace CardGameLayout {

int gridColumns(double width)
{
    if (width >= 1320)
        return 6;
    if (width >= 1000)
        return 5;
    if (width >= 760)
        return 4;
    if (width >= 520)
        return 3;
    return 2;
}

double cardWidth(double width, int columns)
{
    // Clamped to at least 1, so a zero or negative count never divides by zero.
    columns = std::max(1, columns);
    // For example, width 1000 with 5 columns gives (1000 − 4·12) / 5 = 190.4. A width too narrow
    // for the gaps gives 0.
    return std::max(0.0, (width - (columns - 1) * cardGap) / columns);
}

int optionColumns(const OptionGrid &grid, double width, int optionCount)
{
    // Both conditions must hold; three options on a wide row still take one column.
    return width >= grid.twoColumnsFrom && optionCount >= 4 ? 2 : 1;
}

double optionWidth(const OptionGrid &grid, double width, int columns)
{
    columns = std::max(1, columns);
    return std::max(0.0, (width - (columns - 1) * grid.gap) / columns);
}

} // namespace CardGameLayout
