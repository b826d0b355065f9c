#pragma once

#include "app/app_services.h"
#include "support/fake_dialog_presenter.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class SecureStore;
struct TestUser;

// The AppServices a screen is built from, for one test: a preferences file in a temporary folder, an in-memory secure
// store (or the one given), dialogs answered by a FakeDialogPresenter, and a backend client to be opened on the test
// backend (or a proxy of it).
//
//   TestAppServices app;
//   awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
//   SupportScreen screen(app.services());
class TestAppServices
{
public:
    explicit TestAppServices(std::unique_ptr<SecureStore> secureStore = {});
    ~TestAppServices();

    AppServices &services() { return *m_services; }
    FakeDialogPresenter &dialogs() { return *m_dialogs; }
    QString folder() const { return m_folder->path(); }

    QCoro::Task<> open(QUrl url, QString publishableKey);
    // Opens the backend client and signs the user in.
    QCoro::Task<> signIn(QUrl url, QString publishableKey, TestUser user);

    // The same stores for the next start of the program: a second set of services on the same preferences file and
    // secure store (which stays owned here).
    std::unique_ptr<TestAppServices> nextStart();

private:
    TestAppServices(std::shared_ptr<QTemporaryDir> folder, std::unique_ptr<SecureStore> secureStore);

    std::shared_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AppServices> m_services;
    FakeDialogPresenter *m_dialogs = nullptr;
};
