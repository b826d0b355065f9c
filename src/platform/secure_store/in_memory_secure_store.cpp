/*
 * Keeps secrets in a QHash for tests. Each operation first checks the failure text set by
 * setFailure() and throws SecureStoreError while that text is non-empty.
 */
#include "platform/secure_store/in_memory_secure_store.h"

#include "platform/secure_store/secure_store_error.h"

#include <utility>

InMemorySecureStore::InMemorySecureStore() = default;

InMemorySecureStore::~InMemorySecureStore() = default;

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key)
{
    // As this is a coroutine, the thrown error reaches whoever awaits the task.
    throwIfFailing();
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> InMemorySecureStore::write(QString key, QString secret)
{
    throwIfFailing();
    // insert replaces any secret already held under the same key.
    m_entries.insert(key, secret);
    co_return;
}

QCoro::Task<> InMemorySecureStore::remove(QString key)
{
    throwIfFailing();
    m_entries.remove(key);
    co_return;
}

void InMemorySecureStore::setFailure(QString detail)
{
    m_failure = std::move(detail);
}

void InMemorySecureStore::throwIfFailing() const
{
    if (!m_failure.isEmpty())
        throw SecureStoreError(m_failure);
}
