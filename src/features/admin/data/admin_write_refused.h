#pragma once

#include "platform/errors/app_error.h"

// An administrator's write that changed nothing: the row went meanwhile, or the rights did, or the row may not be
// written at all. Its message says so and what to do next, and a section shows it in place of its own failure
// sentence (which would read as a broken link).
class AdminWriteRefused : public AppError
{
public:
    using AppError::AppError;
};
