/*
 * Drives AdminUsersController against the real backend. Each slot inserts its own accounts and
 * narrows the list to them by searching for a unique token. A ManualTimerClock replaces real time,
 * so the search delay passes only when a slot advances it; searchFor and openSection use it to
 * type, wait out the delay and then wait for the load. The counts checked show pages of 25
 * accounts. A HoldingProxy between client and backend holds back one load's request so that a
 * later load finishes first, and the slots check that the late answer changes nothing. Status
 * changes are checked through the controller's message signal and the database row.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/presentation/users/admin_users_controller.h"
#include "platform/async/manual_timer_clock.h"
#include "support/holding_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using AdminPeopleFixture::Caller;

namespace {

// Keeps the ids in list order, so comparisons check both which accounts came back and their order.
QStringList idsOf(const QList<AdminUserAccount> &accounts)
{
    QStringList ids;
    for (const AdminUserAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

// Takes the first argument of each emission the spy recorded, the message text, in emission order.
QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.first().toString());
    return texts;
}

} // namespace

// The users section's state against the real backend: each test's accounts carry a token of their own in their
// e-mails, which the search finds them by.
class AdminUsersControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void pagesThroughTheMatchingAccounts();
    void aPageThatNoLongerExistsMovesBackToTheLast();
    void theSearchWaitsForAPauseInTyping();
    void aFilterLoadsTheFirstPageAtOnce();
    void aSlowerEarlierLoadChangesNothing();
    void anOvertakenLoadDoesNotMoveBackToTheLastPage();
    void aFailedLoadClearsTheListAndKeepsThePage();
    void protectedAccountsCannotBeChanged();
    void suspendingUnderTheActiveFilterDropsTheAccountAndKeepsItSelected();
    void aRefusedChangeIsAMessageAndNoReload();
    void aChangeAskedForDuringAnotherWaitsItsTurn();

private:
    // session is declared first so it is destroyed after the controller, which was built on its
    // client.
    struct Section {
        std::unique_ptr<TestClient> session;
        std::unique_ptr<AdminUsersController> controller;
    };
    // An administrator's section over url (the backend when empty), searched for token and loaded.
    Section openSection(const QString &token, QUrl url = {});
    void searchFor(AdminUsersController &controller, const QString &text);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Shared by every controller these slots create; time moves only through advance.
    ManualTimerClock m_clock;
    std::optional<TestUser> m_admin;
};

void AdminUsersControllerTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

// Advancing by exactly searchDelay fires the pending search; the wait then covers the network
// round trip.
void AdminUsersControllerTest::searchFor(AdminUsersController &controller, const QString &text)
{
    controller.setSearchText(text);
    m_clock.advance(AdminUsersController::searchDelay);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
}

AdminUsersControllerTest::Section AdminUsersControllerTest::openSection(const QString &token, QUrl url)
{
    Section section;
    section.session = AdminPeopleFixture::openAs(*m_backend, m_admin, url);
    // The third argument is the id the controller treats as the signed-in administrator's own
    // account, which it protects from changes.
    section.controller = std::make_unique<AdminUsersController>(section.session->client(), m_clock, m_admin->id);
    searchFor(*section.controller, token);
    return section;
}

void AdminUsersControllerTest::pagesThroughTheMatchingAccounts()
{
    const QString token = TestDatabase::uniqueName(u"pages"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 26);
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;

    // 26 accounts at 25 a page make two pages, the second holding only the 26th account.
    QCOMPARE(controller.totalCount(), qint64(26));
    QCOMPARE(controller.pageCount(), qint64(2));
    QCOMPARE(idsOf(controller.users()), ids.mid(0, 25));
    // A fresh load selects the first account shown.
    QCOMPARE(controller.selectedUserId().value_or(QString()), ids.first());
    QVERIFY(!controller.canGoToPreviousPage());
    QVERIFY(controller.canGoToNextPage());

    controller.selectUser(ids.at(3));
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(controller.page(), qint64(1));
    QCOMPARE(idsOf(controller.users()), QStringList{ids.at(25)});
    // The account selected on the first page is not on the second, so the selection moves to the
    // only account there.
    QCOMPARE(controller.selectedUserId().value_or(QString()), ids.at(25));
    QVERIFY(controller.canGoToPreviousPage());
    QVERIFY(!controller.canGoToNextPage());

    // A refresh keeps the page and the selection on it.
    awaitTask(controller.loadUsers());
    QCOMPARE(controller.page(), qint64(1));
    QCOMPARE(controller.selectedUser().value_or(AdminUserAccount()).id, ids.at(25));

    searchFor(controller, token + u"-nobody"_s);
    QCOMPARE(controller.totalCount(), qint64(0));
    QCOMPARE(controller.page(), qint64(0));
    // No matches still count as one empty page, so neither page move is offered.
    QCOMPARE(controller.pageCount(), qint64(1));
    QVERIFY(controller.users().isEmpty());
    QVERIFY(!controller.selectedUserId());
    QVERIFY(!controller.canGoToPreviousPage() && !controller.canGoToNextPage());
    QVERIFY(!controller.errorText());
}

void AdminUsersControllerTest::aPageThatNoLongerExistsMovesBackToTheLast()
{
    const QString token = TestDatabase::uniqueName(u"shrink"_s);
    // 60 accounts make three pages of 25, 25 and 10.
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 60);
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(controller.page(), qint64(2));

    // Leaves 40 accounts, which fill only two pages, so page 2 no longer exists.
    m_database->query(u"delete from auth.users where id = any($1::uuid[])"_s,
                      {u"{"_s + ids.mid(40).join(u',') + u"}"_s});
    // The reload finds page 2 past the end and moves to page 1, which holds the 15 accounts at
    // indices 25 to 39.
    awaitTask(controller.loadUsers());
    QCOMPARE(controller.page(), qint64(1));
    QCOMPARE(controller.totalCount(), qint64(40));
    QCOMPARE(idsOf(controller.users()), ids.mid(25, 15));

    m_database->query(u"delete from auth.users where id = any($1::uuid[])"_s,
                      {u"{"_s + ids.mid(0, 40).join(u',') + u"}"_s});
    // With no accounts left, the only page is page 0, and it is empty.
    awaitTask(controller.loadUsers());
    QCOMPARE(controller.page(), qint64(0));
    QCOMPARE(controller.totalCount(), qint64(0));
    QVERIFY(controller.users().isEmpty());
}

void AdminUsersControllerTest::theSearchWaitsForAPauseInTyping()
{
    const QString token = TestDatabase::uniqueName(u"typing"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 2);
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;
    QCOMPARE(controller.totalCount(), qint64(2));

    // Each new text restarts the wait: 300 ms after the first, 300 after the second, then 399
    // after the third, never reaching the delay.
    controller.setSearchText(token + u"-0"_s);
    m_clock.advance(300ms);
    controller.setSearchText(token + u"-00"_s);
    m_clock.advance(300ms);
    controller.setSearchText(token + u"-001"_s);
    m_clock.advance(399ms);
    QVERIFY(!controller.isLoading());
    QCOMPARE(controller.totalCount(), qint64(2));

    // The 400th millisecond after the last text starts the load at once.
    m_clock.advance(1ms);
    QVERIFY(controller.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    // Only the first of the two accounts matches the longer text.
    QCOMPARE(idsOf(controller.users()), QStringList{ids.first()});
}

void AdminUsersControllerTest::aFilterLoadsTheFirstPageAtOnce()
{
    const QString token = TestDatabase::uniqueName(u"filter"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 27);
    // The last of the 27 accounts, the only one on page 1, becomes the only suspended one.
    m_database->query(u"update public.profiles set status = 'suspended' where id = $1::uuid"_s, {ids.at(26)});
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);

    // Unlike the search text, a filter does not wait for the clock: the load starts, and the page
    // returns to 0, before the call returns.
    controller.setStatusFilter(u"suspended"_s);
    QVERIFY(controller.isLoading());
    QCOMPARE(controller.page(), qint64(0));
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(idsOf(controller.users()), QStringList{ids.at(26)});
    QCOMPARE(controller.statusFilter(), u"suspended"_s);
}

void AdminUsersControllerTest::aSlowerEarlierLoadChangesNothing()
{
    const QString token = TestDatabase::uniqueName(u"slow"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 30);
    m_database->query(u"update public.profiles set status = 'suspended' where id = $1::uuid"_s, {ids.at(4)});
    // All requests pass through this proxy, so one of them can be held back.
    HoldingProxy proxy(m_backend->url());
    const Section section = openSection(token, proxy.url());
    AdminUsersController &controller = *section.controller;
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);

    // Holds the refresh of page 1 with no filter.
    proxy.holdRequestsTo("/rest/v1/rpc/admin_list_users");
    QCoro::Task<> older = controller.loadUsers();
    // Waiting for held bytes makes sure the older request was sent before the newer one.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    // An empty route stops holding, so the filtered load passes straight through.
    proxy.holdRequestsTo({});
    controller.setStatusFilter(u"suspended"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(idsOf(controller.users()), QStringList{ids.at(4)});

    // The older answer now arrives after the newer one; its unfiltered page 1 must not replace the
    // filtered result.
    proxy.release();
    awaitTask(std::move(older));
    QCOMPARE(controller.page(), qint64(0));
    QCOMPARE(idsOf(controller.users()), QStringList{ids.at(4)});
    QCOMPARE(controller.totalCount(), qint64(1));
    QVERIFY(!controller.isLoading());
}

void AdminUsersControllerTest::anOvertakenLoadDoesNotMoveBackToTheLastPage()
{
    const QString token = TestDatabase::uniqueName(u"overtaken"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 60);
    HoldingProxy proxy(m_backend->url());
    const Section section = openSection(token, proxy.url());
    AdminUsersController &controller = *section.controller;
    for (int step = 0; step < 2; ++step) {
        controller.goToNextPage();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    }
    QCOMPARE(controller.page(), qint64(2));

    // The third page is gone when its refresh is answered: on arrival that load would move to the second page and
    // load it, over the first page asked for meanwhile.
    m_database->query(u"delete from auth.users where id = any($1::uuid[])"_s,
                      {u"{"_s + ids.mid(40).join(u',') + u"}"_s});
    // Holds the refresh of page 2, so the two page moves below are answered first.
    proxy.holdRequestsTo("/rest/v1/rpc/admin_list_users");
    QCoro::Task<> older = controller.loadUsers();
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    proxy.holdRequestsTo({});
    // Two steps back to page 0 while the refresh of page 2 is still held.
    controller.goToPreviousPage();
    controller.goToPreviousPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(controller.page(), qint64(0));

    proxy.release();
    awaitTask(std::move(older));
    QCOMPARE(controller.page(), qint64(0));
    // The late answer neither moved the page to 1 nor replaced the first page's 25 accounts.
    QCOMPARE(controller.totalCount(), qint64(40));
    QCOMPARE(idsOf(controller.users()), ids.mid(0, 25));
    QVERIFY(!controller.isLoading());
}

void AdminUsersControllerTest::aFailedLoadClearsTheListAndKeepsThePage()
{
    const QString token = TestDatabase::uniqueName(u"failing"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 30);
    // A caller of its own, so taking its admin row away does not touch m_admin, which the other
    // slots sign in as.
    const std::optional<TestUser> admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    const auto session = AdminPeopleFixture::openAs(*m_backend, admin);
    AdminUsersController controller(session->client(), m_clock, admin->id);
    searchFor(controller, token);
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);

    // The rights go while the section is open: the backend refuses the next load.
    m_database->query(u"delete from public.app_admins where user_id = $1::uuid"_s, {admin->id});
    // The backend refuses, so errorText is set and the list, count and selection are emptied. Page
    // 1 is kept, so the next load asks for the same page.
    awaitTask(controller.loadUsers());
    QCOMPARE(controller.errorText().value_or(QString()), u"تعذر تحميل حسابات المستخدمين."_s);
    QVERIFY(controller.users().isEmpty());
    QCOMPARE(controller.totalCount(), qint64(0));
    QVERIFY(!controller.selectedUserId());
    QCOMPARE(controller.page(), qint64(1));

    // Restoring the row lets the same page load again: the 5 accounts from index 25 onwards.
    AdminPeopleFixture::addAdminRow(*m_backend, admin->id, u"admin"_s);
    awaitTask(controller.loadUsers());
    QVERIFY(!controller.errorText());
    QCOMPARE(idsOf(controller.users()), ids.mid(25));
}

void AdminUsersControllerTest::protectedAccountsCannotBeChanged()
{
    const QString token = TestDatabase::uniqueName(u"protected"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 3);
    // The second account gets an admin row with the editor role, which protects it as well.
    AdminPeopleFixture::addAdminRow(*m_backend, ids.at(1), u"editor"_s);
    const auto session = AdminPeopleFixture::openAs(*m_backend, m_admin);
    // The section believes the first account is the signed-in administrator's own.
    AdminUsersController controller(session->client(), m_clock, ids.at(0));
    searchFor(controller, token);
    const QList<AdminUserAccount> accounts = controller.users();
    QCOMPARE(accounts.size(), 3);

    // Protected here means the controller's own account or one with an admin row; the third
    // account is neither.
    QVERIFY(controller.isProtected(accounts.at(0)));
    QVERIFY(controller.isProtected(accounts.at(1)));
    QVERIFY(!controller.isProtected(accounts.at(2)));
    QVERIFY(!controller.canChangeStatus(accounts.at(0)));
    QVERIFY(controller.canChangeStatus(accounts.at(2)));

    QSignalSpy messages(&controller, &AdminUsersController::message);
    // changeStatus on a protected account does nothing visible: no message, and both rows stay
    // active.
    awaitTask(controller.changeStatus(accounts.at(0), u"suspended"_s));
    awaitTask(controller.changeStatus(accounts.at(1), u"suspended"_s));
    QVERIFY(messages.isEmpty());
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(0)), u"active"_s);
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(1)), u"active"_s);
}

void AdminUsersControllerTest::suspendingUnderTheActiveFilterDropsTheAccountAndKeepsItSelected()
{
    const QString token = TestDatabase::uniqueName(u"suspend"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 3);
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;
    // Only active accounts are listed, so a suspended one leaves the list after the change.
    controller.setStatusFilter(u"active"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    controller.selectUser(ids.at(1));

    QSignalSpy messages(&controller, &AdminUsersController::message);
    // The change marks the controller busy before it first suspends, so isBusy is already true
    // here.
    QCoro::Task<> changing = controller.changeStatus(controller.selectedUser().value(), u"suspended"_s);
    QVERIFY(controller.isBusy());
    // While one change runs, no other account may be changed.
    QVERIFY(!controller.canChangeStatus(controller.users().at(2)));
    awaitTask(std::move(changing));
    QVERIFY(!controller.isBusy());
    QCOMPARE(messageTexts(messages), QStringList{u"تم إيقاف الحساب"_s});
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(1)), u"suspended"_s);
    QCOMPARE(idsOf(controller.users()), (QStringList{ids.at(0), ids.at(2)}));
    // No other account moves under the pointer: the one acted on stays selected, as it now stands.
    QCOMPARE(controller.selectedUserId().value_or(QString()), ids.at(1));
    QCOMPARE(controller.selectedUser().value_or(AdminUserAccount()).status, u"suspended"_s);
    controller.selectUser(ids.at(2));
    controller.selectUser(ids.at(1)); // once another was chosen, the hidden account is no longer held
    QVERIFY(!controller.selectedUser());

    // Clearing the filter lists the suspended account again, so it can be selected and
    // reactivated.
    controller.setStatusFilter(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    controller.selectUser(ids.at(1));
    awaitTask(controller.changeStatus(controller.selectedUser().value(), u"active"_s));
    QCOMPARE(messageTexts(messages), (QStringList{u"تم إيقاف الحساب"_s, u"تم تفعيل الحساب"_s}));
    QCOMPARE(controller.selectedUser().value_or(AdminUserAccount()).status, u"active"_s);
}

void AdminUsersControllerTest::aRefusedChangeIsAMessageAndNoReload()
{
    const QString token = TestDatabase::uniqueName(u"refused"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 2);
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;
    // Made an administrator after the page was loaded: the list still offers the button, the backend refuses.
    AdminPeopleFixture::addAdminRow(*m_backend, ids.at(0), u"admin"_s);

    QSignalSpy messages(&controller, &AdminUsersController::message);
    // The list still shows no admin role for this account, so the change is asked for and the
    // backend refuses it.
    awaitTask(controller.changeStatus(controller.users().at(0), u"suspended"_s));
    QCOMPARE(messageTexts(messages), QStringList{u"تعذر تغيير حالة الحساب"_s});
    QCOMPARE(controller.users().at(0).adminRole, QString()); // not reloaded
    QVERIFY(!controller.isBusy());
    // The row kept its status, and the refusal left the controller idle.
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(0)), u"active"_s);
}

void AdminUsersControllerTest::aChangeAskedForDuringAnotherWaitsItsTurn()
{
    const QString token = TestDatabase::uniqueName(u"turns"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 2);
    const Section section = openSection(token);
    AdminUsersController &controller = *section.controller;
    const QList<AdminUserAccount> accounts = controller.users();
    QCOMPARE(accounts.size(), 2);

    // Two confirmations answered one after the other: the second change waits for the first, not dropped unsaid.
    QSignalSpy messages(&controller, &AdminUsersController::message);
    QCoro::Task<> first = controller.changeStatus(accounts.at(0), u"suspended"_s);
    QVERIFY(controller.isBusy());
    // Started while the first change is still busy. Awaiting first and then second shows the
    // messages arrive in the order the changes were asked for.
    QCoro::Task<> second = controller.changeStatus(accounts.at(1), u"suspended"_s);
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    QVERIFY(!controller.isBusy());
    QCOMPARE(messageTexts(messages), (QStringList{u"تم إيقاف الحساب"_s, u"تم إيقاف الحساب"_s}));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(0)), u"suspended"_s);
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(1)), u"suspended"_s);
}

QTEST_GUILESS_MAIN(AdminUsersControllerTest)
#include "admin_users_controller_test.moc"
