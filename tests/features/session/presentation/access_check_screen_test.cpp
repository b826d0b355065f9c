/*
 * Qt Test cases for the access check screen, run against a live test backend and its database.
 * Each case creates a user and may change that user's rows directly in SQL. It then signs in
 * through ScreenTestFixture, starts the screen and waits until the check ends or the fixture lands
 * on another page. The cases cover blocked or missing profiles, active accounts going home with
 * one notice, runs with no session, unreachable or silent backends with retry, signing out while
 * offline, and a preferences folder that cannot be written. initTestCase must succeed first, since
 * every case uses m_backend and m_database.
 */
#include "app/page_wiring.h"
#include "features/session/presentation/access_check_screen.h"

#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "theme/app_theme_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A value in the status column of the data table that tells the test to delete the profile row
// instead of setting a status.
const QString noProfile = u"(no profile row)"_s;

// How the backend fails the check in anUnreachableBackendOffersToCheckAgain.
enum class Unreachable { stopped, failing, silent };

} // namespace

class AccessCheckScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void statesWhyAnAccountCannotGoOn_data();
    void statesWhyAnAccountCannotGoOn();
    void anActiveAccountGoesHomeWithTheTermNotice_data();
    void anActiveAccountGoesHomeWithTheTermNotice();
    void withoutASessionGoesStraightToSignIn();
    void anUnreachableBackendOffersToCheckAgain_data();
    void anUnreachableBackendOffersToCheckAgain();
    void signingOutReachesSignInEvenWhenTheServiceIsUnreachable();
    void anUnwritableSettingsFolderStillLeadsHome_data();
    void anUnwritableSettingsFolderStillLeadsHome();

private:
    AccessCheckScreen *startCheck(ScreenTestFixture &host);
    void waitUntilChecked(AccessCheckScreen *screen);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void AccessCheckScreenTest::initTestCase()
{
    // Returns null when no backend was started. QFAIL then ends the run before any case touches
    // the missing backend or database.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

AccessCheckScreen *AccessCheckScreenTest::startCheck(ScreenTestFixture &host)
{
    auto *screen = new AccessCheckScreen(sessionPagesServices(host.services()));
    host.start(screen);
    return screen;
}

void AccessCheckScreenTest::waitUntilChecked(AccessCheckScreen *screen)
{
    // Polls every few milliseconds for up to 20 seconds, enough for a check that goes through real
    // network calls.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isChecking(), 20000);
}

void AccessCheckScreenTest::statesWhyAnAccountCannotGoOn_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");

    // Only an exact lowercase active lets the account on. The capitalised and padded rows expect
    // the general message, so the status is not trimmed or case-folded.
    QTest::newRow("suspended") << u"suspended"_s << u"تم إيقاف هذا الحساب"_s;
    QTest::newRow("other status") << u"pending"_s << u"الحساب غير متاح"_s;
    QTest::newRow("active/capitalised") << u"Active"_s << u"الحساب غير متاح"_s;
    QTest::newRow("active/with spaces") << u" active "_s << u"الحساب غير متاح"_s;
    QTest::newRow("empty status") << QString() << u"الحساب غير متاح"_s;
    QTest::newRow("no profile") << noProfile << u"لم يتم العثور على ملف الحساب"_s;
}

void AccessCheckScreenTest::statesWhyAnAccountCannotGoOn()
{
    QFETCH(QString, status);
    QFETCH(QString, message);
    const TestUser user = awaitTask(m_backend->createUser());
    if (status == noProfile)
        m_database->query(u"DELETE FROM public.profiles WHERE id = $1 RETURNING id"_s, {user.id});
    else
        m_database->query(u"UPDATE public.profiles SET status = $1 WHERE id = $2 RETURNING id"_s, {status, user.id});
    ScreenTestFixture host(*m_backend);
    host.signIn(user);

    AccessCheckScreen *screen = startCheck(host);
    waitUntilChecked(screen);

    // The message must match both through the accessor and on the label the teacher sees.
    QCOMPARE(screen->message(), std::optional<QString>(message));
    QCOMPARE(screen->findChild<QLabel *>(u"message"_s)->text(), message);
    QVERIFY(screen->findChild<AppSecondaryButton *>(u"retryButton"_s)->isVisible());
    QVERIFY(screen->findChild<QPushButton *>(u"signOutButton"_s)->isVisible());
    QCOMPARE(host.currentPageName(), u"AccessCheckScreen"_s);
    // A blocked account stays on this screen and sends home no notice.
    QVERIFY(host.homeNotices().isEmpty());
}

