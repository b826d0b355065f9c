/*
 * Answers questions about the hex grid: which cells touch, whether an owner's cells join two
 * opposite sides, and whether a match is decided. neighborsInto does the grid arithmetic into a
 * fixed array, so the path search allocates nothing per cell; neighbors copies its result into a
 * list. winningPathAnyDirection calls winningPath once per axis.
 */
#include "features/games/domain/honeycomb/honeycomb_board_rules.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Offset {
    int row;
    int column;
};

// Odd columns sit half a cell lower, so they touch rows r and r+1 of the columns beside them; even columns touch
// rows r−1 and r. The order is part of the rules: the path search visits neighbours in it.
constexpr Offset oddColumnOffsets[] = {{-1, 0}, {1, 0}, {0, -1}, {1, -1}, {0, 1}, {1, 1}};
constexpr Offset evenColumnOffsets[] = {{-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {-1, 1}, {0, 1}};
constexpr int maxNeighbors = 6;

// On a size-5 board, cell 7 (row 1, even column 2) gets 2, 12, 1, 6, 3, 8 in that order, and
// corner cell 0 gets only 5 and 1.
int neighborsInto(int cellIndex, int size, int (&out)[maxNeighbors])
{
    if (size <= 0 || cellIndex < 0 || cellIndex >= size * size)
        return 0;
    const int row = cellIndex / size;
    const int column = cellIndex % size;
    const Offset *offsets = column % 2 == 1 ? oddColumnOffsets : evenColumnOffsets;
    int count = 0;
    for (int i = 0; i < maxNeighbors; ++i) {
        const int r = row + offsets[i].row;
        const int c = column + offsets[i].column;
        if (r < 0 || r >= size || c < 0 || c >= size)
            continue;
        out[count++] = r * size + c;
    }
    return count;
}

} // namespace

namespace HoneycombBoardRules {

QList<int> neighbors(int cellIndex, int size)
{
    int found[maxNeighbors];
    const int count = neighborsInto(cellIndex, size, found);
    return QList<int>(found, found + count);
}

std::optional<QList<int>> winningPath(HoneycombConnectionAxis axis, HoneycombCellOwner owner,
                                      const HoneycombOwnerMap &owners, int size)
{
    if (size <= 0)
        return std::nullopt;
    const int cellCount = size * size;
    // Owned flags are built once, so the search never looks up the map.
    std::vector<char> owned(cellCount, 0);
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.key() >= 0 && it.key() < cellCount && it.value() == owner)
            owned[it.key()] = 1;
    }

    const bool horizontal = axis == HoneycombConnectionAxis::horizontal;
    std::vector<char> visited(cellCount, 0);
    std::vector<int> parent(cellCount, -1);
    std::vector<int> stack;
    stack.reserve(cellCount);
    // All starting cells are pushed at once; since this is a stack, the last one is explored
    // first.
    for (int i = 0; i < size; ++i) {
        const int start = horizontal ? i * size : i;
        if (owned[start]) {
            stack.push_back(start);
            // Marked on push, so each cell enters the stack once and the stack never outgrows
            // cellCount; parent keeps the cell that found it first.
            visited[start] = 1;
        }
    }

    while (!stack.empty()) {
        const int current = stack.back();
        stack.pop_back();
        const bool onFarSide = horizontal ? current % size == size - 1 : current / size == size - 1;
        if (onFarSide) {
            QList<int> chain;
            // Starting cells keep parent −1, which ends the walk back; on a 1 × 1 board the owned
            // cell is both start and far side, giving [0].
            for (int cell = current; cell != -1; cell = parent[cell])
                chain.append(cell);
            std::reverse(chain.begin(), chain.end());
            return chain;
        }
        int next[maxNeighbors];
        const int count = neighborsInto(current, size, next);
        for (int i = 0; i < count; ++i) {
            const int neighbor = next[i];
            if (visited[neighbor] || !owned[neighbor])
                continue;
            visited[neighbor] = 1;
            parent[neighbor] = current;
            stack.push_back(neighbor);
        }
    }
    return std::nullopt;
}

std::optional<HoneycombWinningPath> winningPathAnyDirection(HoneycombCellOwner owner, const HoneycombOwnerMap &owners,
                                                            int size)
{
    for (const HoneycombConnectionAxis axis : {HoneycombConnectionAxis::horizontal, HoneycombConnectionAxis::vertical}) {
        std::optional<QList<int>> chain = winningPath(axis, owner, owners, size);
        if (chain)
            return HoneycombWinningPath{axis, std::move(*chain)};
    }
    return std::nullopt;
}

} // namespace HoneycombBoardRules

namespace HoneycombMatchRules {

bool isClinched(int teamOneRoundWins, int teamTwoRoundWins, int rounds)
{
    // A strict majority: 1 of 1, 2 of 3, 3 of 5, 3 of 4; with 0 rounds one win is enough.
    const int needed = rounds / 2 + 1;
    return teamOneRoundWins >= needed || teamTwoRoundWins >= needed;
}

} // namespace HoneycombMatchRules
