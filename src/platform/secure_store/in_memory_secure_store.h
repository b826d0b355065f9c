#pragma once

#include "platform/secure_store/secure_store.h"

#include <QHash>
#include <QString>

// A credential store that lives in memory, for tests. setFailure() makes every operation fail, as a locked or
// missing system store would.
class InMemorySecureStore : public SecureStore
{
public:
    InMemorySecureStore();
    ~InMemorySecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;

    // An empty text makes the store work again.
    void setFailure(QString detail);
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    void throwIfFailing() const;

    QHash<QString, QString> m_entries;
    QString m_failure;
};
