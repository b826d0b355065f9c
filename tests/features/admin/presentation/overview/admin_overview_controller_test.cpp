/*
 * Drives AdminOverviewController against the running backend with no widgets. Each case signs in
 * as a freshly created admin through AdminPeopleFixture and calls load() directly, awaiting or
 * holding the returned task. The first case deletes and then restores the caller's app_admins row
 * between loads, to show that a refused refresh drops the metrics and a later load brings them
 * back. The other cases check that a second load during a running one returns at once, and that
 * deleting the controller mid-load still lets the pending task be awaited.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/presentation/overview/admin_overview_controller.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// The exact error text the controller must report after a refused load; compared in full, not by
// prefix.
const QString dashboardFailure = u"تعذر تحميل مؤشرات لوحة المدير."_s;

} // namespace

// Every case builds its own controller on its own session; only the backend handle is shared
// across cases.
class AdminOverviewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aFailedRefreshDropsTheCountersAndARetryBringsThemBack();
    void aSecondLoadWhileOneRunsDoesNothing();
    void closingTheOverviewWhileItLoadsIsHarmless();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void AdminOverviewControllerTest::initTestCase()
{
    // With no started backend the whole run fails here, before any case touches the network.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AdminOverviewControllerTest::aFailedRefreshDropsTheCountersAndARetryBringsThemBack()
{
    // The admin is kept as an optional because its id is needed later to delete and re-add its
    // rights row.
    const std::optional<TestUser> admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    const auto session = AdminPeopleFixture::openAs(*m_backend, admin);
    AdminOverviewController controller(session->client());
    awaitTask(controller.load());
    QVERIFY(controller.metrics());
    // At least one user must exist, since the admin itself counts among the users.
    QVERIFY(controller.metrics()->usersTotal >= 1);
    QVERIFY(!controller.errorText());

    // The rights go while the panel is open: the backend refuses the refresh.
    RestQuery row(u"app_admins"_s);
    // Deleting the app_admins row while the session stays open makes the next load fail on rights
    // rather than on sign-in.
    row.eq(u"user_id"_s, admin->id);
    awaitTask(m_backend->service().deleteRows(std::move(row)));
    awaitTask(controller.load());
    // A failed refresh clears the earlier metrics instead of leaving stale counters beside the
    // error.
    QVERIFY(!controller.metrics());
    QCOMPARE(controller.errorText().value_or(QString()), dashboardFailure);

    // Re-adding the row under the admin rank is enough for the same controller to load again; no
    // new session is opened.
    AdminPeopleFixture::addAdminRow(*m_backend, admin->id, u"admin"_s);
    awaitTask(controller.load());
    QVERIFY(controller.metrics());
    QVERIFY(!controller.errorText());
}

void AdminOverviewControllerTest::aSecondLoadWhileOneRunsDoesNothing()
{
    const auto session = AdminPeopleFixture::openAs(*m_backend,
                                                    AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow));
    AdminOverviewController controller(session->client());
    awaitTask(controller.load());

    QSignalSpy changes(&controller, &AdminOverviewController::changed);
    // The task is held without awaiting, so the load is still in flight when the next lines look
    // at the controller.
    QCoro::Task<> first = controller.load();
    QVERIFY(controller.isLoading());
    QVERIFY(controller.metrics()); // a refresh keeps showing the counters it has
    // Taken after the first load has started, so any changed signals it emitted so far are not
    // counted against the second call.
    const int changesOfFirst = int(changes.size());
    QCoro::Task<> second = controller.load();
    // A load called during a running one must come back already finished and emit nothing.
    QVERIFY(second.isReady());
    QCOMPARE(changes.size(), changesOfFirst);
    awaitTask(std::move(first));
    QVERIFY(!controller.isLoading());
}

void AdminOverviewControllerTest::closingTheOverviewWhileItLoadsIsHarmless()
{
    const auto session = AdminPeopleFixture::openAs(*m_backend,
                                                    AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow));
    // Created on the heap so it can be deleted while its own load task is still pending.
    auto *controller = new AdminOverviewController(session->client());
    QCoro::Task<> loading = controller->load();
    delete controller;
    // Awaiting the orphaned task must end without touching the deleted controller.
    awaitTask(std::move(loading));
}

// No window is needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(AdminOverviewControllerTest)
#include "admin_overview_controller_test.moc"
