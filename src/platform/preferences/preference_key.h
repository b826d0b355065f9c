#pragma once

#include <QLatin1StringView>

// A typed preference declared by the feature that owns it:
//   inline const PreferenceKey<bool> rememberMe{QLatin1StringView("remember_me"), false};
//   const bool remember = preferences.value(rememberMe);
template <typename T>
struct PreferenceKey {
    QLatin1StringView name;
    T fallback;
};
