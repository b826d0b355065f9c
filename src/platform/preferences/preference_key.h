#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// A typed preference declared by the feature that owns it, its default stated here once:
//   const PreferenceKey<bool> rememberMe{u"remember_me"_s, false};
//   const bool remember = preferences.value(rememberMe);
template <typename T>
struct PreferenceKey {
    QString name;
    T fallback;
};

// A preference that each user of this machine has. The key is the group's prefix and the user id, then "_" and the
// name when there is one: "sound_settings_user_<id>_enabled", or "honeycomb_game_settings_user_<id>" for a group
// kept whole as one JSON text.
//   const UserPreferenceKey<bool> enabled{"sound_settings_user_"_L1, "enabled"_L1, true};
//   const bool on = preferences.value(enabled.forUser(userId));
template <typename T>
struct UserPreferenceKey {
    QLatin1StringView prefix;
    QLatin1StringView name;
    T fallback;

    PreferenceKey<T> forUser(QStringView userId) const
    {
        QString key = prefix;
        key += userId;
        if (!name.isEmpty()) {
            key += u'_';
            key += name;
        }
        return {key, fallback};
    }
};
