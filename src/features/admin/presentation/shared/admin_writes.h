#pragma once

#include "features/admin/data/admin_write_refused.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/busy_write.h"

#include <QString>

#include <exception>

namespace AdminWrites {

// A write's steps that tell through the controller's message signal.
template <typename Controller>
BusyWrite stepsOf(Controller *controller)
{
    BusyWrite steps;
    steps.tell = [controller](const QString &text, WriteOutcome outcome) {
        const AdminMessageKind kind = outcome == WriteOutcome::written ? AdminMessageKind::success
            : outcome == WriteOutcome::unknown                         ? AdminMessageKind::uncertain
                                                                       : AdminMessageKind::failure;
        Q_EMIT controller->message(text, kind);
    };
    return steps;
}

// A refusal tells its own sentence, which says why nothing changed and what to do; any other failure the steps'.
inline WriteFailure refusalOrFailure(const std::exception &error)
{
    const auto *refused = dynamic_cast<const AdminWriteRefused *>(&error);
    return WriteFailure{WriteOutcome::failed, refused ? refused->message() : QString()};
}

// A write that reached no row, the row gone or the rights (a delete then reads whether the row is gone).
inline bool reachedNoRow(const std::exception &error)
{
    return dynamic_cast<const AdminWriteRefused *>(&error) != nullptr;
}

} // namespace AdminWrites
