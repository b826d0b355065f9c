#pragma once

#include <QObject>

#include <exception>

// One operation that several callers wait for together (a token refresh, a write to the secure store). Waiters keep
// it alive with a shared pointer, await finished() and then read the outcome.
class PendingOperation : public QObject
{
    Q_OBJECT

public:
    PendingOperation();
    ~PendingOperation() override;

    std::exception_ptr error;

Q_SIGNALS:
    void finished();
};
