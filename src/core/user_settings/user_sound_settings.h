#pragma once

#include <optional>

struct UserSoundSettings {
    static constexpr double defaultEffectsVolume = 1.0;
    static constexpr double defaultTimerVolume = 0.16;

    bool enabled = true;
    double effectsVolume = defaultEffectsVolume;
    double timerVolume = defaultTimerVolume;
    friend bool operator==(const UserSoundSettings &, const UserSoundSettings &) = default;
};

// Absent, not a number or infinite gives the fallback; anything else is clamped to 0 … 1.
double normalizedSoundVolume(std::optional<double> value, double fallback);
