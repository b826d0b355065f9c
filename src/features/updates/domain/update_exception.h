#pragma once

#include "platform/errors/app_error.h"

#include <QString>

#include <exception>

// The failure of every update operation: message() is the Arabic sentence the prompts show word for word; cause() is
// the failure that led to it, when there was one (never shown, kept for logs and tests).
class UpdateException : public AppError
{
public:
    explicit UpdateException(QString message, std::exception_ptr cause = {});

    const std::exception_ptr &cause() const { return m_cause; }
    // The cause's own text; empty without a cause.
    QString causeText() const;

private:
    std::exception_ptr m_cause;
};

// A manifest broke one of its rules; the reason is the English sentence of that rule. Turned into UpdateException by
// the check, which keeps it as the cause.
class UpdateManifestFormatError : public AppError
{
public:
    explicit UpdateManifestFormatError(QString reason);
};
