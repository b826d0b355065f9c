#pragma once

#include "app/app_services.h"
#include "support/test_user.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

class FakeDialogPresenter;
class Navigator;
class TestBackend;

// A window for one screen test: AppServices over a temporary preferences file and an in-memory secure store, its
// backend client opened on the test backend (or on another address), and a navigator in a window of the given
// size. The sign-in and home hand-overs are filled with named stand-in pages that note what they were given.
class ScreenTestHost
{
public:
    // unwritable: every write to the preferences fails, as on a full or locked disk.
    enum class Preferences { writable, unwritable };

    explicit ScreenTestHost(TestBackend &backend, QUrl url = {}, QSize size = {1366, 768},
                            Preferences preferences = Preferences::writable);
    ~ScreenTestHost();

    AppServices &services() { return *m_services; }
    Navigator &navigator() { return *m_navigator; }
    QStackedWidget &window() { return *m_window; }

    // Signs the user in on this host's backend client.
    void signIn(const TestUser &user);
    // The page becomes the only one in the window.
    void start(QWidget *page);
    // The object name of the page on top ("login", "home"), or its class name when it has none.
    QString currentPageName() const;

    int loginPagesMade() const { return m_loginPagesMade; }
    // The notice each home page was made with, in order.
    const QList<std::optional<QString>> &homeNotices() const { return m_homeNotices; }

private:
    static QString preferencesFile(const QTemporaryDir &folder, Preferences preferences);

    QTemporaryDir m_folder;
    std::unique_ptr<AppServices> m_services;
    QPointer<QStackedWidget> m_window;
    Navigator *m_navigator = nullptr;
    int m_loginPagesMade = 0;
    QList<std::optional<QString>> m_homeNotices;
};
