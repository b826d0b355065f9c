#pragma once

#include <QObject>
#include <QString>

#include <memory>

class BackendClient;
class PreferencesStore;
class SecureStore;

// Owns the process-wide objects; main creates one, tests create their own with a temporary preferences file and an
// in-memory secure store. Nothing else holds global state.
class AppServices : public QObject
{
    Q_OBJECT

public:
    // The program's own: preferences in the app-data folder, secrets in the operating system's credential store.
    explicit AppServices(QObject *parent = nullptr);
    AppServices(const QString &preferencesFile, std::unique_ptr<SecureStore> secureStore, QObject *parent = nullptr);
    ~AppServices() override;

    PreferencesStore &preferences() { return *m_preferences; }
    SecureStore &secureStore() { return *m_secureStore; }
    // Opened by start-up with the build's backend address and publishable key.
    BackendClient &backend() { return *m_backend; }

private:
    // Declared in the order they depend on each other, so they are destroyed in reverse.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<BackendClient> m_backend;
};
