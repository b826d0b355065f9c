/*
 * Builds the sixteen theme tokens from one primary colour. The primary is made opaque. A darker
 * shade scales its channels by 0.7, and two light tints lay it over white at 11% and 5.5% opacity.
 * The other twelve tokens are fixed colours. forSeed reaches forPrimary through the scheme's light
 * primary, fromPalette through the primary read from the palette, and interpolateThemeTokens
 * blends two token sets field by field.
 */
#include "theme/app_theme_tokens.h"

#include "theme/scheme/tonal_spot_scheme.h"
#include "theme/theme_palette.h"

#include <QPalette>

#include <algorithm>

namespace {

// Channels stay in floating point (QColor keeps 16 bits); they are rounded to 8 bits only when drawn or written.
QColor scaledTowardBlack(const QColor &color, double factor)
{
    // Converting to RGB first makes the F accessors read RGB channels whatever spec the colour was
    // given in. The result carries fromRgbF's default alpha, so it is opaque: a red of 0.5 at
    // factor 0.7 becomes 0.35.
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(static_cast<float>(rgb.redF() * factor), static_cast<float>(rgb.greenF() * factor),
                            static_cast<float>(rgb.blueF() * factor));
}

// The colour at this opacity laid over opaque white.
QColor overWhite(const QColor &color, double opacity)
{
    const QColor rgb = color.toRgb();
    // Each channel moves toward 1 as opacity falls: at opacity 0.11 a channel of 0 becomes 0.89,
    // and a channel of 1 stays 1.
    const auto channel = [opacity](float value) { return static_cast<float>(opacity * value + (1.0 - opacity)); };
    return QColor::fromRgbF(channel(rgb.redF()), channel(rgb.greenF()), channel(rgb.blueF()));
}

QColor interpolated(const QColor &from, const QColor &to, double t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // Linear per channel: x 0.2, y 0.6 and t 0.5 give 0.4. Alpha is mixed too, which matters for
    // the translucent shadow token.
    const auto mix = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

} // namespace

AppThemeTokens AppThemeTokens::forSeed(const QColor &seed)
{
    return forPrimary(TonalSpotScheme::lightPrimary(seed));
}

AppThemeTokens AppThemeTokens::forPrimary(const QColor &primary)
{
    // Forcing alpha to 1 keeps the primary token opaque even when the given colour is translucent.
    const QColor opaquePrimary = [&] {
        QColor rgb = primary.toRgb();
        rgb.setAlphaF(1.0f);
        return rgb;
    }();
    return AppThemeTokens{
        .primary = opaquePrimary,
        .primaryDark = scaledTowardBlack(opaquePrimary, 0.7),
        .primarySoft = overWhite(opaquePrimary, 0.11),
        .primarySubtle = overWhite(opaquePrimary, 0.055),
        .background = QColor(0xF6, 0xF7, 0xFB),
        .surface = QColor(0xFF, 0xFF, 0xFF),
        .surfaceAlt = QColor(0xFA, 0xFB, 0xFD),
        .border = QColor(0xE3, 0xE6, 0xEF),
        .divider = QColor(0xEA, 0xEC, 0xF2),
        .textPrimary = QColor(0x1B, 0x1D, 0x29),
        .textSecondary = QColor(0x69, 0x73, 0x86),
        .textMuted = QColor(0x92, 0x9A, 0xAC),
        .success = QColor(0x2F, 0x9E, 0x68),
        .danger = QColor(0xC6, 0x28, 0x28),
        .warning = QColor(0xF5, 0x9E, 0x0B),
        .shadow = QColor(0x0F, 0x17, 0x2A, 0x14),
    };
}

AppThemeTokens AppThemeTokens::fromPalette(const QPalette &palette)
{
    return forPrimary(themePrimaryOf(palette));
}

AppThemeTokens interpolateThemeTokens(const AppThemeTokens &from, const AppThemeTokens &to, double t)
{
    // A t below 0 yields from exactly, and a t above 1 yields to exactly.
    t = std::clamp(t, 0.0, 1.0);
    return AppThemeTokens{
        .primary = interpolated(from.primary, to.primary, t),
        .primaryDark = interpolated(from.primaryDark, to.primaryDark, t),
        .primarySoft = interpolated(from.primarySoft, to.primarySoft, t),
        .primarySubtle = interpolated(from.primarySubtle, to.primarySubtle, t),
        .background = interpolated(from.background, to.background, t),
        .surface = interpolated(from.surface, to.surface, t),
        .surfaceAlt = interpolated(from.surfaceAlt, to.surfaceAlt, t),
        .border = interpolated(from.border, to.border, t),
        .divider = interpolated(from.divider, to.divider, t),
        .textPrimary = interpolated(from.textPrimary, to.textPrimary, t),
        .textSecondary = interpolated(from.textSecondary, to.textSecondary, t),
        .textMuted = interpolated(from.textMuted, to.textMuted, t),
        .success = interpolated(from.success, to.success, t),
        .danger = interpolated(from.danger, to.danger, t),
        .warning = interpolated(from.warning, to.warning, t),
        .shadow = interpolated(from.shadow, to.shadow, t),
    };
}
