/*
 * Tests the admin panel's controller against a real backend, reached in two tests through a proxy
 * that refuses the dashboard metrics route, so the refused count shows whether the dashboard was
 * asked for. Each test makes a caller with the people fixture, opens a session as that caller and
 * builds a controller from its client and a section key. It then awaits initialize() before
 * checking access flags, the overview's error, the visible sections, section choices and the
 * review queue's access. Until initialize() finishes, isAccessLoading() is true, so rights and
 * section counts are read only after awaiting it.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/presentation/panel/admin_panel_controller.h"
#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// The route the proxy refuses, so any dashboard load fails and is counted.
const QString dashboardRoute = u"/rest/v1/rpc/admin_get_dashboard_metrics"_s;
// The overview's error text expected once the refused dashboard load ends.
const QString dashboardFailure = u"تعذر تحميل مؤشرات لوحة المدير."_s;

} // namespace

class AdminPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void onlyAnAdministratorsPanelLoadsAnything_data();
    void onlyAnAdministratorsPanelLoadsAnything();
    void aFailedLoadIsTheDashboardsErrorAndTheFrameStaysUsable();
    void onlyASuperAdministratorMayOpenTheAdministratorsSection();
    void theReviewQueueSeesAnAdministratorNeverAModerator();
    void closingThePanelWhileItChecksIsHarmless();

private:
    // Created once in initTestCase and shared by every test; each test makes its own users on it.
    std::unique_ptr<TestBackend> m_backend;
};

void AdminPanelControllerTest::initTestCase()
{
    // Null when no backend was started for the run, which fails the whole case at once.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AdminPanelControllerTest::onlyAnAdministratorsPanelLoadsAnything_data()
{
    QTest::addColumn<Caller>("caller");
    QTest::addColumn<bool>("isAdmin");

    QTest::newRow("signed out") << Caller::anon << false;
    QTest::newRow("teacher") << Caller::teacher << false;
    // A super-admin claim in user metadata does not make an administrator; only a table row or app
    // metadata does, as the next two rows expect.
    QTest::newRow("user metadata claims super admin") << Caller::userMetadataClaim << false;
    QTest::newRow("admin by table row") << Caller::adminByRow << true;
    QTest::newRow("admin by app metadata") << Caller::adminByAppMetadata << true;
}

void AdminPanelControllerTest::onlyAnAdministratorsPanelLoadsAnything()
{
    QFETCH(Caller, caller);
    QFETCH(bool, isAdmin);

    // The dashboard's route fails here, so a load that should not happen shows in the count.
    RouteRefusingProxy proxy(m_backend->url(), {dashboardRoute});
    // Empty for the signed-out caller, which is why currentUserId is compared against an empty
    // string then.
    const std::optional<TestUser> user = AdminPeopleFixture::createCaller(*m_backend, caller);
    const auto session = AdminPeopleFixture::openAs(*m_backend, user, proxy.url());
    AdminPanelController controller(session->client(), QString());
    QVERIFY(controller.isAccessLoading());

    awaitTask(controller.initialize());
    QVERIFY(!controller.isAccessLoading());
    QCOMPARE(controller.isAdmin(), isAdmin);
    // An administrator's initialize asks for the dashboard once and is refused; a refused caller
    // never reaches the route, so 0.
    QCOMPARE(proxy.refusedCount(), isAdmin ? 1 : 0);
    QCOMPARE(controller.overview().errorText().value_or(QString()), isAdmin ? dashboardFailure : QString());
    // No row ever gets metrics: the load is either refused or never made.
    QVERIFY(!controller.overview().metrics());
    QCOMPARE(controller.currentUserId(), user ? user->id : QString());
}

void AdminPanelControllerTest::aFailedLoadIsTheDashboardsErrorAndTheFrameStaysUsable()
{
    RouteRefusingProxy proxy(m_backend->url(), {dashboardRoute});
    const auto session = AdminPeopleFixture::openAs(
        *m_backend, AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin), proxy.url());
    AdminPanelController controller(session->client(), QString());
    awaitTask(controller.initialize());

    QCOMPARE(controller.overview().errorText().value_or(QString()), dashboardFailure);
    QVERIFY(!controller.overview().isLoading());
    // A failed dashboard load leaves section choice working.
    controller.selectSection(AdminSection::users);
    QCOMPARE(controller.selectedSection(), AdminSection::users);
}

void AdminPanelControllerTest::onlyASuperAdministratorMayOpenTheAdministratorsSection()
{
    const auto adminSession = AdminPeopleFixture::openAs(
        *m_backend, AdminPeopleFixture::createCaller(*m_backend, Caller::adminByAppMetadata));
    // The key chooses the section at construction, before the rights check has run.
    AdminPanelController admin(adminSession->client(), u"reviewQueue"_s);
    QCOMPARE(admin.selectedSection(), AdminSection::reviewQueue);
    awaitTask(admin.initialize());
    // A plain administrator gets 11 sections; a super administrator gets 12, the extra one being
    // the administrators' section.
    QCOMPARE(admin.visibleSections().size(), 11);

    QSignalSpy messages(&admin, &AdminPanelController::message);
    // Refused: the selection stays on reviewQueue and exactly one message is emitted.
    admin.selectSection(AdminSection::administrators);
    QCOMPARE(admin.selectedSection(), AdminSection::reviewQueue);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), u"إدارة المديرين متاحة للمدير الأعلى فقط"_s);

    const auto superSession = AdminPeopleFixture::openAs(
        *m_backend, AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin));
    // The key is trimmed, so " support " still chooses the support section.
    AdminPanelController superAdmin(superSession->client(), u" support "_s);
    QCOMPARE(superAdmin.selectedSection(), AdminSection::support);
    awaitTask(superAdmin.initialize());
    QCOMPARE(superAdmin.visibleSections().size(), 12);
    QSignalSpy changes(&superAdmin, &AdminPanelController::changed);
    superAdmin.selectSection(AdminSection::administrators);
    QCOMPARE(superAdmin.selectedSection(), AdminSection::administrators);
    // Choosing the section already shown emits no second changed signal, so the spy counts 1.
    superAdmin.selectSection(AdminSection::administrators);
    QCOMPARE(changes.size(), 1);
}

void AdminPanelControllerTest::theReviewQueueSeesAnAdministratorNeverAModerator()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    RestQuery moderators(u"question_moderators"_s);
    // A general moderator row for the same user; the snapshot below must still be the
    // administrator's access, not one drawn from this row.
    awaitTask(m_backend->service().insert(std::move(moderators),
                                          QJsonObject{{u"user_id"_s, superAdmin->id}, {u"role"_s, u"general"_s}}));
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    AdminPanelController controller(session->client(), QString());
    awaitTask(controller.initialize());

    const ModerationAccessSnapshot access = controller.reviewQueueAccess();
    QCOMPARE(access, (ModerationAccessSnapshot{true, true, false, superAdmin->id}));
}

void AdminPanelControllerTest::closingThePanelWhileItChecksIsHarmless()
{
    const auto session = AdminPeopleFixture::openAs(*m_backend,
                                                    AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow));
    auto *controller = new AdminPanelController(session->client(), QString());
    QCoro::Task<> initializing = controller->initialize();
    // The controller is deleted while its initialize task is still running; awaiting that task
    // afterwards must complete without touching the deleted controller.
    delete controller;
    awaitTask(std::move(initializing));
}

QTEST_GUILESS_MAIN(AdminPanelControllerTest)
#include "admin_panel_controller_test.moc"