void AccessCheckScreenTest::anActiveAccountGoesHomeWithTheTermNotice_data()
{
    QTest::addColumn<bool>("subjectsWereReset");
    QTest::newRow("no reset") << false;
    QTest::newRow("subjects emptied") << true;
}

void AccessCheckScreenTest::anActiveAccountGoesHomeWithTheTermNotice()
{
    QFETCH(bool, subjectsWereReset);
    const TestUser user = awaitTask(m_backend->createUser());
    if (subjectsWereReset) {
        // As the term-end reset leaves an account it emptied, without touching the calendar others share.
        m_database->query(u"INSERT INTO public.user_academic_term_sync (user_id, pending_reset_at) VALUES ($1, now()) "
                          u"ON CONFLICT (user_id) DO UPDATE SET pending_reset_at = now() RETURNING user_id"_s,
                          {user.id});
    }
    ScreenTestFixture host(*m_backend);
    host.signIn(user);

    startCheck(host);
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"home"_s, 20000);

    // One notice always reaches home. It is an empty optional without a reset and holds the term
    // text after one.
    QCOMPARE(host.homeNotices().size(), 1);
    const std::optional<QString> notice = host.homeNotices().first();
    QCOMPARE(notice.has_value(), subjectsWereReset);
    if (notice)
        QVERIFY2(notice->contains(u"وتم تفريغ المواد السابقة."_s), qPrintable(*notice));
    // Home was reached directly, without building a login page first.
    QCOMPARE(host.loginPagesMade(), 0);
}

void AccessCheckScreenTest::withoutASessionGoesStraightToSignIn()
{
    // Nothing listens at this address: any backend call would fail the check instead.
    ScreenTestFixture host(*m_backend, closedPortUrl());

    AccessCheckScreen *screen = startCheck(host);
    // Uses QTRY's default timeout, which is enough because no network call is expected.
    QTRY_COMPARE(host.currentPageName(), u"login"_s);
    QCOMPARE(host.loginPagesMade(), 1);
    Q_UNUSED(screen);
}

void AccessCheckScreenTest::anUnreachableBackendOffersToCheckAgain_data()
{
    QTest::addColumn<Unreachable>("backend");
    // The check's sentence, ": ", then the cause (its start, where the cause ends in a time limit).
    QTest::addColumn<QString>("said");

    QTest::newRow("service stopped") << Unreachable::stopped
                                     << u"تعذر التحقق من حالة الحساب: تعذر الاتصال بالخادم: رفض الخادم الاتصال"_s;
    QTest::newRow("server failing") << Unreachable::failing
                                    << u"تعذر التحقق من حالة الحساب: حدث خطأ في الخادم. أعد المحاولة بعد قليل"_s;
    QTest::newRow("no answer") << Unreachable::silent
                               << u"تعذر التحقق من حالة الحساب: انتهت مهلة الاتصال بالخادم بعد "_s;
}

