#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"

#include <QColor>

#include <optional>

struct AppThemeTokens;

// The five colours of one cell: a three-stop gradient, the edge and the inner highlight.
struct HoneycombCellPalette {
    QColor gradientStart;
    QColor gradientMiddle;
    QColor gradientEnd;
    QColor edge;
    QColor innerHighlight;

    // First match wins: disabled, shown golden, the owner's colours, unclaimed.
    static HoneycombCellPalette forCell(bool disabled, bool shownGolden, std::optional<HoneycombCellOwner> owner,
                                        const AppThemeTokens &tokens);

    friend bool operator==(const HoneycombCellPalette &, const HoneycombCellPalette &) = default;
};
