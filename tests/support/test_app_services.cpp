#include "support/test_app_services.h"

#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"

using namespace Qt::StringLiterals;

namespace {

// Hands the services a store that someone else owns.
class BorrowedSecureStore : public SecureStore
{
public:
    explicit BorrowedSecureStore(SecureStore &store)
        : m_store(store)
    {
    }
    QCoro::Task<std::optional<QString>> read(QString key) override { return m_store.read(std::move(key)); }
    QCoro::Task<> write(QString key, QString secret) override
    {
        return m_store.write(std::move(key), std::move(secret));
    }
    QCoro::Task<> remove(QString key) override { return m_store.remove(std::move(key)); }

private:
    SecureStore &m_store;
};

} // namespace

TestAppServices::TestAppServices(std::unique_ptr<SecureStore> secureStore)
    : m_folder(std::make_shared<QTemporaryDir>())
{
    if (!secureStore)
        secureStore = std::make_unique<InMemorySecureStore>();
    m_services = std::make_unique<AppServices>(m_folder->filePath(u"preferences.ini"_s), std::move(secureStore));
}

TestAppServices::TestAppServices(std::shared_ptr<QTemporaryDir> folder, SecureStore &sharedStore)
    : m_folder(std::move(folder))
{
    m_services = std::make_unique<AppServices>(m_folder->filePath(u"preferences.ini"_s),
                                               std::make_unique<BorrowedSecureStore>(sharedStore));
}

TestAppServices::~TestAppServices() = default;

QCoro::Task<> TestAppServices::open(QUrl url, QString publishableKey)
{
    co_await m_services->backend().open(std::move(url), std::move(publishableKey));
}

std::unique_ptr<TestAppServices> TestAppServices::nextStart()
{
    return std::unique_ptr<TestAppServices>(new TestAppServices(m_folder, m_services->secureStore()));
}
