/*
 * Integration tests for the administrator procedures, run against a live backend. Each case makes
 * fresh accounts through the fixture, opens sessions as chosen callers and calls procedures over
 * RPC. It then checks the HTTP status and error code and reads the affected rows straight from the
 * database to confirm what changed or stayed. initTestCase must run first: every case uses the
 * backend and database handles it sets, and the whole run fails when no backend was started.
 * Because every case creates its own accounts, rows left by earlier cases do not affect the
 * results.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// The state a procedure's target is left in, read straight from the database.
struct TargetState {
    // The account status, the admin role row (nullopt when there is none) and the admin note,
    // compared together by the defaulted equality.
    QString status;
    std::optional<QString> adminRow;
    QString note;
    friend bool operator==(const TargetState &, const TargetState &) = default;
};

TargetState stateOf(TestDatabase &database, const QString &userId)
{
    return {AdminPeopleFixture::statusOf(database, userId), AdminPeopleFixture::adminRowOf(database, userId),
            AdminPeopleFixture::noteOf(database, userId)};
}

// The failure of a call, or nothing when it went through.
std::optional<BackendError> failureOf(QCoro::Task<QJsonValue> call)
{
    // Awaits the call to completion and discards its value. Only BackendError is turned into a
    // result; any other exception still escapes to the test.
    try {
        awaitTask(std::move(call));
    } catch (const BackendError &error) {
        return error;
    }
    return std::nullopt;
}

QJsonObject userParameter(const QString &userId)
{
    return QJsonObject{{u"p_user_id"_s, userId}};
}

QJsonObject statusParameters(const QString &userId, const QString &status)
{
    return QJsonObject{{u"p_user_id"_s, userId}, {u"p_status"_s, status}};
}

// The note defaults to empty, so a role change without a note sends an empty note rather than
// leaving the key out.
QJsonObject roleParameters(const QString &userId, const QString &role, const QString &note = {})
{
    return QJsonObject{{u"p_user_id"_s, userId}, {u"p_role"_s, role}, {u"p_note"_s, note}};
}

} // namespace

class AdminPeopleProceduresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void eachProcedureAnswersOnlyTheRightCallers_data();
    void eachProcedureAnswersOnlyTheRightCallers();

    void suspendingAndReactivatingATeacherDecidesTheirAccess();
    void statusChangesTheyMayNotMakeAreRefused_data();
    void statusChangesTheyMayNotMakeAreRefused();

    void grantingChangingAndRemovingRightsChangeExactlyTheRow();
    void rightsChangesTheyMayNotMakeAreRefused_data();
    void rightsChangesTheyMayNotMakeAreRefused();
    void twoSuperAdministratorsDemotingEachOtherAtOnceLeaveOne();

    void listsShowRightsFromTheTableAndFromAppMetadata();
    void theDashboardIsOneRowOfWholeCounts();

private:
    // Created in initTestCase and shared by every case. It creates users and opens their sessions.
    std::unique_ptr<TestBackend> m_backend;
    // A direct database connection used to read and seed rows without passing through the
    // procedures' checks.
    std::unique_ptr<TestDatabase> m_database;
};

void AdminPeopleProceduresTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // QFAIL here stops the whole test run, since no case can work without a backend.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

// Builds every procedure and caller pair: 7 procedures by 6 callers gives 42 rows. A super
// administrator is always allowed. Administrators by table row or by app metadata are allowed only
// for procedures without the super_admin_ prefix. A role claimed only in user metadata is never
// allowed, so for example "super_admin_list_admins/admin by table row" expects refusal.
void AdminPeopleProceduresTest::eachProcedureAnswersOnlyTheRightCallers_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<Caller>("caller");
    QTest::addColumn<bool>("allowed");

    const struct {
        const char *name;
        Caller caller;
    } callers[] = {
        {"anon", Caller::anon},
        {"teacher", Caller::teacher},
        {"user metadata claims super admin", Caller::userMetadataClaim},
        {"admin by table row", Caller::adminByRow},
        {"admin by app metadata", Caller::adminByAppMetadata},
        {"super admin", Caller::superAdmin},
    };
    const QStringList procedures{
        u"admin_get_dashboard_metrics"_s,
        u"admin_list_users"_s,
        u"admin_set_user_status"_s,
        u"super_admin_list_admins"_s,
        u"super_admin_list_admin_candidates"_s,
        u"super_admin_set_admin_role"_s,
        u"super_admin_remove_admin"_s,
    };
    for (const QString &procedure : procedures) {
        const bool forSuperAdmins = procedure.startsWith(u"super_admin_");
        for (const auto &[name, caller] : callers) {
            const bool allowed = caller == Caller::superAdmin
                || (!forSuperAdmins && (caller == Caller::adminByRow || caller == Caller::adminByAppMetadata));
            QTest::addRow("%s/%s", qPrintable(procedure), name) << procedure << caller << allowed;
        }
    }
}

void AdminPeopleProceduresTest::eachProcedureAnswersOnlyTheRightCallers()
{
    QFETCH(QString, procedure);
    QFETCH(Caller, caller);
    QFETCH(bool, allowed);

    // Each row gets its own caller and session, so one row's rights cannot leak into another.
    const std::optional<TestUser> user = AdminPeopleFixture::createCaller(*m_backend, caller);
    const std::unique_ptr<TestClient> session = AdminPeopleFixture::openAs(*m_backend, user);

    // A fresh target for the writes: an active teacher, made an administrator for the removal.
    const TestUser target = awaitTask(m_backend->createUser());
    QJsonObject parameters;
    // Only the write procedures get parameters; the read procedures are called with none, and
    // their target stays untouched.
    if (procedure == u"admin_set_user_status") {
        parameters = statusParameters(target.id, u"suspended"_s);
    } else if (procedure == u"super_admin_set_admin_role") {
        parameters = roleParameters(target.id, u"admin"_s, u"ملاحظة"_s);
    } else if (procedure == u"super_admin_remove_admin") {
        // The target is given an admin row first, because removing rights from an account that has
        // none is refused with 404 even for a permitted caller.
        AdminPeopleFixture::addAdminRow(*m_backend, target.id, u"admin"_s);
        parameters = userParameter(target.id);
    }
    const TargetState before = stateOf(*m_database, target.id);

    const std::optional<BackendError> failure = failureOf(session->client().rpc(procedure, parameters));
    const TargetState after = stateOf(*m_database, target.id);
    if (allowed) {
        QVERIFY2(!failure, failure ? failure->what() : "");
        // A permitted write must visibly change the target; reads have empty parameters and skip
        // this check.
        if (!parameters.isEmpty())
            QVERIFY(after != before);
    } else {
        QVERIFY(failure);
        // A refusal carries the insufficient-privilege code, with 401 for the anonymous caller and
        // 403 for a signed-in one, and leaves the target exactly as it was.
        QCOMPARE(failure->code(), u"42501"_s);
        QCOMPARE(failure->status(), caller == Caller::anon ? 401 : 403);
        QCOMPARE(after, before);
    }
}

// The teacher's own session stays open across both changes, so is_active_user shows the new status
// taking effect on an existing session.
void AdminPeopleProceduresTest::suspendingAndReactivatingATeacherDecidesTheirAccess()
{
    const std::optional<TestUser> admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    const auto adminSession = AdminPeopleFixture::openAs(*m_backend, admin);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto teacherSession = awaitTask(m_backend->signIn(teacher));

    QCOMPARE(awaitTask(teacherSession->client().rpc(u"is_active_user"_s)), QJsonValue(true));
    awaitTask(adminSession->client().rpc(u"admin_set_user_status"_s, statusParameters(teacher.id, u"suspended"_s)));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, teacher.id), u"suspended"_s);
    QCOMPARE(awaitTask(teacherSession->client().rpc(u"is_active_user"_s)), QJsonValue(false));

    // The status is read trimmed and in any case, as the client sends it.
    awaitTask(adminSession->client().rpc(u"admin_set_user_status"_s, statusParameters(teacher.id, u" Active"_s)));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, teacher.id), u"active"_s);
    QCOMPARE(awaitTask(teacherSession->client().rpc(u"is_active_user"_s)), QJsonValue(true));
}

// Administrators in any form, including a row with a null role, and the caller itself answer 403.
// A status word outside the allowed set or an empty one answers 400. A well-formed unknown id
// answers 404, and a malformed one 400.
void AdminPeopleProceduresTest::statusChangesTheyMayNotMakeAreRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("httpStatus");

    QTest::newRow("own account") << u"self"_s << u"suspended"_s << 403;
    QTest::newRow("administrator by table row") << u"adminByRow"_s << u"suspended"_s << 403;
    QTest::newRow("administrator by app metadata") << u"adminByAppMetadata"_s << u"suspended"_s << 403;
    QTest::newRow("administrator by a row without a role") << u"rowWithoutRole"_s << u"suspended"_s << 403;
    QTest::newRow("status/unknown word") << u"teacher"_s << u"deleted"_s << 400;
    QTest::newRow("status/empty") << u"teacher"_s << QString() << 400;
    QTest::newRow("unknown id") << u"unknown"_s << u"suspended"_s << 404;
    QTest::newRow("id that is no uuid") << u"not a uuid"_s << u"suspended"_s << 400;
}

void AdminPeopleProceduresTest::statusChangesTheyMayNotMakeAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, status);
    QFETCH(int, httpStatus);

    const std::optional<TestUser> admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    const auto session = AdminPeopleFixture::openAs(*m_backend, admin);
    QString targetId;
    if (target == u"self") {
        targetId = admin->id;
    } else if (target == u"adminByRow" || target == u"adminByAppMetadata") {
        targetId = AdminPeopleFixture::createCaller(
                       *m_backend, target == u"adminByRow" ? Caller::adminByRow : Caller::adminByAppMetadata)
                       ->id;
    } else if (target == u"rowWithoutRole") {
        targetId = awaitTask(m_backend->createUser()).id;
        // Inserted straight into the table, because a row with a null role is a state the
        // procedures themselves are not used to create here.
        m_database->query(u"insert into public.app_admins (user_id, admin_role) values ($1::uuid, null)"_s, {targetId});
    } else if (target == u"teacher") {
        targetId = awaitTask(m_backend->createUser()).id;
    } else if (target == u"unknown") {
        targetId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } else {
        targetId = target;
    }
    // Only existing accounts have a status to compare afterwards.
    const bool known = target != u"unknown" && target != u"not a uuid";
    const QString statusBefore = known ? AdminPeopleFixture::statusOf(*m_database, targetId) : QString();

    const std::optional<BackendError> failure = failureOf(
        session->client().rpc(u"admin_set_user_status"_s, statusParameters(targetId, status)));
    QVERIFY(failure);
    QCOMPARE(failure->status(), httpStatus);
    if (known)
        QCOMPARE(AdminPeopleFixture::statusOf(*m_database, targetId), statusBefore);
}

// Covers granting with a note, promoting, and removing rights. The padded note is stored trimmed,
// and granted_by records the calling super administrator. The promotion sends an empty note, which
// replaces the stored note. The removal deletes the row but leaves the account active and leaves a
// bystander's rights alone.
void AdminPeopleProceduresTest::grantingChangingAndRemovingRightsChangeExactlyTheRow()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser bystander = awaitTask(m_backend->createUser());
    AdminPeopleFixture::addAdminRow(*m_backend, bystander.id, u"admin"_s);
    BackendClient &client = session->client();

    awaitTask(
        client.rpc(u"super_admin_set_admin_role"_s, roleParameters(teacher.id, u"admin"_s, u"  مشرف المحتوى  "_s)));
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, teacher.id).value_or(QString()), u"admin"_s);
    QCOMPARE(AdminPeopleFixture::noteOf(*m_database, teacher.id), u"مشرف المحتوى"_s);
    const auto grantedBy = m_database->query(u"select granted_by from public.app_admins where user_id = $1::uuid"_s,
                                             {teacher.id});
    QCOMPARE(grantedBy.first().value(0).value_or(QString()), superAdmin->id);

    awaitTask(client.rpc(u"super_admin_set_admin_role"_s, roleParameters(teacher.id, u"super_admin"_s)));
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, teacher.id).value_or(QString()), u"super_admin"_s);
    QCOMPARE(AdminPeopleFixture::noteOf(*m_database, teacher.id), QString());

    awaitTask(client.rpc(u"super_admin_remove_admin"_s, userParameter(teacher.id)));
    QVERIFY(!AdminPeopleFixture::adminRowOf(*m_database, teacher.id));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, teacher.id), u"active"_s);
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, bystander.id).value_or(QString()), u"admin"_s);
}

// A super administrator may not change or remove its own rights, even when the role sent is the
// one it already holds. "owner" cannot be granted here, and an empty role is a bad request. A
// suspended target is a conflict. A demotion or removal is also a conflict when app metadata would
// still keep the account's higher rights. Removing rights that do not exist answers 404.
void AdminPeopleProceduresTest::rightsChangesTheyMayNotMakeAreRefused_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("httpStatus");

    QTest::newRow("self/demotion") << u"super_admin_set_admin_role"_s << u"self"_s << u"admin"_s << 403;
    QTest::newRow("self/note only") << u"super_admin_set_admin_role"_s << u"self"_s << u"super_admin"_s << 403;
    QTest::newRow("self/removal") << u"super_admin_remove_admin"_s << u"self"_s << QString() << 403;
    QTest::newRow("role/owner is not granted here")
        << u"super_admin_set_admin_role"_s << u"teacher"_s << u"owner"_s << 400;
    QTest::newRow("role/empty") << u"super_admin_set_admin_role"_s << u"teacher"_s << QString() << 400;
    QTest::newRow("target/suspended account") << u"super_admin_set_admin_role"_s << u"suspended"_s << u"admin"_s << 409;
    QTest::newRow("target/unknown id") << u"super_admin_set_admin_role"_s << u"unknown"_s << u"admin"_s << 404;
    QTest::newRow("metadata/super admin would stay one")
        << u"super_admin_set_admin_role"_s << u"metadataSuperAdmin"_s << u"admin"_s << 409;
    QTest::newRow("metadata/owner would stay one")
        << u"super_admin_set_admin_role"_s << u"metadataOwner"_s << u"admin"_s << 409;
    QTest::newRow("metadata/admin rights survive removal")
        << u"super_admin_remove_admin"_s << u"metadataAdminWithRow"_s << QString() << 409;
    QTest::newRow("removal/account without rights")
        << u"super_admin_remove_admin"_s << u"teacher"_s << QString() << 404;
    QTest::newRow("removal/unknown id") << u"super_admin_remove_admin"_s << u"unknown"_s << QString() << 404;
}

void AdminPeopleProceduresTest::rightsChangesTheyMayNotMakeAreRefused()
{
    QFETCH(QString, procedure);
    QFETCH(QString, target);
    QFETCH(QString, role);
    QFETCH(int, httpStatus);

    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    QString targetId;
    if (target == u"self") {
        targetId = superAdmin->id;
    } else if (target == u"unknown") {
        targetId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } else {
        // The owner role is written padded and capitalised, so the refusal shows the metadata role
        // is read trimmed and in any case.
        QJsonObject appMetadata;
        if (target == u"metadataSuperAdmin")
            appMetadata.insert(u"role"_s, u"super_admin"_s);
        else if (target == u"metadataOwner")
            appMetadata.insert(u"role"_s, u" Owner "_s);
        else if (target == u"metadataAdminWithRow")
            appMetadata.insert(u"role"_s, u"admin"_s);
        targetId = awaitTask(m_backend->createUser(appMetadata)).id;
        if (target == u"metadataAdminWithRow")
            AdminPeopleFixture::addAdminRow(*m_backend, targetId, u"super_admin"_s);
        if (target == u"suspended")
            m_database->query(u"update public.profiles set status = 'suspended' where id = $1::uuid"_s, {targetId});
    }
    const bool known = target != u"unknown";
    const std::optional<TargetState> before = known ? std::optional(stateOf(*m_database, targetId)) : std::nullopt;

    // A non-empty note is sent, so a wrongly accepted role call would show up as a changed note in
    // the state comparison.
    const QJsonObject parameters = procedure == u"super_admin_remove_admin" ? userParameter(targetId)
                                                                            : roleParameters(targetId, role, u"x"_s);
    const std::optional<BackendError> failure = failureOf(session->client().rpc(procedure, parameters));
    QVERIFY(failure);
    QCOMPARE(failure->status(), httpStatus);
    if (known)
        QCOMPARE(stateOf(*m_database, targetId), *before);
}

// Two super administrators demote each other at once. After the lock is released exactly one call
// goes through: the one left standing keeps super_admin and the other becomes admin.
void AdminPeopleProceduresTest::twoSuperAdministratorsDemotingEachOtherAtOnceLeaveOne()
{
    const std::optional<TestUser> first = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const std::optional<TestUser> second = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const auto firstSession = AdminPeopleFixture::openAs(*m_backend, first);
    const auto secondSession = AdminPeopleFixture::openAs(*m_backend, second);

    // Both calls pass their first rights check and then wait on the rights lock, which this connection holds until
    // both are waiting: they meet inside the procedure, as two clicks at the same moment would.
    TestDatabase holder(m_backend->databaseUrl());
    holder.execute(u"begin"_s);
    // This lock mode conflicts with itself and with row writes, so both procedures block on their
    // own table lock until the commit.
    holder.execute(u"lock table public.app_admins in share row exclusive mode"_s);
    QCoro::Task<QJsonValue> firstDemotes = firstSession->client().rpc(u"super_admin_set_admin_role"_s,
                                                                      roleParameters(second->id, u"admin"_s));
    QCoro::Task<QJsonValue> secondDemotes = secondSession->client().rpc(u"super_admin_set_admin_role"_s,
                                                                        roleParameters(first->id, u"admin"_s));
    // Polls until both calls are waiting on a lock, for up to 15 seconds. QTRY_ processes events
    // between tries, which lets the two requests go out. The "not like" clause keeps this polling
    // query, whose text also names the procedure, out of the count.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_database
            ->query(u"select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                    "and query like '%super_admin_set_admin_role%' and query not like '%pg_stat_activity%'"_s)
            .first()
            .value(0)
            .value_or(QString()),
        u"2"_s, 15000);
    holder.execute(u"commit"_s);

    // Both tasks are awaited only after the commit; awaiting either one earlier would wait forever
    // on the held lock.
    const bool firstDone = !failureOf(std::move(firstDemotes));
    const bool secondDone = !failureOf(std::move(secondDemotes));
    QVERIFY(firstDone != secondDone);
    const QString survivor = firstDone ? first->id : second->id;
    const QString demoted = firstDone ? second->id : first->id;
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, survivor).value_or(QString()), u"super_admin"_s);
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, demoted).value_or(QString()), u"admin"_s);
}

// The admin list takes roles from both the table and app metadata. When both are present, the
// metadata super_admin outranks a table admin row. The candidate list holds only active accounts
// with no rights at all, so it excludes every rights holder and the suspended account.
void AdminPeopleProceduresTest::listsShowRightsFromTheTableAndFromAppMetadata()
{
    const std::optional<TestUser> superAdmin = AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const auto session = AdminPeopleFixture::openAs(*m_backend, superAdmin);
    const TestUser byRow = awaitTask(m_backend->createUser());
    AdminPeopleFixture::addAdminRow(*m_backend, byRow.id, u"admin"_s);
    const TestUser byOwnerMetadata = awaitTask(m_backend->createUser(QJsonObject{{u"role"_s, u"owner"_s}}));
    const TestUser byMetadataAndRow = awaitTask(m_backend->createUser(QJsonObject{{u"role"_s, u"super_admin"_s}}));
    AdminPeopleFixture::addAdminRow(*m_backend, byMetadataAndRow.id, u"admin"_s);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser suspended = awaitTask(m_backend->createUser());
    m_database->query(u"update public.profiles set status = 'suspended' where id = $1::uuid"_s, {suspended.id});

    QHash<QString, QString> roles;
    const QJsonArray admins = awaitTask(session->client().rpc(u"super_admin_list_admins"_s)).toArray();
    for (const QJsonValue &row : admins)
        roles.insert(row[u"user_id"].toString(), row[u"admin_role"].toString());
    QCOMPARE(roles.value(byRow.id), u"admin"_s);
    QCOMPARE(roles.value(byOwnerMetadata.id), u"owner"_s);
    QCOMPARE(roles.value(byMetadataAndRow.id), u"super_admin"_s);
    QCOMPARE(roles.value(superAdmin->id), u"super_admin"_s);
    QVERIFY(!roles.contains(teacher.id));

    QSet<QString> candidates;
    const QJsonValue answer = awaitTask(session->client().rpc(u"super_admin_list_admin_candidates"_s));
    QVERIFY(answer.isArray());
    for (const QJsonValue &row : answer.toArray())
        candidates.insert(row[u"id"].toString());
    QVERIFY(candidates.contains(teacher.id));
    for (const QString &notOne : {byRow.id, byOwnerMetadata.id, byMetadataAndRow.id, superAdmin->id, suspended.id})
        QVERIFY(!candidates.contains(notOne));

    // The account list shows the same roles.
    QJsonObject search{{u"p_search"_s, byOwnerMetadata.email},
                       {u"p_status"_s, QString()},
                       {u"p_limit"_s, 25},
                       {u"p_offset"_s, 0}};
    const QJsonArray found = awaitTask(session->client().rpc(u"admin_list_users"_s, search)).toArray();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()[u"admin_role"].toString(), u"owner"_s);
}

// The dashboard answers a single row in which every named count is a non-negative number.
void AdminPeopleProceduresTest::theDashboardIsOneRowOfWholeCounts()
{
    const std::optional<TestUser> admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByAppMetadata);
    const auto session = AdminPeopleFixture::openAs(*m_backend, admin);

    const QJsonArray rows = awaitTask(session->client().rpc(u"admin_get_dashboard_metrics"_s)).toArray();
    QCOMPARE(rows.size(), 1);
    const QJsonObject metrics = rows.first().toObject();
    const QStringList keys{u"users_total"_s,     u"users_active"_s,           u"users_suspended"_s,
                           u"open_reports"_s,    u"question_sources_total"_s, u"question_sources_enabled"_s,
                           u"subjects_active"_s, u"published_questions"_s,    u"active_moderators"_s};
    for (const QString &key : keys) {
        QVERIFY2(metrics.value(key).isDouble(), qPrintable(key));
        QVERIFY2(metrics.value(key).toDouble() >= 0, qPrintable(key));
    }
    // The built-in sources are always there; the signed-in administrator is one of the accounts.
    QVERIFY(metrics.value(u"question_sources_total").toInt() >= 3);
    QVERIFY(metrics.value(u"users_total").toInt() >= 1);
}

QTEST_GUILESS_MAIN(AdminPeopleProceduresTest)
#include "admin_people_procedures_test.moc"
