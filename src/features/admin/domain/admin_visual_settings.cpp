/*
 * Derives theme ids and the occasion's timing from the stored fields. Both theme keys resolve
 * through appThemeIdFromKey and fall back to fallbackAppThemeId for an unknown key. Every question
 * about time goes through an OccasionSchedule that is built afresh from the enabled flag and the
 * two optional bounds.
 */
#include "features/admin/domain/admin_visual_settings.h"

AppThemeId AdminVisualSettings::defaultThemeId() const
{
    return appThemeIdFromKey(defaultThemeKey).value_or(fallbackAppThemeId);
}

AppThemeId AdminVisualSettings::occasionThemeId() const
{
    return appThemeIdFromKey(occasionThemeKey).value_or(fallbackAppThemeId);
}

OccasionSchedule AdminVisualSettings::schedule() const
{
    return OccasionSchedule{occasionEnabled, startsAt, endsAt};
}

std::optional<QString> AdminVisualSettings::occasionMarker() const
{
    return schedule().marker();
}

bool AdminVisualSettings::isOccasionActiveAt(const QDateTime &time) const
{
    return schedule().isActiveAt(time);
}

bool AdminVisualSettings::isBackgroundActiveAt(const QDateTime &time) const
{
    // The path is only checked for presence, so an empty path still counts as a background.
    return isOccasionActiveAt(time) && loginBackgroundEnabled && loginBackgroundPath.has_value();
}
