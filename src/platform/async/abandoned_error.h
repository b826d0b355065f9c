#pragma once

#include "platform/errors/app_error.h"

// Work that ended unfinished because the object it belonged to went away first: a job still waiting in a task queue,
// a caller waiting for a shared operation. Nobody is left to show it; it ends the waiting flow instead of leaving it
// suspended for ever.
class AbandonedError : public AppError
{
public:
    AbandonedError();
    ~AbandonedError() override;
};