void AccessCheckScreenTest::anUnreachableBackendOffersToCheckAgain()
{
    QFETCH(Unreachable, backend);
    QFETCH(QString, said);
    const TestUser user = awaitTask(m_backend->createUser());
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    // The stored session, reopened where the backend cannot be reached, fails, or never answers.
    RouteRefusingProxy failing(m_backend->url(), {u"GET /rest/v1/profiles"_s});
    SilentServer silent;
    // Picks the address for the row: a closed port for a stopped service, the refusing proxy for a
    // failing one, and the silent server for one that never answers.
    const QUrl url = backend == Unreachable::stopped ? closedPortUrl()
        : backend == Unreachable::failing            ? failing.url()
                                                     : silent.url();
    // The program's 30 seconds, shortened.
    host.services().backend().setDefaultLimit(std::chrono::milliseconds(500));
    // Reopening at the new address keeps the stored session, which the next line confirms. The
    // check therefore runs and fails, instead of going to sign-in.
    awaitTask(host.services().backend().open(url, m_backend->anonKey()));
    QVERIFY(host.services().backend().currentSession());

    AccessCheckScreen *screen = startCheck(host);
    waitUntilChecked(screen);
    // A prefix match, because the silent case's message ends with the time limit that was reached.
    QVERIFY2(screen->message().value_or(QString()).startsWith(said), qPrintable(screen->message().value_or(QString())));
    // The message keeps every line of its text at the window's widths.
    auto *label = screen->findChild<QLabel *>(u"message"_s);
    for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
        host.window().resize(size);
        // heightForWidth is the height the wrapped text needs at the label's width. A smaller
        // height would cut off lines.
        QTRY_VERIFY(label->width() > 0 && label->height() >= label->heightForWidth(label->width()));
    }

    // Nothing is kept from the failed check: the retry runs every step again.
    auto *retry = screen->findChild<AppSecondaryButton *>(u"retryButton"_s);
    QTest::mouseClick(retry, Qt::LeftButton);
    // The retry starts at once, and its button is hidden while the new check runs.
    QVERIFY(screen->isChecking());
    QVERIFY(!retry->isVisible());
    waitUntilChecked(screen);
    QVERIFY2(screen->message().value_or(QString()).startsWith(said), qPrintable(screen->message().value_or(QString())));
    // A repeated failure keeps the teacher on this screen.
    QCOMPARE(host.currentPageName(), u"AccessCheckScreen"_s);
}

void AccessCheckScreenTest::signingOutReachesSignInEvenWhenTheServiceIsUnreachable()
{
    const TestUser user = awaitTask(m_backend->createUser());
    // A suspended account keeps the screen open with its sign-out button showing.
    m_database->query(u"UPDATE public.profiles SET status = 'suspended' WHERE id = $1 RETURNING id"_s, {user.id});
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    AccessCheckScreen *screen = startCheck(host);
    waitUntilChecked(screen);

    // The service goes away before the teacher signs out.
    awaitTask(host.services().backend().open(closedPortUrl(), m_backend->anonKey()));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"signOutButton"_s), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"login"_s, 20000);
    // The local session is dropped even though the service could not be told.
    QVERIFY(!host.services().backend().currentSession());
}

void AccessCheckScreenTest::anUnwritableSettingsFolderStillLeadsHome_data()
{
    QTest::addColumn<QString>("accountTheme");
    QTest::newRow("no theme chosen") << QString();
    QTest::newRow("a theme kept by the account") << u"green"_s;
}

// The check's theme step keeps the account's theme on this machine; where that cannot be written the teacher still
// goes home, in that theme, and the program tells of the folder once.
void AccessCheckScreenTest::anUnwritableSettingsFolderStillLeadsHome()
{
    QFETCH(QString, accountTheme);
    const TestUser user = awaitTask(m_backend->createUser());
    if (!accountTheme.isEmpty()) {
        m_database->query(u"INSERT INTO public.user_visual_preferences (user_id, theme_id) VALUES ($1, $2) "
                          u"RETURNING user_id"_s,
                          {user.id, accountTheme});
    }
    // No custom address, a 1366 by 768 window, and a preferences store whose writes fail.
    ScreenTestFixture host(*m_backend, {}, {1366, 768}, ScreenTestFixture::Preferences::unwritable);
    host.signIn(user);

    startCheck(host);
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"home"_s, 20000);
    // Home still receives exactly one notice, as for a normal sign-in.
    QCOMPARE(host.homeNotices().size(), 1);
    if (!accountTheme.isEmpty())
        QCOMPARE(host.services().themeController().effectiveThemeKey(), accountTheme);
    // The failed write is kept as a report for the program to show.
    QVERIFY(host.services().preferences().writeNotice().hasReport());
}

QTEST_MAIN(AccessCheckScreenTest)
#include "access_check_screen_test.moc"
