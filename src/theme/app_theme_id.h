#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

// The built-in themes, in catalog order; each value's name is its theme key.
enum class AppThemeId { purple, blue, green, orange };

struct AppThemePreset {
    AppThemeId id = AppThemeId::purple;
    QColor color;
};

// purple stands in wherever a theme key or id cannot be resolved.
inline constexpr AppThemeId fallbackAppThemeId = AppThemeId::purple;

const std::array<AppThemePreset, 4> &appThemePresets();
const AppThemePreset &appThemePreset(AppThemeId id);

QString appThemeKey(AppThemeId id);

// Trimmed and lower-cased, then matched against the values' names; nothing for an empty or unknown key.
std::optional<AppThemeId> appThemeIdFromKey(QStringView key);
