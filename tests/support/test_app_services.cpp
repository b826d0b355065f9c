/*
 * Builds an AppServices on a preferences file in a shared temporary folder, a secure store and a
 * FakeDialogPresenter, and offers coroutines that open the backend client or also sign in.
 * nextStart() makes a second instance on the same folder, wrapping this one's secure store in a
 * BorrowedSecureStore that forwards each call to a store it does not own, so this instance must
 * outlive the one it returns. The destructor aborts the backend's requests in flight.
 */
#include "support/test_app_services.h"

#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "support/requests_in_flight.h"
#include "support/test_user.h"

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
    : TestAppServices(std::make_shared<QTemporaryDir>(),
                      secureStore ? std::move(secureStore) : std::make_unique<InMemorySecureStore>())
{
}

TestAppServices::TestAppServices(std::shared_ptr<QTemporaryDir> folder, std::unique_ptr<SecureStore> secureStore)
    : m_folder(std::move(folder))
    , m_services(std::make_unique<AppServices>(m_folder->filePath(u"preferences.ini"_s), std::move(secureStore)))
{
    auto dialogs = std::make_unique<FakeDialogPresenter>();
    // The raw pointer is taken before ownership moves into AppServices, so it stays valid as long
    // as m_services does.
    m_dialogs = dialogs.get();
    m_services->setDialogs(std::move(dialogs));
}

TestAppServices::~TestAppServices()
{
    abortRequestsInFlight(m_services->backend());
}

QCoro::Task<> TestAppServices::open(QUrl url, QString publishableKey)
{
    co_await m_services->backend().open(std::move(url), std::move(publishableKey));
}

QCoro::Task<> TestAppServices::signIn(QUrl url, QString publishableKey, TestUser user)
{
    BackendClient &backend = m_services->backend();
    co_await backend.open(std::move(url), std::move(publishableKey));
    co_await backend.signInWithPassword(user.email, user.password);
}

std::unique_ptr<TestAppServices> TestAppServices::nextStart()
{
    // The constructor is private, so the instance is made with new rather than std::make_unique.
    return std::unique_ptr<TestAppServices>(
        new TestAppServices(m_folder, std::make_unique<BorrowedSecureStore>(m_services->secureStore())));
}
