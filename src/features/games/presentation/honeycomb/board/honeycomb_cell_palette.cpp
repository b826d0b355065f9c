/*
 * Picks the five colours of a cell from its state. Disabled, shown-golden, the two teams and
 * unclaimed cells use fixed RGB values. Only a cell owned by the individual player takes the
 * theme's primary tokens, so only that case changes with the theme.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_cell_palette.h"

#include "theme/app_theme_tokens.h"

namespace {

HoneycombCellPalette fixed(QRgb start, QRgb middle, QRgb end, QRgb edge, QRgb inner)
{
    return {QColor::fromRgb(start), QColor::fromRgb(middle), QColor::fromRgb(end), QColor::fromRgb(edge),
            QColor::fromRgb(inner)};
}

} // namespace

HoneycombCellPalette HoneycombCellPalette::forCell(bool disabled, bool shownGolden,
                                                   std::optional<HoneycombCellOwner> owner,
                                                   const AppThemeTokens &tokens)
{
    if (disabled)
        return fixed(0x292929, 0x151515, 0x050505, 0x050505, 0x5A5A5A);
    if (shownGolden)
        return fixed(0xFFDC5B, 0xD99B08, 0xA96500, 0x764500, 0xFFF0A6);
    // An owner is checked only after the disabled and golden cases, so a disabled or golden-shown
    // cell keeps those colours even when it is owned.
    if (owner) {
        switch (*owner) {
        case HoneycombCellOwner::teamOne:
            return fixed(0xFF5A55, 0xFF1816, 0xC50E10, 0xA70B0D, 0xFFA09D);
        case HoneycombCellOwner::teamTwo:
            return fixed(0x54EA55, 0x04CE06, 0x078F12, 0x056C0C, 0xA4F7A4);
        case HoneycombCellOwner::individual:
            // The edge reuses the dark token, so here the edge matches the gradient end.
            return {tokens.primarySoft, tokens.primary, tokens.primaryDark, tokens.primaryDark, QColor(Qt::white)};
        }
    }
    return fixed(0xF1DF82, 0xE2CD67, 0xC4AD48, 0x9C8A38, 0xFFF3AA);
}
