/*
 * Builds a round's random board in a fixed order of draws: golden cells first, then, on a letter
 * board, a shuffle of the letter pool, one pick per number cell and a final shuffle of the cell
 * contents. A numbers board takes no draws after the golden cells and numbers its cells in reading
 * order. On a letter board the shuffled pool is split: its first letters go on letter cells, the
 * rest become the reserve, and every number cell hides a letter picked from the whole pool.
 */
#include "features/games/domain/honeycomb/honeycomb_board_factory.h"

#include "features/games/domain/honeycomb/honeycomb_alphabets.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/shared/game_random.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// What one cell shows, before the cells are placed.
struct LabelSeed {
    QString label;
    bool isNumberCell = false;
    std::optional<QString> hiddenLetter;
};

// Shuffles every index and marks the first ones golden, so the golden cells are distinct; the
// shuffle, and its draws, happen only when golden cells are wanted.
std::vector<bool> goldenPositions(const HoneycombGameSettings &settings, int cellCount, GameRandom &random)
{
    std::vector<bool> golden(cellCount, false);
    // Individual mode never has golden cells, whatever count was stored.
    if (settings.playMode == HoneycombPlayMode::individual || settings.goldenCellCount <= 0)
        return golden;
    QList<int> positions(cellCount);
    for (int i = 0; i < cellCount; ++i)
        positions[i] = i;
    shuffleWith(positions, random);
    const int count = std::min(settings.goldenCellCount, cellCount);
    for (int i = 0; i < count; ++i)
        golden[positions[i]] = true;
    return golden;
}

// Keeps the alphabet's order; letters outside the alphabet are ignored, and an empty list, unlike
// none, leaves no letters at all.
QStringList letterPool(const QStringList &alphabet, const std::optional<QStringList> &availableLetters)
{
    if (!availableLetters)
        return alphabet;
    const QSet<QString> available(availableLetters->cbegin(), availableLetters->cend());
    QStringList pool;
    for (const QString &letter : alphabet) {
        if (available.contains(letter))
            pool.append(letter);
    }
    return pool;
}

HoneycombBoardCell cellAt(int index, int size, bool golden)
{
    HoneycombBoardCell cell;
    cell.index = index;
    cell.row = index / size;
    cell.column = index % size;
    cell.isGolden = golden;
    return cell;
}

} // namespace

namespace HoneycombBoardFactory {

HoneycombBoardDefinition create(const HoneycombGameSettings &settings, const std::optional<QStringList> &availableLetters,
                                GameRandom &random)
{
    // A negative size makes an empty board.
    const int size = std::max(settings.boardSize, 0);
    const int cellCount = size * size;
    const std::vector<bool> golden = goldenPositions(settings, cellCount, random);

    HoneycombBoardDefinition board;
    board.size = size;
    board.cells.reserve(cellCount);

    if (settings.boardType == HoneycombBoardType::numbers) {
        // Numbers run in reading order; nothing more is drawn.
        for (int i = 0; i < cellCount; ++i) {
            HoneycombBoardCell cell = cellAt(i, size, golden[i]);
            cell.label = QString::number(i + 1);
            cell.isNumberCell = true;
            board.cells.append(std::move(cell));
        }
        return board;
    }

    QStringList pool = letterPool(HoneycombAlphabets::forBoardType(settings.boardType), availableLetters);
    shuffleWith(pool, random);
    const int poolSize = int(pool.size());
    // At least one letter stays out of sight, so a cell whose letter runs out of questions can swap to it.
    const int visible = std::clamp(std::min(poolSize >= 2 ? poolSize - 1 : 0, settings.visibleLetterCount()), 0,
                                   cellCount);

    QList<LabelSeed> seeds;
    seeds.reserve(cellCount);
    for (int i = 0; i < visible; ++i)
        seeds.append(LabelSeed{pool[i], false, pool[i]});
    // A number may hide any letter of the pool, shown or in reserve, and two numbers the same one.
    for (int number = 1; number <= cellCount - visible; ++number) {
        std::optional<QString> hidden;
        if (poolSize > 0)
            hidden = pool[random.below(poolSize)];
        seeds.append(LabelSeed{QString::number(number), true, std::move(hidden)});
    }
    // Scatters the letter cells among the numbers, so on a letter board the numbers are not in
    // reading order.
    shuffleWith(seeds, random);

    for (int i = 0; i < cellCount; ++i) {
        HoneycombBoardCell cell = cellAt(i, size, golden[i]);
        cell.label = seeds[i].label;
        cell.isNumberCell = seeds[i].isNumberCell;
        cell.hiddenLetter = seeds[i].hiddenLetter;
        board.cells.append(std::move(cell));
    }
    // The unshown letters, in shuffled order.
    board.reserveLetters = pool.mid(visible);
    return board;
}

HoneycombBoardDefinition create(const HoneycombGameSettings &settings, const std::optional<QStringList> &availableLetters)
{
    SeededGameRandom random(SeededGameRandom::clockSeed());
    return create(settings, availableLetters, random);
}

} // namespace HoneycombBoardFactory
