#pragma once

#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// A creation of the panel, sent under its request id. The backend answers a repeated id with what its first send
// made, which may have been deleted since: then the creation is asked anew under a new id, so that it is really made.
struct AdminCreation {
    // Sends the creation under the request id; what it made (its id, code or key) as the backend answered.
    std::function<QCoro::Task<QString>(QString requestId)> send;
    // Whether what a send made is still stored; throws when that cannot be read.
    std::function<QCoro::Task<bool>(QString made)> stands;
};

// What the creation made. Its request ends once the outcome is known; it is kept when every answer was lost and so
// was the read of the outcome (RepeatableWrite::OutcomeUnknown), and when a repeat's answer could not be checked
// (thrown as OutcomeUnknown too: what the first send made may be gone). Any other failure is the send's, thrown.
QCoro::Task<QString> createStandingOnce(CreationRequest request, AdminCreation steps);
