#pragma once

#include "app/app_services.h"
#include "platform/audio/recording_audio.h"
#include "support/fake_dialog_presenter.h"
#include "support/fake_file_picker.h"
#include "support/test_user.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

class Navigator;
class SecureStore;
class TestBackend;

// The program's services for one screen test: AppServices over a preferences file in a temporary folder and an
// in-memory secure store (or the one given), dialogs answered by a FakeDialogPresenter, a fake file picker and
// recording audio for the pages that take them, and a backend client to be opened on the test backend (or a proxy of
// it), under the application's input conventions as the program installs them. Each area's pages take their share
// through app/page_wiring (sessionPagesServices(fixture.services()), …).
//
//   ScreenTestFixture app;
//   awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
//   SupportScreen screen(supportPagesServices(app.services()));
//
// Given the test backend, the client is opened on it (or on the address given) at once, and the fixture shows a window
// of the given size with a navigator, whose sign-in and home hand-overs are named stand-in pages that note what they
// were given.
class ScreenTestFixture
{
public:
    // unwritable: every write to the preferences fails, as on a full or locked disk.
    enum class Preferences { writable, unwritable };

    explicit ScreenTestFixture(std::unique_ptr<SecureStore> secureStore = {},
                               Preferences preferences = Preferences::writable);
    explicit ScreenTestFixture(TestBackend &backend, QUrl url = {}, QSize size = {1366, 768},
                               Preferences preferences = Preferences::writable);
    ~ScreenTestFixture();

    AppServices &services() { return *m_services; }
    FakeDialogPresenter &dialogs() { return *m_dialogs; }
    FakeFilePicker &files() { return m_files; }
    RecordingAudio &audio() { return m_audio; }
    QString folder() const { return m_folder->path(); }

    QCoro::Task<> open(QUrl url, QString publishableKey);
    // Opens the backend client and signs the user in.
    QCoro::Task<> signIn(QUrl url, QString publishableKey, TestUser user);
    // Signs the user in on the client opened already.
    void signIn(const TestUser &user);
    // A new teacher, signed in on the client opened already; kept as teacher().
    TestUser signInNewTeacher(TestBackend &backend);
    const TestUser &teacher() const { return m_teacher; }

    // A shown, right-to-left window of the size with a navigator in it (made once).
    Navigator &showWindow(QSize size = {1366, 768});
    Navigator &navigator() { return *m_navigator; }
    QStackedWidget &window() { return *m_window; }
    // The page becomes the only one in the window.
    void start(QWidget *page);
    // The object name of the page on top ("login", "home"), or its class name when it has none.
    QString currentPageName() const;
    // Deletes the window and its pages and lets the flows still waiting on them run to their end; the destructor does
    // it too.
    void closeWindow();

    // The session hand-overs become stand-in pages named "login" and "home".
    void standInSessionScreens();
    int loginPagesMade() const { return m_loginPagesMade; }
    // The notice each home page was made with, in order.
    const QList<std::optional<QString>> &homeNotices() const { return m_homeNotices; }

    // The same stores for the next start of the program: a second set of services on the same preferences file and
    // secure store (which stays owned here).
    std::unique_ptr<ScreenTestFixture> nextStart();

private:
    ScreenTestFixture(std::shared_ptr<QTemporaryDir> folder, std::unique_ptr<SecureStore> secureStore,
                      Preferences preferences);
    static QString preferencesFile(const QTemporaryDir &folder, Preferences preferences);

    std::shared_ptr<QTemporaryDir> m_folder;
    FakeFilePicker m_files;
    RecordingAudio m_audio;
    std::unique_ptr<AppServices> m_services;
    FakeDialogPresenter *m_dialogs = nullptr;
    TestUser m_teacher;
    QPointer<QStackedWidget> m_window;
    Navigator *m_navigator = nullptr;
    int m_loginPagesMade = 0;
    QList<std::optional<QString>> m_homeNotices;
};
