#include "core/admin/admin_access_repository.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString noAdminRow = u"<none>"_s;
const QString nullAdminRole = u"<null>"_s;

QJsonObject role(const QString &value)
{
    return QJsonObject{{u"role"_s, value}};
}

} // namespace

class AdminAccessRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void decidesTheSignedInUsersRights_data();
    void decidesTheSignedInUsersRights();
    void carriesTheAccountsEmailAndTrimmedName();
    void withoutASessionThereAreNoRights();
    void aUserReadsOnlyTheirOwnAdminRow();

private:
    void addAdminRow(const QString &userId, const QString &adminRole);

    std::unique_ptr<TestBackend> m_backend;
};

void AdminAccessRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AdminAccessRepositoryTest::addAdminRow(const QString &userId, const QString &adminRole)
{
    QJsonObject row{{u"user_id"_s, userId}};
    row.insert(u"admin_role"_s, adminRole == nullAdminRole ? QJsonValue(QJsonValue::Null) : QJsonValue(adminRole));
    RestQuery target(u"app_admins"_s);
    awaitTask(m_backend->service().insert(std::move(target), row));
}

void AdminAccessRepositoryTest::decidesTheSignedInUsersRights_data()
{
    QTest::addColumn<QJsonObject>("appMetadata");
    QTest::addColumn<QJsonObject>("userMetadata");
    QTest::addColumn<QString>("adminRow");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<bool>("isSuperAdmin");

    QTest::newRow("teacher") << QJsonObject() << QJsonObject() << noAdminRow << false << false;
    QTest::newRow("user metadata claims admin") << QJsonObject() << role(u"admin"_s) << noAdminRow << false << false;
    QTest::newRow("user metadata claims owner") << QJsonObject() << role(u"owner"_s) << noAdminRow << false << false;
    QTest::newRow("table row/admin") << QJsonObject() << QJsonObject() << u"admin"_s << true << false;
    QTest::newRow("table row/null role") << QJsonObject() << QJsonObject() << nullAdminRole << true << false;
    QTest::newRow("table row/super_admin") << QJsonObject() << QJsonObject() << u"super_admin"_s << true << true;
    QTest::newRow("table row/owner is no table role") << QJsonObject() << QJsonObject() << u"owner"_s << true
                                                      << false;
    QTest::newRow("app metadata/admin") << role(u"admin"_s) << QJsonObject() << noAdminRow << true << false;
    QTest::newRow("app metadata/super_admin") << role(u"super_admin"_s) << QJsonObject() << noAdminRow << true
                                              << true;
    QTest::newRow("app metadata/owner") << role(u"owner"_s) << QJsonObject() << noAdminRow << true << true;
    QTest::newRow("app metadata/teacher role") << role(u"teacher"_s) << QJsonObject() << noAdminRow << false
                                               << false;
}

void AdminAccessRepositoryTest::decidesTheSignedInUsersRights()
{
    QFETCH(QJsonObject, appMetadata);
    QFETCH(QJsonObject, userMetadata);
    QFETCH(QString, adminRow);
    QFETCH(bool, isAdmin);
    QFETCH(bool, isSuperAdmin);

    const TestUser user = awaitTask(m_backend->createUser(appMetadata, userMetadata));
    if (adminRow != noAdminRow)
        addAdminRow(user.id, adminRow);
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(user));
    AdminAccessRepository repository(session->client());

    const AdminAccessSnapshot access = awaitTask(repository.getCurrentAccess());
    QCOMPARE(access.isAdmin, isAdmin);
    QCOMPARE(access.isSuperAdmin, isSuperAdmin);
    QCOMPARE(access.userId, user.id);
}

void AdminAccessRepositoryTest::carriesTheAccountsEmailAndTrimmedName()
{
    const TestUser user = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, u"  سارة المعلمة  "_s}}));
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(user));
    AdminAccessRepository repository(session->client());

    const AdminAccessSnapshot access = awaitTask(repository.getCurrentAccess());
    QCOMPARE(access.email, user.email);
    QCOMPARE(access.fullName, u"سارة المعلمة"_s);
}

void AdminAccessRepositoryTest::withoutASessionThereAreNoRights()
{
    const std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    AdminAccessRepository repository(anonymous->client());

    QCOMPARE(awaitTask(repository.getCurrentAccess()), AdminAccessSnapshot());
}

void AdminAccessRepositoryTest::aUserReadsOnlyTheirOwnAdminRow()
{
    const TestUser admin = awaitTask(m_backend->createUser());
    addAdminRow(admin.id, u"super_admin"_s);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> teacherSession = awaitTask(m_backend->signIn(teacher));

    RestQuery others(u"app_admins"_s);
    others.select().eq(u"user_id"_s, admin.id);
    QVERIFY(awaitTask(teacherSession->client().select(std::move(others))).isEmpty());

    // Nor can a teacher make themselves an administrator with a table write.
    RestQuery target(u"app_admins"_s);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(teacherSession->client().insert(
                                               std::move(target), QJsonObject{{u"user_id"_s, teacher.id}})));
    AdminAccessRepository repository(teacherSession->client());
    QVERIFY(!awaitTask(repository.getCurrentAccess()).isAdmin);
}

QTEST_GUILESS_MAIN(AdminAccessRepositoryTest)
#include "admin_access_repository_test.moc"
