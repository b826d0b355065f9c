#pragma once

#include "core/auth/auth_user_error.h"

#include <QStringView>

// Maps the text of an authentication error to the message and code the screens show.
namespace AuthErrorMapper {
AuthUserError login(QStringView errorText);
AuthUserError signUp(QStringView errorText);
AuthUserError resetPassword(QStringView errorText);
}
