#pragma once

#include "app/app_services.h"
#include "support/fake_dialog_presenter.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

struct TestUser;

// The AppServices a screen is built from, for one test: a preferences file in a temporary folder, an in-memory secure
// store, dialogs answered by a FakeDialogPresenter, and a backend client to be opened on the test backend.
//
//   TestAppServices app;
//   awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
//   SupportScreen screen(app.services());
class TestAppServices
{
public:
    TestAppServices();
    ~TestAppServices();

    AppServices &services() { return *m_services; }
    FakeDialogPresenter &dialogs() { return *m_dialogs; }

    // Opens the backend client on the address (the test backend's, or a proxy of it) and signs the user in.
    QCoro::Task<> signIn(QUrl url, QString publishableKey, TestUser user);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AppServices> m_services;
    FakeDialogPresenter *m_dialogs;
};
