#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's credential store: small secrets under a key. Every failure is raised as SecureStoreError to the
// caller; there is no fallback to a plain file.
class SecureStore
{
public:
    virtual ~SecureStore();

    // Nothing when no entry exists under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString secret) = 0;
    // Removing a missing entry is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;
};
