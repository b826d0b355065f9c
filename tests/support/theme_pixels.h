#pragma once

#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QImage>
#include <QWidget>

#include <set>

// Whether a view follows a theme change: the view's pixels drawn fully in a theme's own colours (edges blend with
// what is behind them, the insides do not), before and after the change.
namespace ThemePixels {

inline std::set<QRgb> colorsOf(const AppThemeTokens &tokens)
{
    return {tokens.primary.rgb(), tokens.primaryDark.rgb(), tokens.primarySoft.rgb(), tokens.primarySubtle.rgb()};
}

inline int countIn(const QImage &image, const std::set<QRgb> &colors)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qAlpha(pixel) == 255 && colors.contains(pixel) ? 1 : 0;
        }
    }
    return count;
}

inline int countIn(QWidget &view, const AppThemeTokens &tokens)
{
    return countIn(view.grab().toImage().convertToFormat(QImage::Format_ARGB32), colorsOf(tokens));
}

// The theme change as the application makes it: a new palette reaching the view.
inline void changeTheme(QWidget &view, const AppThemeTokens &tokens)
{
    QPalette palette = view.palette();
    applyThemeTokensToPalette(tokens, palette);
    view.setPalette(palette);
}

// A theme whose colours no default theme shares.
inline AppThemeTokens otherTheme()
{
    return AppThemeTokens::forPrimary(QColor(0x00, 0x7A, 0x5E));
}

} // namespace ThemePixels
