#pragma once

#include <QString>

// What a sign-in, sign-up or reset screen shows for a failure: an Arabic message and a diagnostic code.
struct AuthUserError {
    QString message;
    QString code;
    friend bool operator==(const AuthUserError &, const AuthUserError &) = default;
};
