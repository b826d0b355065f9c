#pragma once

#include "app/app_services.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class InMemorySecureStore;
class SecureStore;

// The program's services for one test: a preferences file in a temporary folder and an in-memory secure store (or
// the one given), with the backend client opened on the given address (the test backend's, usually).
class TestAppServices
{
public:
    explicit TestAppServices(std::unique_ptr<SecureStore> secureStore = {});
    ~TestAppServices();

    QCoro::Task<> open(QUrl url, QString publishableKey);

    AppServices &services() { return *m_services; }
    QString folder() const { return m_folder->path(); }
    // The same stores for the next start of the program: a second set of services on the same preferences file and
    // secure store (which stays owned here).
    std::unique_ptr<TestAppServices> nextStart();

private:
    TestAppServices(std::shared_ptr<QTemporaryDir> folder, SecureStore &sharedStore);

    std::shared_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AppServices> m_services;
};
