#pragma once

#include <QString>

struct AppUserProfile {
    QString id;                      // the authentication user's id
    friend bool operator==(const AppUserProfile &, const AppUserProfile &) = default;
};
