#pragma once

#include "core/academic_calendar/academic_term_sync_result.h"

#include <QCoroTask>
#include <QJsonValue>

#include <optional>

class BackendClient;

// Keeps the signed-in user in step with the current academic term: when a term has ended or a new one begun, the
// backend empties the user's subjects once and this reports it, with the notice to show.
class AcademicTermService
{
public:
    explicit AcademicTermService(BackendClient &backend);

    // Nothing when the procedure answers anything but a list whose first element is a record. Errors of the call
    // reach the caller.
    QCoro::Task<std::optional<AcademicTermSyncResult>> syncCurrentUser();

    static std::optional<AcademicTermSyncResult> resultFromJson(const QJsonValue &result);

private:
    BackendClient &m_backend;
};
