#pragma once

#include <functional>

class QWidget;
struct AppThemeTokens;

// Gives a view's theme-coloured parts the theme's colours now and again after every theme change, for as long as
// owner lives: a theme change reaches each widget as a palette change, but a colour a widget was given at
// construction (a label's own colour, a note's tint, an icon drawn in the primary) stays as it was without this.
// The tokens are owner's; apply may colour any of owner's descendants.
void followTheme(QWidget *owner, std::function<void(const AppThemeTokens &)> apply);
