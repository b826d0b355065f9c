#pragma once

#include "core/admin/admin_access_snapshot.h"

#include <QCoroTask>

class BackendClient;

// Decides the signed-in user's admin rights. Only decides what the program offers: the backend checks every right
// again.
class AdminAccessRepository
{
public:
    explicit AdminAccessRepository(BackendClient &backend);

    // Never fails: an unreadable admin row counts as none, an unreadable name as "".
    QCoro::Task<AdminAccessSnapshot> getCurrentAccess();

private:
    BackendClient &m_backend;
};
