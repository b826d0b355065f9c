/*
 * Sends a creation under its request id. When the id is a repeat, it checks that what the first
 * send made still stands, and resends under a renewed id if it does not.
 */
#include "features/admin/presentation/shared/admin_creations.h"

#include "platform/backend/repeatable_write.h"

#include <exception>
#include <utility>

QCoro::Task<QString> createStandingOnce(CreationRequest request, AdminCreation steps)
{
    try {
        QString made = co_await steps.send(request.id());
        if (request.isRepeat()) {
            bool stands = false;
            try {
                stands = co_await steps.stands(made);
            } catch (const std::exception &) {
                throw RepeatableWrite::OutcomeUnknown();
            }
            if (!stands) {
                request = request.renewed();
                made = co_await steps.send(request.id());
            }
        }
        request.end();
        co_return made;
    } catch (const std::exception &error) {
        // An unknown outcome or a lost answer keeps the request open, so the next try resends
        // under the same id.
        if (!RepeatableWrite::isOutcomeUnknown(error) && !RepeatableWrite::isTransportFailure(error))
            request.end();
        throw;
    }
}
