#include "support/screen_test_fixture.h"

#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/requests_in_flight.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Hands the services a store that someone else owns.
class BorrowedSecureStore : public SecureStore
{
public:
    // Holds only a reference, so the fixture that owns the store must outlive this wrapper and the
    // fixture made by nextStart.
    explicit BorrowedSecureStore(SecureStore &store)
        : m_store(store)
    {
    }
    // Each call forwards to the borrowed store, moving its arguments along.
    QCoro::Task<std::optional<QString>> read(QString key) override { return m_store.read(std::move(key)); }
    QCoro::Task<> write(QString key, QString secret) override
    {
        return m_store.write(std::move(key), std::move(secret));
    }
    QCoro::Task<> remove(QString key) override { return m_store.remove(std::move(key)); }

private:
    SecureStore &m_store;
};

// Returns a widget without a parent, for the caller to take over; its object name is what
// currentPageName reports.
QWidget *namedPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

} // namespace

// A null store becomes an in-memory one. No window is shown and the client is not opened, so the
// caller must call open or signIn before using the backend.
ScreenTestFixture::ScreenTestFixture(std::unique_ptr<SecureStore> secureStore, Preferences preferences)
    : ScreenTestFixture(std::make_shared<QTemporaryDir>(),
                        secureStore ? std::move(secureStore) : std::make_unique<InMemorySecureStore>(), preferences)
{
}

ScreenTestFixture::ScreenTestFixture(TestBackend &backend, QUrl url, QSize size, Preferences preferences)
    : ScreenTestFixture(nullptr, preferences)
{
    showWindow(size);
    // An empty url falls back to the test backend's own address, and awaitTask blocks until the
    // client is open.
    awaitTask(m_services->backend().open(url.isEmpty() ? backend.url() : url, backend.anonKey()));
    standInSessionScreens();
}

// m_folder is declared before m_services, so it is already set when preferencesFile dereferences
// it here.
ScreenTestFixture::ScreenTestFixture(std::shared_ptr<QTemporaryDir> folder, std::unique_ptr<SecureStore> secureStore,
                                     Preferences preferences)
    : m_folder(std::move(folder))
    , m_services(std::make_unique<AppServices>(preferencesFile(*m_folder, preferences), std::move(secureStore)))
{
    auto dialogs = std::make_unique<FakeDialogPresenter>();
    // The raw pointer is taken before the unique_ptr is moved away, because after the move dialogs
    // is empty.
    m_dialogs = dialogs.get();
    m_services->setDialogs(std::move(dialogs));
    // Screens are tested under the input conventions the program runs with (installed once for the process).
    AppInputConventions::install(*QCoreApplication::instance());
}

QString ScreenTestFixture::preferencesFile(const QTemporaryDir &folder, Preferences preferences)
{
    // The unwritable case makes an ordinary file named blocker, so the parent folder of
    // blocker/preferences.ini can never be created.
    if (preferences == Preferences::writable)
        return folder.filePath(u"preferences.ini"_s);
    // A folder that cannot exist, because a file holds its name (also refused to root).
    QFile blocker(folder.filePath(u"blocker"_s));
    if (blocker.open(QIODevice::WriteOnly))
        blocker.close();
    return folder.filePath(u"blocker/preferences.ini"_s);
}

ScreenTestFixture::~ScreenTestFixture()
{
    // The window and its pages go first, while the services they may still use are alive.
    // In-flight requests are aborted only after that.
    closeWindow();
    abortRequestsInFlight(m_services->backend());
}

QCoro::Task<> ScreenTestFixture::open(QUrl url, QString publishableKey)
{
    // The arguments are taken by value so they stay alive across the co_await.
    co_await m_services->backend().open(std::move(url), std::move(publishableKey));
}

QCoro::Task<> ScreenTestFixture::signIn(QUrl url, QString publishableKey, TestUser user)
{
    BackendClient &backend = m_services->backend();
    co_await backend.open(std::move(url), std::move(publishableKey));
    // Runs only after open has finished, on the same client.
    co_await backend.signInWithPassword(user.email, user.password);
}

void ScreenTestFixture::signIn(const TestUser &user)
{
    awaitTask(m_services->backend().signInWithPassword(user.email, user.password));
}

TestUser ScreenTestFixture::signInNewTeacher(TestBackend &backend)
{
    // Blocks until the backend has made the user, keeps it as m_teacher, then signs in through the
    // blocking overload.
    m_teacher = awaitTask(backend.createUser());
    signIn(m_teacher);
    return m_teacher;
}

Navigator &ScreenTestFixture::showWindow(QSize size)
{
    // Later calls return the existing navigator and ignore the size. The navigator is a child of
    // the window, so deleting the window deletes it too.
    if (!m_window) {
        m_window = new QStackedWidget;
        m_navigator = new Navigator(m_window);
        m_window->setLayoutDirection(Qt::RightToLeft);
        m_window->resize(size);
        m_window->show();
    }
    return *m_navigator;
}

void ScreenTestFixture::start(QWidget *page)
{
    // Needs showWindow first, since m_navigator is null before that. The replacement task goes to
    // detach, so start returns without waiting for it.
    detach(m_navigator, m_navigator->replaceAll(page));
}

QString ScreenTestFixture::currentPageName() const
{
    const QWidget *page = m_navigator->currentPage();
    if (!page)
        return {};
    return page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : page->objectName();
}

void ScreenTestFixture::closeWindow()
{
    if (!m_window)
        return;
    // The QPointer reads null if the window was already deleted elsewhere. m_navigator is cleared
    // because it died as the window's child.
    delete m_window.data();
    m_navigator = nullptr;
    // Flows still waiting on the pages run to their end before the services go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ScreenTestFixture::standInSessionScreens()
{
    // Both lambdas capture this and are stored in m_services, which the fixture owns. A home
    // notice is recorded even when it is empty.
    m_services->sessionScreens().login = [this] {
        ++m_loginPagesMade;
        return namedPage(u"login"_s);
    };
    m_services->sessionScreens().home = [this](std::optional<QString> resetNotice) {
        m_homeNotices.append(resetNotice);
        return namedPage(u"home"_s);
    };
}

std::unique_ptr<ScreenTestFixture> ScreenTestFixture::nextStart()
{
    // The shared folder lives until both fixtures are gone. The new fixture is always writable,
    // has no window, and its client is not yet opened.
    return std::unique_ptr<ScreenTestFixture>(new ScreenTestFixture(
        m_folder, std::make_unique<BorrowedSecureStore>(m_services->secureStore()), Preferences::writable));
}
