#pragma once

#include "theme/app_login_background_fit.h"
#include "theme/app_theme_catalog_item.h"
#include "theme/theme_catalog_rules.h"

#include <QColor>
#include <QString>

#include <optional>

// The rules that decide which theme is in force; the theme controller holds the state and calls these.

// A theme key as stored or typed: trimmed and lower-cased; nothing when nothing or empty.
std::optional<QString> themeKeyFromStorage(const std::optional<QString> &text);
// An occasion marker trimmed; nothing when nothing or empty.
std::optional<QString> normalizedThemeMarker(const std::optional<QString> &text);

// The catalog entry for the key (after themeKeyFromStorage), only while it is active.
std::optional<AppThemeCatalogItem> activeCatalogTheme(const ThemeCatalogTable &catalog,
                                                      const std::optional<QString> &key);

// At start-up the last known user's key is the last user's own key, or else the last effective key.
std::optional<QString> lastKnownUserThemeKey(const std::optional<QString> &lastThemeKey,
                                             const std::optional<QString> &lastUserThemeKey);

// A user's theme choice with the marker of the occasion during which it was made.
struct ThemeChoice {
    std::optional<QString> themeKey;
    std::optional<QString> occasionMarker;
    friend bool operator==(const ThemeChoice &, const ThemeChoice &) = default;
};

// The administrators' visual settings as the theme controller keeps them.
struct AdminThemeSettings {
    QString defaultThemeKey = QStringLiteral("purple");
    QColor defaultColor = QColor(0x5B, 0x3F, 0xD6);
    QString occasionThemeKey = QStringLiteral("purple");
    QColor occasionColor = QColor(0x5B, 0x3F, 0xD6);
    bool occasionActive = false;
    std::optional<QString> occasionMarker; // nothing unless an occasion is active
    QString occasionName;                  // empty unless an occasion is active
    std::optional<QString> loginBackgroundUrl;
    std::optional<QString> loginBackgroundFilePath;
    double loginOverlayOpacity = 0.58;
    AppLoginBackgroundFit loginBackgroundFit = AppLoginBackgroundFit::fill;

    friend bool operator==(const AdminThemeSettings &, const AdminThemeSettings &) = default;
};

// What the visual settings hand over, before the controller's own normalisation.
struct AdminThemeSettingsInput {
    std::optional<QString> defaultThemeKey;
    QColor defaultColor = QColor(0x5B, 0x3F, 0xD6);
    bool occasionActive = false;
    std::optional<QString> occasionThemeKey;
    QColor occasionColor = QColor(0x5B, 0x3F, 0xD6);
    std::optional<QString> occasionMarker;
    QString occasionName;
    std::optional<QString> loginBackgroundUrl;
    std::optional<QString> loginBackgroundFilePath;
    AppLoginBackgroundFit loginBackgroundFit = AppLoginBackgroundFit::fill;
    double overlayOpacity = 0.58;
};

// Keys read as stored (default "purple", the occasion's falling back to the default's), texts trimmed to nothing
// when empty, opacity clamped to 0.2..0.82, marker and name kept only while the occasion is active.
AdminThemeSettings normalizedAdminThemeSettings(const AdminThemeSettingsInput &input);

struct EffectiveTheme {
    QString themeKey;
    QColor color;
    friend bool operator==(const EffectiveTheme &, const EffectiveTheme &) = default;
};

// The signed-in user's choice, or while nobody is signed in the last known user's.
ThemeChoice themeCandidate(bool userSignedIn, const ThemeChoice &userChoice, const ThemeChoice &lastKnownChoice);

// An active occasion wins unless the candidate is an active catalog theme chosen during this same occasion;
// otherwise the candidate's active catalog theme wins over the administrators' default.
EffectiveTheme resolveEffectiveTheme(const ThemeChoice &candidate, const ThemeCatalogTable &catalog,
                                     const AdminThemeSettings &settings);

// The candidate was chosen during the occasion in force; unlike resolveEffectiveTheme this does not ask whether
// the chosen theme is still active in the catalog.
bool hasOccasionOverride(const ThemeChoice &candidate, const AdminThemeSettings &settings);
