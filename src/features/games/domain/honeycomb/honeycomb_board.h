#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Collections in these records are implicitly shared Qt containers, handed over by value and never changed in
// place: a view that keeps the last one it drew can tell "unchanged" cheaply (isSharedWith, or == which returns
// at once for shared data).

// Cells are numbered row by row from the top left: index = row × size + column. Odd columns sit half a cell lower.
struct HoneycombBoardCell {
    int index = 0;
    int row = 0;
    int column = 0;
    QString label;                      // one letter, or a decimal number on a number cell
    bool isNumberCell = false;
    // The letter a question on this cell must start with: the label on a letter cell; the letter behind the
    // number on a number cell of a letter board (none when that board had no letters); none on a numbers board.
    std::optional<QString> hiddenLetter;
    bool isGolden = false;

    friend bool operator==(const HoneycombBoardCell &, const HoneycombBoardCell &) = default;
};

struct HoneycombBoardDefinition {
    int size = 0;
    QList<HoneycombBoardCell> cells;    // size² cells, the one at position i has index i
    // Letters of the board's alphabet shown on no letter cell, ready to be swapped onto one: searched from the
    // front, added at the end.
    QStringList reserveLetters;

    // A cell whose index lies outside the board leaves it as it is.
    HoneycombBoardDefinition replaceCell(const HoneycombBoardCell &cell) const;
    HoneycombBoardDefinition withReserveLetters(QStringList letters) const;

    friend bool operator==(const HoneycombBoardDefinition &, const HoneycombBoardDefinition &) = default;
};

// A completed chain, from a cell on the starting side (column 0 or row 0) to one on the far side; consecutive
// cells are neighbours.
struct HoneycombWinningPath {
    HoneycombConnectionAxis axis = HoneycombConnectionAxis::horizontal;
    QList<int> cellIndexes;

    friend bool operator==(const HoneycombWinningPath &, const HoneycombWinningPath &) = default;
};

// Claimed cells; a cell without an entry is free.
using HoneycombOwnerMap = QMap<int, HoneycombCellOwner>;
