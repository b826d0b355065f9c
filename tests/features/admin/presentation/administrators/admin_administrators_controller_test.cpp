/*
 * Drives the administrators controller with no widgets against a real backend. Each test makes its
 * own callers through AdminPeopleFixture, opens a session as one of them, builds a controller from
 * that session's client and an own-account id, awaits load, and then checks the lists, flags and
 * messages. Writes are awaited through the tasks the controller returns. QSignalSpy counts the
 * message and changed signals, and the database handle reads the stored admin rows directly to
 * confirm what a write left behind.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/presentation/administrators/admin_administrators_controller.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Collects the first argument of each message emission as a string, in emission order.
QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.first().toString());
    return texts;
}

// Finds the card for a user id in the loaded administrators list. It returns nullopt when there is
// none, which is how the tests show that a revoke took effect.
std::optional<AdminAdministratorAccount> administratorOf(const AdminAdministratorsController &controller,
                                                         const QString &userId)
{
    for (const AdminAdministratorAccount &administrator : controller.administrators()) {
        if (administrator.userId == userId)
            return administrator;
    }
    return std::nullopt;
}

// True when the id is among the accounts offered for a grant.
bool isCandidate(const AdminAdministratorsController &controller, const QString &id)
{
    return std::any_of(controller.candidates().cbegin(), controller.candidates().cend(),
                       [&id](const AdminAdministratorCandidate &candidate) { return candidate.id == id; });
}

} // namespace

class AdminAdministratorsControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aSuperAdministratorSeesBothListsAndNotTheirOwnButtons();
    void aPlainAdministratorGetsTheSectionsRefusal();
    void grantingChangingAndRevokingReloadTheLists();
    void refusedWritesAreMessagesWithoutAReload();
    void withoutAnIdNoCardIsTheOwn();

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void AdminAdministratorsControllerTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    // Used to read stored admin rows directly, apart from anything the controller reports.
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void AdminAdministratorsControllerTest::aSuperAdministratorSeesBothListsAndNotTheirOwnButtons()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::optional<TestUser> other = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    AdminAdministratorsController controller(session->client(), superAdmin->id);
    // The controller reports loading from construction, before load is even awaited.
    QVERIFY(controller.isLoading());

    awaitTask(controller.load());
    QVERIFY(!controller.isLoading());
    QVERIFY(!controller.errorText());
    const std::optional<AdminAdministratorAccount> own = administratorOf(controller, superAdmin->id);
    QVERIFY(own);
    QVERIFY(own->isSuperAdmin());
    // The own card is recognized by the id passed to the constructor and cannot be changed, while
    // another administrator's card can.
    QVERIFY(controller.isOwnAccount(*own));
    QVERIFY(!controller.canChange(*own));
    QVERIFY(controller.canChange(administratorOf(controller, other->id).value()));
    QVERIFY(isCandidate(controller, teacher.id));
    // An account that is already an administrator is not offered as a candidate.
    QVERIFY(!isCandidate(controller, other->id));
    QVERIFY(controller.canAssign());
}

void AdminAdministratorsControllerTest::aPlainAdministratorGetsTheSectionsRefusal()
{
    const auto session = AdminPeopleFixture::openAs(*m_backend,
                                                    AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow));
    // An empty own id is enough here; the refusal does not depend on it.
    AdminAdministratorsController controller(session->client(), QString());
    awaitTask(controller.load());

    // value_or turns a missing error into an empty string, so the comparison fails instead of
    // throwing.
    QCOMPARE(controller.errorText().value_or(QString()),
             u"تعذر تحميل إدارة المديرين. هذا القسم متاح للمدير الأعلى فقط."_s);
    // On refusal both lists stay empty and assigning stays off.
    QVERIFY(controller.administrators().isEmpty());
    QVERIFY(controller.candidates().isEmpty());
    QVERIFY(!controller.canAssign());
    QVERIFY(!controller.isLoading());
}

void AdminAdministratorsControllerTest::grantingChangingAndRevokingReloadTheLists()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    AdminAdministratorsController controller(session->client(), superAdmin->id);
    awaitTask(controller.load());
    QSignalSpy messages(&controller, &AdminAdministratorsController::message);

    // The task is kept un-awaited so the busy state can be seen while the write runs; assigning is
    // off for as long as it lasts.
    QCoro::Task<> granting = controller.saveRole(teacher.id, u"admin"_s, u"  مسؤول التقويم  "_s);
    QVERIFY(controller.isBusy());
    QVERIFY(!controller.canAssign());
    awaitTask(std::move(granting));
    QVERIFY(!controller.isBusy());
    // Exactly one message comes from the grant and the reload that follows it.
    QCOMPARE(messageTexts(messages), QStringList{u"تم حفظ الصلاحية الإدارية."_s});
    const std::optional<AdminAdministratorAccount> granted = administratorOf(controller, teacher.id);
    QVERIFY(granted);
    QCOMPARE(granted->adminRole, u"admin"_s);
    // The note is stored without the spaces around it.
    QCOMPARE(granted->note, u"مسؤول التقويم"_s);
    // The reload after the grant moves the account from the candidates to the administrators.
    QVERIFY(!isCandidate(controller, teacher.id));

    // The same dialog edits only the note: the role is sent unchanged.
    awaitTask(controller.saveRole(teacher.id, AdminAdministrators::initialRole(*granted), QString()));
    // An empty note clears the stored note, and the stored role stays admin.
    QCOMPARE(administratorOf(controller, teacher.id).value().note, QString());
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, teacher.id).value_or(QString()), u"admin"_s);

    // Revoking also reloads the lists: the card disappears and the account is offered as a
    // candidate again.
    awaitTask(controller.removeAdministrator(administratorOf(controller, teacher.id).value()));
    QCOMPARE(messageTexts(messages).last(), u"تم سحب الصلاحية الإدارية."_s);
    QVERIFY(!administratorOf(controller, teacher.id));
    QVERIFY(isCandidate(controller, teacher.id));
}

void AdminAdministratorsControllerTest::refusedWritesAreMessagesWithoutAReload()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const TestUser owner = awaitTask(m_backend->createUser(QJsonObject{{u"role"_s, u"owner"_s}}));
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    AdminAdministratorsController controller(session->client(), superAdmin->id);
    awaitTask(controller.load());
    // The owner is listed as an administrator whose role is owner but whose label matches a plain
    // administrator's.
    const AdminAdministratorAccount ownerCard = administratorOf(controller, owner.id).value();
    QCOMPARE(ownerCard.adminRole, u"owner"_s);
    QCOMPARE(ownerCard.roleLabel(), u"مدير"_s);
    // The spies are made after load, so they count only the writes below.
    QSignalSpy messages(&controller, &AdminAdministratorsController::message);
    QSignalSpy changes(&controller, &AdminAdministratorsController::changed);

    // An owner's rights come from app metadata: lowering the role or revoking it would change nothing.
    awaitTask(controller.saveRole(owner.id, AdminAdministrators::initialRole(ownerCard), QString()));
    awaitTask(controller.removeAdministrator(ownerCard));
    QCOMPARE(messageTexts(messages), (QStringList{u"تعذر حفظ الصلاحية الإدارية."_s, u"تعذر سحب الصلاحية الإدارية."_s}));
    // Busy on and off for each, and no reload.
    QCOMPARE(changes.size(), 4);
    // Without a reload, the card still shows the owner role.
    QCOMPARE(administratorOf(controller, owner.id).value().adminRole, u"owner"_s);

    // The own card is never changed from here, whatever the caller asks.
    const AdminAdministratorAccount own = administratorOf(controller, superAdmin->id).value();
    // No message is emitted for this: the count stays at the two from before, and the stored row
    // is still super_admin.
    awaitTask(controller.removeAdministrator(own));
    QCOMPARE(messages.size(), 2);
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, superAdmin->id).value_or(QString()), u"super_admin"_s);
}

void AdminAdministratorsControllerTest::withoutAnIdNoCardIsTheOwn()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    // With an empty own id no card matches the caller, so even the caller's own card is
    // changeable.
    AdminAdministratorsController controller(session->client(), QString());
    awaitTask(controller.load());

    const AdminAdministratorAccount own = administratorOf(controller, superAdmin->id).value();
    QVERIFY(!controller.isOwnAccount(own));
    QVERIFY(controller.canChange(own));
}

// A GUI-less main is enough, since the controller builds no widgets.
QTEST_GUILESS_MAIN(AdminAdministratorsControllerTest)
#include "admin_administrators_controller_test.moc"
