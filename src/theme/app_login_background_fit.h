#pragma once

#include <QString>

#include <optional>

// How the login background image fills the sign-in screen; stored by its name.
// fill stretches without keeping proportions, cover keeps them and crops the overflow, contain keeps them and fits
// the whole image inside.
enum class AppLoginBackgroundFit { fill, cover, contain };

QString appLoginBackgroundFitName(AppLoginBackgroundFit fit);

// fill for nothing and for any unknown name; the name is trimmed and lower-cased first.
AppLoginBackgroundFit appLoginBackgroundFitFromStorage(const std::optional<QString> &stored);
