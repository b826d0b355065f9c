#pragma once

#include <QColor>

struct AppThemeTokens;
class QPalette;

// The one place where theme colours become palette roles: widgets take their colours from the palette, and a
// stylesheet, where one is used, refers to palette roles rather than carrying a colour. The primary travels in
// Highlight (in every colour group), from which AppThemeTokens::fromPalette rebuilds the other fifteen colours.
void applyThemeTokensToPalette(const AppThemeTokens &tokens, QPalette &palette);

QColor themePrimaryOf(const QPalette &palette);
