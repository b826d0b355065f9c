#pragma once

#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "platform/secure_store/in_memory_secure_store.h"

#include <QTemporaryDir>

#include <memory>

// A backend client for one test, with its own in-memory secure store and a preferences file in a temporary folder,
// as AppServices gives the program.
class TestClient
{
public:
    TestClient();
    // A second client on the same secure store and preferences: what the next start of the program would see.
    explicit TestClient(TestClient &sameStores);
    ~TestClient();

    BackendClient &client() { return *m_client; }
    InMemorySecureStore &secureStore() { return *m_secureStore; }
    PreferencesStore &preferences() { return *m_preferences; }
    QString folder() const { return m_folder->path(); }

private:
    std::shared_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<InMemorySecureStore> m_secureStore;
    std::shared_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<BackendClient> m_client;
};
