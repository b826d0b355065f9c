/*
 * Normalises stored theme keys and the administrators' settings, then decides which theme is in
 * force. Keys are trimmed and lower-cased, and catalog lookups accept only active entries.
 * resolveEffectiveTheme checks, in order, an active occasion, the candidate's catalog theme and
 * the administrators' default. A caller first picks a candidate with themeCandidate, then resolves
 * it against the catalog and the normalised settings.
 */
#include "theme/theme_resolution.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double minimumOverlayOpacity = 0.2;
constexpr double maximumOverlayOpacity = 0.82;
constexpr double defaultOverlayOpacity = 0.58;

// Shared by keys, markers and login-background texts: whitespace-only text counts as absent, the
// same as nothing.
std::optional<QString> trimmedOrNothing(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QColor opaqueRgb(const QColor &color)
{
    QColor rgb = color.toRgb();
    // Keeps the RGB values and forces full alpha, so a half-transparent input colour is stored as
    // the same colour fully opaque.
    rgb.setAlphaF(1.0f);
    return rgb;
}

} // namespace

std::optional<QString> themeKeyFromStorage(const std::optional<QString> &text)
{
    const std::optional<QString> trimmed = trimmedOrNothing(text);
    if (!trimmed)
        return std::nullopt;
    // Lower-casing makes " Blue " and "blue" the same key for catalog lookups.
    return trimmed->toLower();
}

std::optional<QString> normalizedThemeMarker(const std::optional<QString> &text)
{
    return trimmedOrNothing(text);
}

std::optional<AppThemeCatalogItem> activeCatalogTheme(const ThemeCatalogTable &catalog,
                                                      const std::optional<QString> &key)
{
    const std::optional<QString> normalized = themeKeyFromStorage(key);
    if (!normalized)
        return std::nullopt;
    const auto entry = catalog.constFind(*normalized);
    // An entry that exists but is inactive counts as missing, exactly like an unknown key.
    if (entry == catalog.cend() || !entry->isActive)
        return std::nullopt;
    return *entry;
}

std::optional<QString> lastKnownUserThemeKey(const std::optional<QString> &lastThemeKey,
                                             const std::optional<QString> &lastUserThemeKey)
{
    const std::optional<QString> userKey = themeKeyFromStorage(lastUserThemeKey);
    // A stored but blank user key falls through to the last effective key.
    return userKey ? userKey : themeKeyFromStorage(lastThemeKey);
}

AdminThemeSettings normalizedAdminThemeSettings(const AdminThemeSettingsInput &input)
{
    AdminThemeSettings settings;
    settings.defaultThemeKey = themeKeyFromStorage(input.defaultThemeKey).value_or(u"purple"_s);
    settings.defaultColor = opaqueRgb(input.defaultColor);
    // The occasion key falls back to the already normalised default, so when neither key is stored
    // both are "purple".
    settings.occasionThemeKey = themeKeyFromStorage(input.occasionThemeKey).value_or(settings.defaultThemeKey);
    settings.occasionColor = opaqueRgb(input.occasionColor);
    settings.occasionActive = input.occasionActive;
    // Marker and name are read only while the occasion is active and otherwise keep their empty
    // defaults. Two inactive settings therefore compare equal whatever leftovers the input
    // carries.
    if (input.occasionActive) {
        settings.occasionMarker = normalizedThemeMarker(input.occasionMarker);
        settings.occasionName = input.occasionName.trimmed();
    }
    settings.loginBackgroundUrl = trimmedOrNothing(input.loginBackgroundUrl);
    settings.loginBackgroundFilePath = trimmedOrNothing(input.loginBackgroundFilePath);
    // A value that is no number at all would make the dimming layer undrawable and every comparison unequal.
    settings.loginOverlayOpacity = std::isfinite(input.overlayOpacity)
        ? std::clamp(input.overlayOpacity, minimumOverlayOpacity, maximumOverlayOpacity)
        : defaultOverlayOpacity;
    settings.loginBackgroundFit = input.loginBackgroundFit;
    return settings;
}

ThemeChoice themeCandidate(bool userSignedIn, const ThemeChoice &userChoice, const ThemeChoice &lastKnownChoice)
{
    return userSignedIn ? userChoice : lastKnownChoice;
}

EffectiveTheme resolveEffectiveTheme(const ThemeChoice &candidate, const ThemeCatalogTable &catalog,
                                     const AdminThemeSettings &settings)
{
    const std::optional<AppThemeCatalogItem> candidateTheme = activeCatalogTheme(catalog, candidate.themeKey);
    // Overriding needs all four conditions: an active occasion, an active catalog theme, a set
    // marker, and a candidate marker equal to it. A candidate with no marker never matches,
    // because the settings' marker is set here.
    const bool candidateOverridesOccasion = settings.occasionActive && candidateTheme && settings.occasionMarker
        && candidate.occasionMarker == settings.occasionMarker;

    // For example, with an occasion active under marker "m1", an active "green" chosen under "m1"
    // skips this line and wins. The same "green" chosen under another marker gets the occasion's
    // theme.
    if (settings.occasionActive && !candidateOverridesOccasion)
        return {settings.occasionThemeKey, settings.occasionColor};
    // No occasion is in force and the candidate is absent, unknown or inactive, so the
    // administrators' default applies.
    if (!candidateTheme)
        return {settings.defaultThemeKey, settings.defaultColor};
    return {candidateTheme->themeKey, candidateTheme->color()};
}

bool hasOccasionOverride(const ThemeChoice &candidate, const AdminThemeSettings &settings)
{
    // Only checks that a key is present. A candidate whose theme was later deactivated still gives
    // true here, while resolveEffectiveTheme returns the occasion theme for it.
    return settings.occasionActive && candidate.themeKey && settings.occasionMarker
        && candidate.occasionMarker == settings.occasionMarker;
}
