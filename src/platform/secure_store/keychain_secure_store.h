#pragma once

#include "platform/secure_store/secure_store.h"

#include <QString>

// The operating system's credential store (Windows Credential Manager; the Secret Service elsewhere), through
// QtKeychain, with its insecure plain-file fallback switched off.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service);
    ~KeychainSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};
