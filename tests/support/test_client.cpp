/*
 * Gives each client a temporary folder, a preferences file and an in-memory secure store held by
 * shared pointers, so the second constructor can share them with a new BackendClient; the
 * destructor aborts that client's requests in flight.
 */
#include "support/test_client.h"

#include "support/requests_in_flight.h"

using namespace Qt::StringLiterals;

TestClient::TestClient()
    : m_folder(std::make_shared<QTemporaryDir>())
    , m_secureStore(std::make_shared<InMemorySecureStore>())
    , m_preferences(std::make_shared<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s)))
    , m_client(std::make_unique<BackendClient>(*m_secureStore))
{
}

TestClient::TestClient(TestClient &sameStores)
    : m_folder(sameStores.m_folder)
    , m_secureStore(sameStores.m_secureStore)
    , m_preferences(sameStores.m_preferences)
    , m_client(std::make_unique<BackendClient>(*m_secureStore))
{
}

TestClient::~TestClient()
{
    abortRequestsInFlight(*m_client);
}
