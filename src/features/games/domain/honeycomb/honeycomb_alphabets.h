#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"

#include <QStringList>

// The letters of the letter boards, in their fixed order (teh marbuta, the hamza forms and alef maqsura are not
// among them).
namespace HoneycombAlphabets {

const QStringList &arabic();    // 28 letters, alef to yeh
const QStringList &english();   // 26 letters, "A" to "Z"
const QStringList &mixed();     // the Arabic letters, then the English ones

// The alphabet a board of this type draws its letters from; empty for a numbers board.
const QStringList &forBoardType(HoneycombBoardType type);

} // namespace HoneycombAlphabets
