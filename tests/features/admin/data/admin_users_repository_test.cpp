/*
 * Exercises AdminUsersRepository and AdminAdministratorsRepository against a live backend, reached
 * through a second gateway that cuts every answer to 20 rows. initTestCase sets up the shared
 * state once: the backend, its database, the capped gateway, an admin client and a super-admin
 * client on that gateway, and 60 accounts that share one unique token. Every slot builds its own
 * repository on one of those clients. Slots that need other data insert it under a fresh token so
 * their rows stay apart from the 60. Each slot then checks what comes back, or what the database
 * holds afterwards.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/data/admin_administrators_repository.h"
#include "features/admin/data/admin_users_repository.h"
#include "platform/backend/backend_errors.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QSet>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Keeps the ids in the order the page returned them, so comparing against a slice of m_ids checks
// both which accounts came back and their order.
QStringList idsOf(const QList<AdminUserAccount> &accounts)
{
    QStringList ids;
    for (const AdminUserAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

} // namespace

// The account list and status through the repositories, on a second gateway that caps every answer at 20 rows: a
// page of 25 is cut short, yet the total and the last page still come through.
class AdminUsersRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pagesOfACappedListReachTheEnd_data();
    void pagesOfACappedListReachTheEnd();
    void anOffsetPastTheEndGivesTheLastPage();
    void searchTakesWildcardsLiterallyAndFindsArabicNames_data();
    void searchTakesWildcardsLiterallyAndFindsArabicNames();
    void filtersByStatusAndReadsEachAccount();
    void setsAStatusAndReportsARefusal();
    void listsEveryCandidatePastTheRowCap();

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<SecondGateway> m_cappedGateway;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_superAdmin;
    // Unique name given to all 60 accounts; searching for it leaves out every other row in the
    // table.
    QString m_token;
    QStringList m_ids; // 60 accounts matching m_token, newest first
};

void AdminUsersRepositoryTest::initTestCase()
{
    // Returns null when no backend is running; QFAIL then stops the whole run before anything uses
    // it.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // The gateway is started with a 20-row cap, and both clients below use its URL, so every
    // repository call in the slots passes through the cap.
    m_cappedGateway = std::make_unique<SecondGateway>(*m_backend, QStringList{u"--max-rows"_s, u"20"_s});
    m_admin = AdminPeopleFixture::openAs(*m_backend, AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow),
                                         m_cappedGateway->url());
    m_superAdmin = AdminPeopleFixture::openAs(
        *m_backend, AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin), m_cappedGateway->url());
    m_token = TestDatabase::uniqueName(u"paging"_s);
    // Returns the new ids newest first, which is the order a page lists them in.
    m_ids = AdminPeopleFixture::insertAccounts(*m_database, m_token, 60);
}

// The clients are released before the gateway whose URL they use; the backend and database are
// left to the destructor.
void AdminUsersRepositoryTest::cleanupTestCase()
{
    m_admin.reset();
    m_superAdmin.reset();
    m_cappedGateway.reset();
}

void AdminUsersRepositoryTest::pagesOfACappedListReachTheEnd_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("size");

    // The gateway keeps 20 of a page of 25.
    QTest::newRow("first page") << 0 << 0 << 20;
    // Offset 25 asks for rows 25 to 49, but the cap keeps only the first 20 of them, ids 25 to 44.
    QTest::newRow("second page") << 25 << 25 << 20;
    // Offset 50 leaves 10 of the 60 rows, fewer than the cap, so the final page arrives whole.
    QTest::newRow("last page") << 50 << 50 << 10;
}

void AdminUsersRepositoryTest::pagesOfACappedListReachTheEnd()
{
    QFETCH(int, offset);
    QFETCH(int, firstIndex);
    QFETCH(int, size);

    AdminUsersRepository repository(m_admin->client());
    // The token is padded with spaces and still matches all 60 accounts, so the search is trimmed
    // before use. The total stays 60 even when only 20 rows arrive, so the count does not come
    // from the capped rows.
    const AdminUserPageResult page = awaitTask(repository.getUsers(offset, u"  "_s + m_token + u" "_s, QString()));
    QCOMPARE(page.totalCount, qint64(60));
    QCOMPARE(idsOf(page.users), m_ids.mid(firstIndex, size));
}

void AdminUsersRepositoryTest::anOffsetPastTheEndGivesTheLastPage()
{
    AdminUsersRepository repository(m_admin->client());
    // An offset of 75 is past 60 rows; the repository answers with the last page (offset 50, 10
    // rows) rather than an empty one.
    const AdminUserPageResult page = awaitTask(repository.getUsers(75, m_token, QString()));
    QCOMPARE(page.totalCount, qint64(60));
    QCOMPARE(idsOf(page.users), m_ids.mid(50));

    // When nothing matches at all there is no last page, and the result equals a default-built
    // one.
    const AdminUserPageResult none = awaitTask(repository.getUsers(75, m_token + u"-nobody"_s, QString()));
    QCOMPARE(none, AdminUserPageResult());
}

void AdminUsersRepositoryTest::searchTakesWildcardsLiterallyAndFindsArabicNames_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    // Each name starts with this row's token (t below); the neighbours are what a wildcard read as such would add.
    QTest::newRow("percent is a percent sign") << u"t%"_s << QStringList{u"t%1"_s};
    QTest::newRow("underscore is an underscore") << u"t_"_s << QStringList{u"t_2"_s};
    // In C++ source this is the token followed by one backslash and a 3.
    QTest::newRow("backslash is a backslash") << u"t\\3"_s << QStringList{u"t\\3"_s};
    QTest::newRow("arabic part of a name") << u"t أمل"_s << QStringList{u"t أمل العتيبي"_s};
    // This search has no 't', so it is sent untouched; it matches only through the Arabic surname,
    // and the surrounding spaces must be trimmed.
    QTest::newRow("arabic with spaces around") << u"  العتيبي "_s << QStringList{u"t أمل العتيبي"_s};
    // The bare token matches all seven names, wildcard ones included.
    QTest::newRow("the token finds all") << u"t"_s << QStringList{u"t%1"_s,  u"tA1"_s, u"t_2"_s,          u"tB2"_s,
                                                                  u"t\\3"_s, u"t3"_s,  u"t أمل العتيبي"_s};
}

void AdminUsersRepositoryTest::searchTakesWildcardsLiterallyAndFindsArabicNames()
{
    QFETCH(QString, search);
    QFETCH(QStringList, expected);

    // A fresh token for each data row keeps rows from earlier runs of this slot out of the
    // results. It is 'q' plus 12 lowercase hex digits, so it holds no 't' for withToken to replace
    // by mistake.
    const QString token = u"q"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto withToken = [&token](QString text) { return text.replace(u't', token); };
    const QStringList names{u"t%1"_s, u"tA1"_s, u"t_2"_s, u"tB2"_s, u"t\\3"_s, u"t3"_s, u"t أمل العتيبي"_s};
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, int(names.size()), QString());
    for (int i = 0; i < names.size(); ++i) {
        // Each account gets its name with 't' swapped for the token, so every name starts with the
        // token.
        m_database->query(u"update public.profiles set full_name = $2 where id = $1::uuid"_s,
                          {ids.at(i), withToken(names.at(i))});
    }

    AdminUsersRepository repository(m_admin->client());
    // Only searches written in terms of 't' get the token; the Arabic-only search is kept as
    // written.
    const QString query = search.contains(u't') ? withToken(search) : search;
    const AdminUserPageResult page = awaitTask(repository.getUsers(0, query, QString()));
    QStringList found;
    for (const AdminUserAccount &account : page.users) {
        // A search without the token can match accounts from elsewhere, so only this batch, picked
        // out by email prefix, is counted.
        if (account.email.startsWith(token))
            found.append(account.fullName);
    }
    QStringList wanted;
    for (const QString &name : std::as_const(expected))
        wanted.append(withToken(name));
    // Sorting both lists checks which names came back while ignoring the order.
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(found, wanted);
}

void AdminUsersRepositoryTest::filtersByStatusAndReadsEachAccount()
{
    const QString token = TestDatabase::uniqueName(u"status"_s);
    // Three accounts named after "معلم", numbered from 1, newest first.
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 3, u"معلم"_s);
    // The middle account is suspended and the newest-but-one is left alone; the third is given a
    // super_admin row below.
    m_database->query(u"update public.profiles set status = 'suspended' where id = $1::uuid"_s, {ids.at(1)});
    AdminPeopleFixture::addAdminRow(*m_backend, ids.at(2), u"super_admin"_s);

    AdminUsersRepository repository(m_admin->client());
    // The filter is padded with spaces and still works, so the status is trimmed before it is
    // checked.
    const AdminUserPageResult suspended = awaitTask(repository.getUsers(0, token, u" suspended "_s));
    QCOMPARE(idsOf(suspended.users), QStringList{ids.at(1)});
    QCOMPARE(suspended.totalCount, qint64(1));
    const AdminUserPageResult active = awaitTask(repository.getUsers(0, token, u"active"_s));
    // The active filter keeps accounts 0 and 2, in newest-first order, and skips the suspended
    // one.
    QCOMPARE(idsOf(active.users), (QStringList{ids.at(0), ids.at(2)}));

    const AdminUserAccount newest = active.users.first();
    QCOMPARE(newest.email, token + u"-001@example.com"_s);
    QCOMPARE(newest.fullName, u"معلم 1"_s);
    QCOMPARE(newest.status, u"active"_s);
    QVERIFY(newest.createdAt && newest.createdAt->isValid());
    // An account without an admin row reads back an empty role; the last one carries the
    // super_admin row added above.
    QCOMPARE(newest.adminRole, QString());
    QCOMPARE(active.users.last().adminRole, u"super_admin"_s);

    // A filter the list does not offer is a client's mistake, refused as such.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.getUsers(0, token, u"deleted"_s)));
}

void AdminUsersRepositoryTest::setsAStatusAndReportsARefusal()
{
    const QString token = TestDatabase::uniqueName(u"setstatus"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 2);
    AdminPeopleFixture::addAdminRow(*m_backend, ids.at(1), u"admin"_s);
    AdminUsersRepository repository(m_admin->client());
    AdminUserPageResult page = awaitTask(repository.getUsers(0, token, QString()));

    // " Suspended" is trimmed and lowercased on the way, so the stored status reads "suspended".
    awaitTask(repository.setStatus(page.users.at(0), u" Suspended"_s));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(0)), u"suspended"_s);
    // The second account has an admin row, so suspending it is refused with a BackendError and its
    // status stays active.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.setStatus(page.users.at(1), u"suspended"_s)));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(1)), u"active"_s);
}

void AdminUsersRepositoryTest::listsEveryCandidatePastTheRowCap()
{
    AdminAdministratorsRepository repository(m_superAdmin->client());
    // More than 20 candidates come back through the capped gateway, so the candidate list is not
    // read as capped rows; all 60 inserted accounts appear in it.
    const QList<AdminAdministratorCandidate> candidates = awaitTask(repository.getCandidates());
    QSet<QString> ids;
    for (const AdminAdministratorCandidate &candidate : candidates)
        ids.insert(candidate.id);
    QVERIFY(candidates.size() > 20);
    for (const QString &id : std::as_const(m_ids))
        QVERIFY(ids.contains(id));

    // Administrators come as rows, which the cap would cut: this gateway shows at most 20.
    const QList<AdminAdministratorAccount> administrators = awaitTask(repository.getAdministrators());
    QVERIFY(!administrators.isEmpty() && administrators.size() <= 20);
}

QTEST_GUILESS_MAIN(AdminUsersRepositoryTest)
#include "admin_users_repository_test.moc"
