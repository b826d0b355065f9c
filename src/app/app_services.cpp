#include "app/app_services.h"

#include "platform/backend/backend_client.h"
#include "platform/files/app_folders.h"
#include "platform/preferences/preferences_store.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "platform/secure_store/secure_store.h"

using namespace Qt::StringLiterals;

AppServices::AppServices(QObject *parent)
    : AppServices(AppFolders::forThisSystem().preferencesFile(), std::make_unique<KeychainSecureStore>(u"Zelvora"_s),
                  parent)
{
}

AppServices::AppServices(const QString &preferencesFile, std::unique_ptr<SecureStore> secureStore, QObject *parent)
    : QObject(parent)
    , m_preferences(std::make_unique<PreferencesStore>(preferencesFile))
    , m_secureStore(std::move(secureStore))
    , m_backend(std::make_unique<BackendClient>(*m_secureStore))
{
}

AppServices::~AppServices() = default;
