/*
 * Holds the four built-in themes' preset colours and keys, both tables indexed by the enum's
 * value, and resolves a free-form key back to its id.
 */
#include "theme/app_theme_id.h"

namespace {

constexpr std::pair<QStringView, AppThemeId> themeKeys[] = {
    {u"purple", AppThemeId::purple},
    {u"blue", AppThemeId::blue},
    {u"green", AppThemeId::green},
    {u"orange", AppThemeId::orange},
};

} // namespace

const std::array<AppThemePreset, 4> &appThemePresets()
{
    // Built on first use; its order must match the enum's, since appThemePreset indexes it by the
    // value.
    static const std::array<AppThemePreset, 4> presets{{
        {AppThemeId::purple, QColor(0x5B, 0x3F, 0xD6)},
        {AppThemeId::blue, QColor(0x25, 0x63, 0xEB)},
        {AppThemeId::green, QColor(0x0B, 0x7A, 0x55)},
        {AppThemeId::orange, QColor(0xE5, 0x6B, 0x2F)},
    }};
    return presets;
}

const AppThemePreset &appThemePreset(AppThemeId id)
{
    return appThemePresets()[static_cast<std::size_t>(id)];
}

QString appThemeKey(AppThemeId id)
{
    return themeKeys[static_cast<std::size_t>(id)].first.toString();
}

std::optional<AppThemeId> appThemeIdFromKey(QStringView key)
{
    // "  Blue " becomes "blue" and resolves to blue; a key that is empty after trimming returns
    // nothing before the table is searched.
    const QString normalized = key.trimmed().toString().toLower();
    if (normalized.isEmpty())
        return std::nullopt;
    for (const auto &[name, id] : themeKeys) {
        if (normalized == name)
            return id;
    }
    return std::nullopt;
}
