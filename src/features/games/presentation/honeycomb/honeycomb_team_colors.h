#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"

#include <QColor>

namespace HoneycombTeamColors {

inline const QColor red = QColor(0xE6, 0x2B, 0x2B);
inline const QColor green = QColor(0x16, 0xA3, 0x4A);

// Red for team one, green for any other team.
inline QColor of(HoneycombCellOwner team)
{
    return team == HoneycombCellOwner::teamOne ? red : green;
}

} // namespace HoneycombTeamColors
