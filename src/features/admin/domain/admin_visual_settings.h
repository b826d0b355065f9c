#pragma once

#include "theme/app_login_background_fit.h"
#include "theme/app_theme_id.h"
#include "theme/occasion_schedule.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The administrators' one global record of how the program looks before anyone has chosen a theme: the default
// theme, an optional dated occasion with its own theme, and the occasion's login background. A change is a copy with
// fields changed.
struct AdminVisualSettings {
    QString defaultThemeKey = QStringLiteral("purple");
    QString defaultThemeColorHex = QStringLiteral("#5B3FD6");
    bool occasionEnabled = false;
    QString occasionThemeKey = QStringLiteral("purple");
    QString occasionThemeColorHex = QStringLiteral("#5B3FD6");
    bool loginBackgroundEnabled = false;
    QString occasionName;
    std::optional<QString> loginBackgroundPath; // in the storage bucket app-visuals
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    double overlayOpacity = 0.58;
    AppLoginBackgroundFit loginBackgroundFit = AppLoginBackgroundFit::fill;

    // The built-in theme of the key; purple for any other key.
    AppThemeId defaultThemeId() const;
    AppThemeId occasionThemeId() const;

    OccasionSchedule schedule() const;
    // Identifies this occasion (its start in UTC, ISO-8601 with milliseconds); nothing unless enabled with a start.
    std::optional<QString> occasionMarker() const;
    // Start inclusive, end exclusive; enabled and with a start.
    bool isOccasionActiveAt(const QDateTime &time) const;
    // The occasion is active and shows an enabled background with a path.
    bool isBackgroundActiveAt(const QDateTime &time) const;

    friend bool operator==(const AdminVisualSettings &, const AdminVisualSettings &) = default;
};
