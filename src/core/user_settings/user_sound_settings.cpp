/*
 * Example: 1.7 gives 1.0, −0.2 gives 0.0, and NaN gives the fallback.
 */
#include "core/user_settings/user_sound_settings.h"

#include <algorithm>
#include <cmath>

double normalizedSoundVolume(std::optional<double> value, double fallback)
{
    if (!value || !std::isfinite(*value))
        return fallback;
    return std::clamp(*value, 0.0, 1.0);
}
