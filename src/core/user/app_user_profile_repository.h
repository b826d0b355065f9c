#pragma once

#include "core/user/active_user_subject.h"
#include "core/user/app_user_profile.h"

#include <QCoroTask>

#include <optional>

class BackendClient;

// The signed-in user's profile and active subject. Nothing without a signed-in user; backend errors reach the
// caller.
class AppUserProfileRepository
{
public:
    explicit AppUserProfileRepository(BackendClient &backend);

    QCoro::Task<std::optional<AppUserProfile>> getCurrentUserProfile();
    // Nothing also when the active row lacks any of its six values.
    QCoro::Task<std::optional<ActiveUserSubject>> getActiveSubject();

private:
    BackendClient &m_backend;
};
