#pragma once

#include "core/admin/admin_access_repository.h"
#include "core/moderation/moderation_access_snapshot.h"

#include <QCoroTask>

class BackendClient;

// Decides whether the signed-in user may review reported questions. Administrators are never reported as
// moderators. Only decides what the program offers: the backend checks every right again.
class ModerationAccessRepository
{
public:
    explicit ModerationAccessRepository(BackendClient &backend);

    // Never fails: an unreadable moderator row grants no moderator right.
    QCoro::Task<ModerationAccessSnapshot> getCurrentAccess();
    // Never fails: when the backend's answer cannot be had, the rights snapshot decides.
    QCoro::Task<bool> canReviewAnyQuestions();

private:
    BackendClient &m_backend;
    AdminAccessRepository m_adminAccess;
};
