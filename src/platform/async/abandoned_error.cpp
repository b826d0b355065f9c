/*
 * Gives the abandonment error its one fixed message.
 */
#include "platform/async/abandoned_error.h"

using namespace Qt::StringLiterals;

AbandonedError::AbandonedError()
    : AppError(u"The operation was abandoned: its owner was closed"_s)
{
}

AbandonedError::~AbandonedError() = default;
