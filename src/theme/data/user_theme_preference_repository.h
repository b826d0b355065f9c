#pragma once

#include "theme/theme_resolution.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class BackendClient;

// The signed-in user's theme choice as the backend keeps it (table user_visual_preferences, one row per user).
// Row rules let each user read and write only their own row.
class UserThemePreferenceRepository
{
public:
    static constexpr std::chrono::milliseconds requestLimit{std::chrono::seconds(4)};

    explicit UserThemePreferenceRepository(BackendClient &backend);

    // The stored theme key and marker as they are (not normalised); nothing when the user has no row. Throws on any
    // failure, the time limit included.
    QCoro::Task<std::optional<ThemeChoice>> read(QString userId);
    // Creates or replaces the user's row. Throws on any failure, the time limit included.
    QCoro::Task<> write(QString userId, QString themeKey, std::optional<QString> occasionMarker);

private:
    BackendClient &m_backend;
};
