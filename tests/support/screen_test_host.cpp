#include "support/screen_test_host.h"

#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/requests_in_flight.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QWidget *namedPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

} // namespace

// m_folder is declared before m_services, so the temporary folder exists when preferencesFile
// reads it here.
ScreenTestHost::ScreenTestHost(TestBackend &backend, QUrl url, QSize size, Preferences preferences)
    : m_services(
        std::make_unique<AppServices>(preferencesFile(m_folder, preferences), std::make_unique<InMemorySecureStore>()))
    , m_window(new QStackedWidget)
{
    m_navigator = new Navigator(m_window);
    m_window->setLayoutDirection(Qt::RightToLeft);
    m_window->resize(size);
    m_window->show();
    // An empty url falls back to the test backend's address. The constructor blocks until the
    // client is open.
    awaitTask(m_services->backend().open(url.isEmpty() ? backend.url() : url, backend.anonKey()));

    m_services->sessionScreens().login = [this] {
        ++m_loginPagesMade;
        return namedPage(u"login"_s);
    };
    m_services->sessionScreens().home = [this](std::optional<QString> resetNotice) {
        m_homeNotices.append(resetNotice);
        return namedPage(u"home"_s);
    };
}

// Unwritable places a file named blocker where the preferences folder would have to be.
QString ScreenTestHost::preferencesFile(const QTemporaryDir &folder, Preferences preferences)
{
    if (preferences == Preferences::writable)
        return folder.filePath(u"preferences.ini"_s);
    // A folder that cannot exist, because a file holds its name (also refused to root).
    QFile blocker(folder.filePath(u"blocker"_s));
    if (blocker.open(QIODevice::WriteOnly))
        blocker.close();
    return folder.filePath(u"blocker/preferences.ini"_s);
}

ScreenTestHost::~ScreenTestHost()
{
    // Deleting the window also deletes the navigator, which is its child.
    delete m_window.data();
    // Flows still waiting on the pages run to their end before the services go.
    QCoreApplication::processEvents();
    abortRequestsInFlight(m_services->backend());
}

void ScreenTestHost::signIn(const TestUser &user)
{
    awaitTask(m_services->backend().signInWithPassword(user.email, user.password));
}

void ScreenTestHost::start(QWidget *page)
{
    // The replacement runs as a detached task, so the page may not be on top yet when start
    // returns.
    detach(m_navigator, m_navigator->replaceAll(page));
}

QString ScreenTestHost::currentPageName() const
{
    const QWidget *page = m_navigator->currentPage();
    if (!page)
        return {};
    return page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : page->objectName();
}
