#include "support/test_app_services.h"

#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "support/test_user.h"

using namespace Qt::StringLiterals;

TestAppServices::TestAppServices()
    : m_services(std::make_unique<AppServices>(m_folder.filePath(u"preferences.ini"_s),
                                               std::make_unique<InMemorySecureStore>()))
{
    auto dialogs = std::make_unique<FakeDialogPresenter>();
    m_dialogs = dialogs.get();
    m_services->setDialogs(std::move(dialogs));
}

TestAppServices::~TestAppServices() = default;

QCoro::Task<> TestAppServices::signIn(QUrl url, QString publishableKey, TestUser user)
{
    BackendClient &backend = m_services->backend();
    co_await backend.open(url, publishableKey);
    co_await backend.signInWithPassword(user.email, user.password);
}
