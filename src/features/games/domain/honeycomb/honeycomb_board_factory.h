#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"

#include <QStringList>

#include <optional>

class GameRandom;
struct HoneycombGameSettings;

namespace HoneycombBoardFactory {

// The random board of one round: which cells show letters and which numbers, the letter behind each number, the
// reserve letters and the golden cells. On a letter board only the alphabet's letters found in availableLetters
// are used (none: the whole alphabet). Every draw comes from random, in a fixed order, so one seed gives one
// board. Always a complete board of size² cells.
HoneycombBoardDefinition create(const HoneycombGameSettings &settings, const std::optional<QStringList> &availableLetters,
                                GameRandom &random);

// As above, with a generator seeded from the clock.
HoneycombBoardDefinition create(const HoneycombGameSettings &settings, const std::optional<QStringList> &availableLetters);

} // namespace HoneycombBoardFactory
