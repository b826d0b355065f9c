#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// Per-user keys are the group's prefix, the user id, "_" and the setting's name:
// sound_settings_user_<id>_effects_volume.
inline QString userSettingsKey(QLatin1StringView prefix, QStringView userId, QLatin1StringView name)
{
    QString key = prefix;
    key += userId;
    key += u'_';
    key += name;
    return key;
}
