#pragma once

#include "platform/errors/app_error.h"

// The credential store could not read, write or remove an entry.
class SecureStoreError : public AppError
{
public:
    explicit SecureStoreError(QString detail);

    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};
