/*
 * Runs the subject catalog procedures against a live backend, alongside a direct database
 * connection that sets up and inspects rows. It checks who may list, save, switch off or delete
 * entries, write the table directly or upload to app-visuals. It also checks how saves validate
 * their texts, which links block switching off or deletion, and how a rename carries the texts
 * into related rows. The last check covers how listing pages and searches. initTestCase creates
 * one admin and session that every slot shares. uniqueTexts keeps each test's entries apart, and
 * source codes recorded in m_sourceCodes are deleted by cleanup after each test function.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/backend_storage.h"
#include "platform/backend/rest_query.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// The largest upload the tests expect app-visuals to accept: a body of exactly this size is
// stored, and one byte more is refused with status 413.
constexpr qint64 backgroundLimit = 8388608;

// Awaits the call and returns the BackendError it threw, or nullopt on success. The call's result
// is discarded, and other exception types propagate.
template <typename T>
std::optional<BackendError> failureOf(QCoro::Task<T> call)
{
    try {
        awaitTask(std::move(call));
    } catch (const BackendError &error) {
        return error;
    }
    return std::nullopt;
}

// The six texts that make up a catalog entry's identity. Track and version default to empty.
struct EntryTexts {
    QString stage;
    QString grade;
    QString period;
    QString subject;
    QString track;
    QString version;
};

// The tests send a null p_id to add an entry and an existing id to rewrite it.
QJsonObject saveParameters(const std::optional<QString> &id, const EntryTexts &texts, bool active = true)
{
    return QJsonObject{
        {u"p_id"_s, id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null)},
        {u"p_stage"_s, texts.stage},
        {u"p_grade"_s, texts.grade},
        {u"p_period"_s, texts.period},
        {u"p_subject"_s, texts.subject},
        {u"p_academic_track"_s, texts.track},
        {u"p_catalog_version"_s, texts.version},
        {u"p_is_active"_s, active},
    };
}

// An empty active string means no filter, and the tests pass "inactive" to filter. The default
// limit of 30 is the page size the paging test expects.
QJsonObject listParameters(const QString &search, qint64 offset, const QString &active = {}, int limit = 30)
{
    return QJsonObject{{u"p_search"_s, search},
                       {u"p_active"_s, active},
                       {u"p_limit"_s, limit},
                       {u"p_offset"_s, offset}};
}

// A scope that no other test's entries share: its texts carry the token.
EntryTexts uniqueTexts(const QString &subject = u"العلوم"_s)
{
    const QString token = TestDatabase::uniqueName(u"cat"_s);
    // Only the stage carries the token. Grade, period and subject are shared, so queries by stage
    // find just this test's entries.
    return {u"المتوسطة "_s + token, u"الثاني"_s, u"الفصل الأول"_s, subject, {}, {}};
}

} // namespace

class AdminSubjectCatalogProceduresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void eachWriteAnswersOnlyAdministrators_data();
    void eachWriteAnswersOnlyAdministrators();
    void backgroundUploadsKeepTheBucketsLimits_data();
    void backgroundUploadsKeepTheBucketsLimits();

    void blankOverLongAndIdenticalEntriesAreRefused_data();
    void blankOverLongAndIdenticalEntriesAreRefused();
    void linkedEntriesCannotBeSwitchedOffOrDeleted();
    void aRenameKeepsATeachersSubjectQuestionsAndCardsTogether();
    void aRenameLeavesTheTextsATwinEntryStillCarries();
    void pagesCountEveryMatchAndSearchPercentLiterally();

private:
    // Inserts through the database connection and returns the new id as text.
    QString insertEntry(const EntryTexts &texts, bool active = true);
    QString insertTeacherMaterial(const TestUser &teacher, const QString &entryId, const EntryTexts &texts);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Created once in initTestCase with the adminByRow caller, and used as the owner of curated
    // questions.
    std::optional<TestUser> m_admin;
    // The admin's signed-in client, used by the tests that call procedures as an administrator.
    std::unique_ptr<TestClient> m_adminSession;
    QStringList m_sourceCodes; // deleted when the test ends: the sources table is shared by every test of the run
};

// The whole run fails when no backend was started from the environment.
void AdminSubjectCatalogProceduresTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    m_adminSession = AdminPeopleFixture::openAs(*m_backend, m_admin);
}

// Runs after each test function. Clearing the list keeps the next function from deleting the same
// codes again.
void AdminSubjectCatalogProceduresTest::cleanup()
{
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

QString AdminSubjectCatalogProceduresTest::insertEntry(const EntryTexts &texts, bool active)
{
    // Query parameters are passed as text, so the flag is sent as "true" or "false" and cast to
    // boolean. If no value comes back, the result is empty.
    const auto rows = m_database->query(
        u"insert into public.subjects_catalog (stage, grade, period, subject, academic_track, catalog_version, "
        "is_active) values ($1, $2, $3, $4, $5, $6, $7::boolean) returning id::text"_s,
        {texts.stage, texts.grade, texts.period, texts.subject, texts.track, texts.version,
         active ? u"true"_s : u"false"_s});
    return rows.first().value(0).value_or(QString());
}

// The teacher chooses the entry and writes one question and one card of it. The question's id.
QString AdminSubjectCatalogProceduresTest::insertTeacherMaterial(const TestUser &teacher, const QString &entryId,
                                                                 const EntryTexts &texts)
{
    // The question and the card copy the entry's four texts rather than its id. That is what lets
    // the rename tests see whether the texts followed the entry.
    m_database->query(u"insert into public.user_subjects (user_id, subject_catalog_id, is_active) "
                      "values ($1::uuid, $2::uuid, true)"_s,
                      {teacher.id, entryId});
    // The id is generated here so it can be returned and found again in the teacher's bank.
    const QString questionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_database->query(u"insert into public.questions (id, owner_id, stage, grade, period, subject, text) "
                      "values ($1, $2::uuid, $3, $4, $5, $6, 'سؤال')"_s,
                      {questionId, teacher.id, texts.stage, texts.grade, texts.period, texts.subject});
    m_database->query(u"insert into public.question_cards (owner_id, stage, grade, period, subject, title) "
                      "values ($1::uuid, $2, $3, $4, $5, 'بطاقة')"_s,
                      {teacher.id, texts.stage, texts.grade, texts.period, texts.subject});
    return questionId;
}

// Seven operations by three callers make 21 rows, each named "operation/caller". The list
// procedure is included with the writes.
void AdminSubjectCatalogProceduresTest::eachWriteAnswersOnlyAdministrators_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<Caller>("caller");

    const QStringList writes{u"admin_list_subject_catalog"_s,
                             u"admin_save_subject_catalog"_s,
                             u"admin_set_subject_catalog_active"_s,
                             u"admin_delete_subject_catalog"_s,
                             u"insert subjects_catalog"_s,
                             u"update subjects_catalog"_s,
                             u"upload app-visuals"_s};
    const struct {
        const char *name;
        Caller caller;
    } callers[] = {{"anon", Caller::anon}, {"teacher", Caller::teacher}, {"admin", Caller::adminByRow}};
    for (const QString &write : writes) {
        for (const auto &[name, caller] : callers)
            QTest::addRow("%s/%s", qPrintable(write), name) << write << caller;
    }
}

void AdminSubjectCatalogProceduresTest::eachWriteAnswersOnlyAdministrators()
{
    QFETCH(QString, write);
    QFETCH(Caller, caller);

    // Each row gets a fresh caller, session and entry, so one row's change cannot affect another.
    const std::optional<TestUser> user = AdminPeopleFixture::createCaller(*m_backend, caller);
    const std::unique_ptr<TestClient> session = AdminPeopleFixture::openAs(*m_backend, user);
    BackendClient &client = session->client();
    const EntryTexts texts = uniqueTexts();
    const QString entryId = insertEntry(texts);
    // Counts rows with the entry's stage or id, so an inserted row with that stage or a deleted
    // entry both change the count.
    const auto stateOf = [&] {
        return m_database->query(u"select count(*) from public.subjects_catalog where stage = $1 or id = $2::uuid"_s,
                                 {texts.stage, entryId});
    };
    const auto before = stateOf();
    const bool admin = caller == Caller::adminByRow;

    std::optional<BackendError> failure;
    // Starts true, and only the update branch can clear it: an update that raises no error but
    // returns no rows.
    bool rowsChanged = true;
    if (write == u"admin_list_subject_catalog") {
        failure = failureOf(client.rpc(write, listParameters(texts.stage, 0)));
    } else if (write == u"admin_save_subject_catalog") {
        EntryTexts renamed = texts;
        renamed.subject = u"الفيزياء"_s;
        failure = failureOf(client.rpc(write, saveParameters(entryId, renamed)));
    } else if (write == u"admin_set_subject_catalog_active") {
        failure = failureOf(client.rpc(write, {{u"p_id"_s, entryId}, {u"p_is_active"_s, false}}));
    } else if (write == u"admin_delete_subject_catalog") {
        failure = failureOf(client.rpc(write, {{u"p_id"_s, entryId}}));
    } else if (write == u"insert subjects_catalog") {
        RestQuery target(u"subjects_catalog"_s);
        failure = failureOf(
            client.insert(std::move(target), QJsonObject{{u"stage"_s, texts.stage}, {u"subject"_s, u"مدخل"_s}}));
    } else if (write == u"update subjects_catalog") {
        RestQuery target(u"subjects_catalog"_s);
        target.eq(u"id"_s, entryId);
        QJsonObject values;
        values.insert(u"subject"_s, u"مغيرة"_s);
        try {
            // The row rules can hide the entry so that the update quietly matches nothing. An
            // empty result counts as a refusal.
            rowsChanged = !awaitTask(client.update(std::move(target), values)).isEmpty();
        } catch (const BackendError &error) {
            failure = error;
        }
    } else {
        // A small PNG body under login/, with a unique name so rows do not collide.
        StorageUploadOptions options;
        options.contentType = u"image/png"_s;
        failure = failureOf(client.uploadObject(u"app-visuals"_s,
                                                u"login/test_%1.png"_s.arg(TestDatabase::uniqueName(u"r"_s)),
                                                QByteArray(64, 'x'), options));
    }

    const bool procedure = write.startsWith(u"admin_");
    const bool upload = write.startsWith(u"upload");
    // An administrator must succeed through a procedure or an upload. The test returns early
    // because saves and deletes change the state it would compare. Direct table writes by an
    // administrator fall through to the refusal checks.
    if (admin && (procedure || upload)) {
        QVERIFY2(!failure, failure ? failure->what() : "");
        return;
    }
    // Direct table writes are refused to every client, administrators included; a refusal by the row rules may
    // also be an update that finds no row it may change.
    QVERIFY(failure || !rowsChanged);
    // A refused procedure reports SQLSTATE 42501, insufficient privilege.
    if (failure && procedure)
        QCOMPARE(failure->code(), u"42501"_s);
    if (failure)
        QVERIFY2(failure->status() == 401 || failure->status() == 403, failure->what());
    // Nothing was inserted or removed, and the entry's subject still holds its original text.
    QCOMPARE(stateOf(), before);
    QCOMPARE(m_database->query(u"select subject from public.subjects_catalog where id = $1::uuid"_s, {entryId})
                 .first()
                 .value(0),
             std::optional<QString>(texts.subject));
}

// The expected status is 200 when the object is stored, 413 when the body is too large and 415 for
// a refused content type. A JPEG type with a parameter is accepted, while a missing type, GIF and
// HTML are refused.
void AdminSubjectCatalogProceduresTest::backgroundUploadsKeepTheBucketsLimits_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<int>("status");

    QTest::newRow("accepted/png at the limit") << backgroundLimit << u"image/png"_s << 200;
    QTest::newRow("accepted/webp") << qint64(2048) << u"image/webp"_s << 200;
    QTest::newRow("accepted/jpeg with parameters") << qint64(2048) << u"image/jpeg; charset=binary"_s << 200;
    QTest::newRow("refused/one byte over") << backgroundLimit + 1 << u"image/png"_s << 413;
    QTest::newRow("refused/html") << qint64(2048) << u"text/html"_s << 415;
    QTest::newRow("refused/no type") << qint64(2048) << QString() << 415;
    QTest::newRow("refused/gif") << qint64(2048) << u"image/gif"_s << 415;
}

void AdminSubjectCatalogProceduresTest::backgroundUploadsKeepTheBucketsLimits()
{
    QFETCH(qint64, size);
    QFETCH(QString, contentType);
    QFETCH(int, status);

    const QString path = u"login/limits_%1"_s.arg(TestDatabase::uniqueName(u"o"_s));
    StorageUploadOptions options;
    options.contentType = contentType;
    const std::optional<BackendError> failure = failureOf(
        m_adminSession->client().uploadObject(u"app-visuals"_s, path, QByteArray(size, 'x'), options));
    const auto stored = m_database->query(
        u"select count(*) from storage.objects where bucket_id = 'app-visuals' and name = $1"_s, {path});
    // A stored object is removed again, so the bucket does not keep test files.
    if (status == 200) {
        QVERIFY2(!failure, failure ? failure->what() : "");
        QCOMPARE(stored.first().value(0), std::optional<QString>(u"1"_s));
        awaitTask(m_adminSession->client().removeObjects(u"app-visuals"_s, {path}));
    } else {
        QVERIFY(failure);
        QCOMPARE(failure->status(), status);
        QCOMPARE(stored.first().value(0), std::optional<QString>(u"0"_s));
    }
}

// "field" names the text to replace. "identical" sends all six texts unchanged, and "identical
// spaced" pads the subject with spaces.
void AdminSubjectCatalogProceduresTest::blankOverLongAndIdenticalEntriesAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("status");

    // Whitespace-only texts, a tab included, count as blank. A text of 201 characters is too long,
    // and both cases give 400.
    QTest::newRow("blank/stage") << u"stage"_s << u"  "_s << 400;
    QTest::newRow("blank/grade") << u"grade"_s << QString() << 400;
    QTest::newRow("blank/period") << u"period"_s << u"\t"_s << 400;
    QTest::newRow("blank/subject") << u"subject"_s << u" "_s << 400;
    QTest::newRow("over-long/subject 201") << u"subject"_s << QString(201, u'م') << 400;
    QTest::newRow("over-long/track 201") << u"track"_s << QString(201, u'م') << 400;
    // Both duplicates give 409, the padded one too, so the save compares texts after trimming
    // them.
    QTest::newRow("identical/all six texts") << u"identical"_s << QString() << 409;
    QTest::newRow("identical/with spaces around") << u"identical spaced"_s << QString() << 409;
}

void AdminSubjectCatalogProceduresTest::blankOverLongAndIdenticalEntriesAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, status);

    // The existing entry has all six texts filled, so a duplicate must match on track and version
    // as well.
    EntryTexts texts = uniqueTexts();
    texts.track = u"علمي"_s;
    texts.version = u"1447"_s;
    insertEntry(texts);
    EntryTexts sent = texts;
    if (field == u"stage")
        sent.stage = value;
    else if (field == u"grade")
        sent.grade = value;
    else if (field == u"period")
        sent.period = value;
    else if (field == u"subject")
        sent.subject = value;
    else if (field == u"track")
        sent.track = value;
    else if (field == u"identical spaced")
        sent.subject = u"  "_s + sent.subject + u" "_s;
    if (field.startsWith(u"blank") || field == u"stage" || field == u"grade" || field == u"period"
        || field == u"subject" || field == u"track")
        sent.version = u"other"_s; // not identical: only the field's own rule refuses it

    const std::optional<BackendError> failure = failureOf(
        m_adminSession->client().rpc(u"admin_save_subject_catalog"_s, saveParameters(std::nullopt, sent)));
    QVERIFY(failure);
    QCOMPARE(failure->status(), status);
    // The refused save added no row: only the pre-inserted entry matches either stage.
    QCOMPARE(m_database
                 ->query(u"select count(*) from public.subjects_catalog where stage = $1 or stage = $2"_s,
                         {texts.stage, sent.stage})
                 .first()
                 .value(0),
             std::optional<QString>(u"1"_s));

    // A different version is another entry.
    sent = texts;
    // The same texts with another version are saved, so the version is part of an entry's
    // identity.
    sent.version = u"1448"_s;
    QVERIFY(
        !failureOf(m_adminSession->client().rpc(u"admin_save_subject_catalog"_s, saveParameters(std::nullopt, sent))));
}

void AdminSubjectCatalogProceduresTest::linkedEntriesCannotBeSwitchedOffOrDeleted()
{
    BackendClient &client = m_adminSession->client();
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser moderator = awaitTask(m_backend->createUser());

    // This entry is chosen by a teacher.
    const EntryTexts userTexts = uniqueTexts();
    const QString userLinked = insertEntry(userTexts);
    m_database->query(u"insert into public.user_subjects (user_id, subject_catalog_id, is_active) "
                      "values ($1::uuid, $2::uuid, true)"_s,
                      {teacher.id, userLinked});
    // This entry is referenced by a question source, whose code cleanup deletes.
    const QString sourceLinked = insertEntry(uniqueTexts());
    m_sourceCodes.append(TestDatabase::uniqueName(u"src"_s));
    m_database->query(u"insert into public.question_sources (code, name_ar, subject_catalog_id) "
                      "values ($1, 'مصدر', $2::uuid)"_s,
                      {m_sourceCodes.last(), sourceLinked});
    // This entry is assigned to a subject moderator.
    const QString moderatorLinked = insertEntry(uniqueTexts());
    m_database->query(u"insert into public.question_moderators (user_id, role) values ($1::uuid, 'subject')"_s,
                      {moderator.id});
    m_database->query(u"insert into public.question_moderator_subjects (user_id, subject_catalog_id) "
                      "values ($1::uuid, $2::uuid)"_s,
                      {moderator.id, moderatorLinked});
    // This entry is referenced only by a question carrying its four texts, with no row linking to
    // its id.
    const EntryTexts questionTexts = uniqueTexts();
    const QString questionsOnly = insertEntry(questionTexts);
    m_database->query(
        u"insert into public.questions (owner_id, stage, grade, period, subject, text) "
        "values ($1::uuid, $2, $3, $4, $5, 'سؤال')"_s,
        {teacher.id, questionTexts.stage, questionTexts.grade, questionTexts.period, questionTexts.subject});

    const auto switchOff = [&](const QString &id) {
        return failureOf(
            client.rpc(u"admin_set_subject_catalog_active"_s, {{u"p_id"_s, id}, {u"p_is_active"_s, false}}));
    };
    const auto remove = [&](const QString &id) {
        return failureOf(client.rpc(u"admin_delete_subject_catalog"_s, {{u"p_id"_s, id}}));
    };

    // Teachers' choices block switching off, by the switch and by the editor's save alike.
    std::optional<BackendError> failure = switchOff(userLinked);
    QVERIFY(failure);
    QCOMPARE(failure->status(), 400);
    // Saving the same entry with is_active false is refused the same way.
    failure = failureOf(client.rpc(u"admin_save_subject_catalog"_s, saveParameters(userLinked, userTexts, false)));
    QVERIFY(failure);
    QCOMPARE(failure->status(), 400);
    // Source and moderator links do not block switching off.
    QVERIFY(!switchOff(sourceLinked));
    QVERIFY(!switchOff(moderatorLinked));

    // Every kind of reference, texts-only questions included, blocks deletion with 409, and the
    // entry stays.
    for (const QString &id : {userLinked, sourceLinked, moderatorLinked, questionsOnly}) {
        failure = remove(id);
        QVERIFY(failure);
        QCOMPARE(failure->status(), 409);
        QCOMPARE(m_database->query(u"select count(*) from public.subjects_catalog where id = $1::uuid"_s, {id})
                     .first()
                     .value(0),
                 std::optional<QString>(u"1"_s));
    }

    // An entry nothing refers to goes; an unknown one is the caller's mistake.
    const QString unlinked = insertEntry(uniqueTexts());
    // The first delete succeeds, and repeating it on the same id gives 404.
    QVERIFY(!remove(unlinked));
    failure = remove(unlinked);
    QVERIFY(failure);
    QCOMPARE(failure->status(), 404);
    // A malformed id is a 400, not a 404.
    failure = switchOff(u"not-a-uuid"_s);
    QVERIFY(failure);
    QCOMPARE(failure->status(), 400);
}

// The entry is linked to a teacher's subject, question and card, a curated question of a linked
// source, and an aggregate source scoped by stage, grade and period.
void AdminSubjectCatalogProceduresTest::aRenameKeepsATeachersSubjectQuestionsAndCardsTogether()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const EntryTexts texts = uniqueTexts();
    const QString entryId = insertEntry(texts);
    const QString questionId = insertTeacherMaterial(teacher, entryId, texts);
    // A curated question of a source linked to the entry, and an aggregate source scoped to its stage.
    const QString sourceCode = TestDatabase::uniqueName(u"src"_s);
    m_sourceCodes.append(sourceCode);
    m_database->query(u"insert into public.question_sources (code, name_ar, subject_catalog_id) "
                      "values ($1, 'مصدر', $2::uuid)"_s,
                      {sourceCode, entryId});
    m_database->query(u"insert into public.questions (owner_id, source_type, stage, grade, period, subject, text) "
                      "values ($1::uuid, $2, $3, $4, $5, $6, 'منسق')"_s,
                      {m_admin->id, sourceCode, texts.stage, texts.grade, texts.period, texts.subject});
    const QString aggregateCode = TestDatabase::uniqueName(u"agg"_s);
    m_sourceCodes.append(aggregateCode);
    m_database->query(u"insert into public.question_sources (code, name_ar, scope_stage, scope_grade, scope_period) "
                      "values ($1, 'تجميعي', $2, $3, $4)"_s,
                      {aggregateCode, texts.stage, texts.grade, texts.period});

    // Stage and subject change, while grade and period stay.
    EntryTexts renamed = texts;
    renamed.stage = texts.stage + u" المعدلة"_s;
    renamed.subject = u"علوم الحياة"_s;
    const QJsonValue id = awaitTask(
        m_adminSession->client().rpc(u"admin_save_subject_catalog"_s, saveParameters(entryId, renamed)));
    // The save answers with the entry's own id.
    QCOMPARE(id.toString(), entryId);

    // Matches the four texts together as a tuple. The table name is put into the text because it
    // cannot be a query parameter.
    const auto countWith = [&](const QString &table, const EntryTexts &scope) {
        return m_database
            ->query(
                u"select count(*) from public.%1 where (stage, grade, period, subject) = ($1, $2, $3, $4)"_s.arg(table),
                {scope.stage, scope.grade, scope.period, scope.subject})
            .first()
            .value(0)
            .value_or(QString());
    };
    // Both the teacher's question and the curated one moved to the new texts, and no question
    // keeps the old ones.
    QCOMPARE(countWith(u"user_subjects"_s, renamed), u"1"_s);
    QCOMPARE(countWith(u"questions"_s, renamed), u"2"_s);
    QCOMPARE(countWith(u"question_cards"_s, renamed), u"1"_s);
    QCOMPARE(countWith(u"questions"_s, texts), u"0"_s);
    // The aggregate source's scoped stage followed the rename.
    QCOMPARE(m_database->query(u"select scope_stage from public.question_sources where code = $1"_s, {aggregateCode})
                 .first()
                 .value(0),
             std::optional<QString>(renamed.stage));

    // The teacher's bank, filtered by the active subject's texts, still lists the question and the card.
    const auto session = awaitTask(m_backend->signIn(teacher));
    RestQuery subjects(u"user_subjects"_s);
    subjects.eq(u"is_active"_s, u"true"_s);
    const QJsonArray chosen = awaitTask(session->client().select(std::move(subjects)));
    QCOMPARE(chosen.size(), 1);
    const QJsonObject active = chosen.first().toObject();
    QCOMPARE(active.value(u"subject"_s).toString(), renamed.subject);
    RestQuery questions(u"questions"_s);
    questions.eq(u"owner_id"_s, teacher.id)
        .eq(u"stage"_s, active.value(u"stage"_s).toString())
        .eq(u"subject"_s, active.value(u"subject"_s).toString());
    const QJsonArray bank = awaitTask(session->client().select(std::move(questions)));
    QCOMPARE(bank.size(), 1);
    QCOMPARE(bank.first().toObject().value(u"id"_s).toString(), questionId);
    RestQuery cards(u"question_cards"_s);
    cards.eq(u"owner_id"_s, teacher.id).eq(u"subject"_s, renamed.subject);
    QCOMPARE(awaitTask(session->client().select(std::move(cards))).size(), 1);
}

// The twin differs only in its track and shares the other five texts. The teacher's material is
// linked to the twin but carries the same four texts as the renamed entry.
void AdminSubjectCatalogProceduresTest::aRenameLeavesTheTextsATwinEntryStillCarries()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const EntryTexts texts = uniqueTexts();
    EntryTexts twinTexts = texts;
    twinTexts.track = u"علمي"_s;
    const QString entryId = insertEntry(texts);
    const QString twinId = insertEntry(twinTexts);
    insertTeacherMaterial(teacher, twinId, texts);

    EntryTexts renamed = texts;
    renamed.subject = u"مادة أخرى"_s;
    // awaitTask throws if the rename is refused, which fails the test.
    awaitTask(m_adminSession->client().rpc(u"admin_save_subject_catalog"_s, saveParameters(entryId, renamed)));

    // The twin still carries the old texts: its teacher's question and card keep them.
    const auto subjectsOf = [&](const QString &table) {
        return m_database->query(u"select subject from public.%1 where owner_id = $1::uuid"_s.arg(table), {teacher.id})
            .first()
            .value(0);
    };
    QCOMPARE(subjectsOf(u"questions"_s), std::optional<QString>(texts.subject));
    QCOMPARE(subjectsOf(u"question_cards"_s), std::optional<QString>(texts.subject));
    QCOMPARE(m_database->query(u"select subject from public.user_subjects where user_id = $1::uuid"_s, {teacher.id})
                 .first()
                 .value(0),
             std::optional<QString>(texts.subject));

    // Deleting the renamed entry is fine; the twin, whose texts questions carry alone now, stays.
    awaitTask(m_adminSession->client().rpc(u"admin_delete_subject_catalog"_s, {{u"p_id"_s, entryId}}));
}

void AdminSubjectCatalogProceduresTest::pagesCountEveryMatchAndSearchPercentLiterally()
{
    BackendClient &client = m_adminSession->client();
    const QString token = TestDatabase::uniqueName(u"page"_s);
    // Adds 1250 entries whose stage carries the token. Grades are zero-padded to four digits, so
    // text order matches numeric order. Even rows are active, which leaves 625 inactive.
    m_database->query(u"insert into public.subjects_catalog (stage, grade, period, subject, is_active) "
                      "select 'مرحلة ' || $1, lpad(i::text, 4, '0'), 'فصل', 'مادة', i % 2 = 0 "
                      "from generate_series(1, 1250) i"_s,
                      {token});
    const auto page = [&](const QString &search, qint64 offset, const QString &active = {}) {
        return awaitTask(client.rpc(u"admin_list_subject_catalog"_s, listParameters(search, offset, active))).toArray();
    };

    // The first page holds 30 rows ordered by grade, and each row carries the full total of 1250.
    const QJsonArray first = page(token, 0);
    QCOMPARE(first.size(), 30);
    QCOMPARE(first.first().toObject().value(u"total_count"_s).toInteger(), 1250);
    QCOMPARE(first.first().toObject().value(u"grade"_s).toString(), u"0001"_s);
    // At offset 1230 only 1250 − 1230 = 20 rows remain, the last being grade 1250.
    const QJsonArray last = page(token, 1230);
    QCOMPARE(last.size(), 20);
    QCOMPARE(last.last().toObject().value(u"grade"_s).toString(), u"1250"_s);
    QCOMPARE(page(token, 0, u"inactive"_s).first().toObject().value(u"total_count"_s).toInteger(), 625);

    // Past the end: one row without an id carries the total.
    const QJsonArray past = page(token, 1260);
    QCOMPARE(past.size(), 1);
    QVERIFY(past.first().toObject().value(u"id"_s).isNull());
    QCOMPARE(past.first().toObject().value(u"total_count"_s).toInteger(), 1250);
    // A search with no match returns an empty array, without a total row.
    QVERIFY(page(token + u"-none"_s, 0).isEmpty());

    // The limit is capped; "%" and "_" are plain characters.
    QCOMPARE(
        awaitTask(client.rpc(u"admin_list_subject_catalog"_s, listParameters(token, 0, {}, 100000))).toArray().size(),
        100);
    // This stage ends in "100%", and only this entry has it.
    const EntryTexts percent{u"مرحلة "_s + token + u" 100%"_s, u"الأول"_s, u"فصل"_s, u"مادة"_s, {}, {}};
    insertEntry(percent);
    const QJsonArray found = page(token + u" 100%"_s, 0);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().toObject().value(u"stage"_s).toString(), percent.stage);
    // Read as patterns, "1_0" would match "100%" and "%token" would match every entry. Both find
    // nothing, so the search takes the characters literally.
    QCOMPARE(page(token + u" 1_0"_s, 0).size(), 0);
    QCOMPARE(page(u"%"_s + token, 0).size(), 0);
}

QTEST_GUILESS_MAIN(AdminSubjectCatalogProceduresTest)
#include "admin_subject_catalog_procedures_test.moc"
