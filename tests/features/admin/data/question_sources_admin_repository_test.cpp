/*
 * Tests QuestionSourcesAdminRepository and direct REST writes on question_sources against a live
 * backend, with clients for an administrator found by row and for a teacher. newSource gives every
 * test source a unique code and records it. cleanup then deletes those codes with SQL after each
 * test function or data row, so the shared table keeps no test rows. stored re-reads a source by
 * code through the administrator's repository, and insertQuestion adds questions with placeholder
 * texts directly in SQL. The tests cover who may write, which columns stay protected, length and
 * uniqueness limits, what a delete removes, and how linking a subject rewrites existing questions.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/data/question_sources_admin_repository.h"
#include "platform/backend/backend_errors.h"
#include "platform/errors/app_error.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

// Question sources written by administrators through the repository, and what the backend refuses or does with
// them, on the real backend.
class QuestionSourcesAdminRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void onlyAnAdministratorWritesSources_data();
    void onlyAnAdministratorWritesSources();
    void anUpdateKeepsTheCodeAndSystemFlag();
    void directWritesOfProtectedColumnsAreRefused_data();
    void directWritesOfProtectedColumnsAreRefused();
    void aSystemSourceIsNeverSentForDeletion();
    void deletingASourceTakesItsQuestionsAndUsageOnly();
    void aNewSubjectLinkStampsTheCuratedQuestions();

private:
    AdminQuestionSource newSource(const QString &prefix);
    std::optional<AdminQuestionSource> stored(const QString &code);
    QString insertQuestion(const QString &sourceType, const QString &ownerId);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_teacher;
    TestUser m_teacherUser;
    QStringList m_sourceCodes;
};

void QuestionSourcesAdminRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::openAs(*m_backend, AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow));
    m_teacherUser = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    m_teacher = AdminPeopleFixture::openAs(*m_backend, m_teacherUser);
}

// The sources table is shared by every test of the run: every other list of sources would show these.
void QuestionSourcesAdminRepositoryTest::cleanup()
{
    // Codes that were never written are included too; deleting them matches no row.
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

// Deleted when the test ends, whether it was written or not.
AdminQuestionSource QuestionSourcesAdminRepositoryTest::newSource(const QString &prefix)
{
    AdminQuestionSource source;
    // A unique code per call keeps runs and data rows from colliding in the shared table.
    source.code = TestDatabase::uniqueName(prefix);
    m_sourceCodes.append(source.code);
    source.nameAr = u"مصدر اختبار"_s;
    source.sourceType = u"custom"_s;
    return source;
}

// Returns the first source with this code from the administrator's full list, or nullopt.
std::optional<AdminQuestionSource> QuestionSourcesAdminRepositoryTest::stored(const QString &code)
{
    QuestionSourcesAdminRepository repository(m_admin->client());
    for (const AdminQuestionSource &source : awaitTask(repository.getSources())) {
        if (source.code == code)
            return source;
    }
    return std::nullopt;
}

QString QuestionSourcesAdminRepositoryTest::insertQuestion(const QString &sourceType, const QString &ownerId)
{
    // The id is a unique name, not a uuid; only owner_id is cast.
    const QString id = TestDatabase::uniqueName(u"q"_s);
    // The same placeholder goes into all four catalog columns, so the joined texts before stamping
    // are four copies of it.
    m_database->query(u"insert into public.questions (id, owner_id, source_type, stage, grade, period, subject, text) "
                      "values ($1, $2::uuid, $3, 'قديم', 'قديم', 'قديم', 'قديم', 'سؤال')"_s,
                      {id, ownerId, sourceType});
    return id;
}

void QuestionSourcesAdminRepositoryTest::onlyAnAdministratorWritesSources_data()
{
    QTest::addColumn<Caller>("caller");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("teacher") << Caller::teacher << false;
    QTest::newRow("user metadata claims admin") << Caller::userMetadataClaim << false;
    // Admin rights given in app metadata are allowed, while the same claim in user metadata is
    // refused.
    QTest::newRow("admin by app metadata") << Caller::adminByAppMetadata << true;
}

void QuestionSourcesAdminRepositoryTest::onlyAnAdministratorWritesSources()
{
    QFETCH(Caller, caller);
    QFETCH(bool, allowed);
    const std::unique_ptr<TestClient> client = AdminPeopleFixture::openAs(
        *m_backend, AdminPeopleFixture::createCaller(*m_backend, caller));
    QuestionSourcesAdminRepository repository(client->client());

    const AdminQuestionSource source = newSource(u"rights"_s);
    // For a refused caller, the add must fail. Then the administrator writes the row, so the
    // caller's update, switch and delete run against a row that exists.
    if (!allowed) {
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.addSource(source)));
        QVERIFY(!stored(source.code));
        // Updates and deletes of an existing row touch nothing, and say that nothing changed.
        awaitTask(QuestionSourcesAdminRepository(m_admin->client()).addSource(source));
        const AdminQuestionSource existing = *stored(source.code);
        AdminQuestionSource renamed = existing;
        renamed.nameAr = u"تغيير"_s;
        // Returns true only when the write throws AppError with one of the two nothing-happened
        // prefixes. A write that succeeds gives false.
        const auto saysNothingChanged = [](QCoro::Task<> write) {
            try {
                awaitTask(std::move(write));
            } catch (const AppError &error) {
                return error.message().startsWith(u"لم يُحفظ شيء"_s) || error.message().startsWith(u"لم يُحذف شيء"_s);
            }
            return false;
        };
        QVERIFY(saysNothingChanged(repository.updateSource(renamed)));
        QVERIFY(saysNothingChanged(repository.setEnabled(existing, false)));
        QVERIFY(saysNothingChanged(repository.deleteSource(existing)));
        // The row must equal the one read before the three attempts, so none of them reached it.
        QCOMPARE(stored(source.code), existing);
        return;
    }
    awaitTask(repository.addSource(source));
    AdminQuestionSource written = *stored(source.code);
    QCOMPARE(written.nameAr, source.nameAr);
    // The list is taken while the new source still exists, and is checked for size after the
    // delete.
    const QList<AdminQuestionSource> everything = awaitTask(repository.getSources());
    // The local copy is set to disabled as well, so `written` matches the stored row when it is
    // reused below.
    written.enabled = false;
    awaitTask(repository.setEnabled(written, false));
    QVERIFY2(!stored(source.code)->enabled, "an administrator still sees a stopped source");
    awaitTask(repository.deleteSource(written));
    QVERIFY(!stored(source.code));
    // At least four sources were listed, counting the one just added.
    QVERIFY(everything.size() >= 4);

    // The source went meanwhile (another administrator's delete): nothing changes, and the caller hears it.
    try {
        awaitTask(repository.setEnabled(written, true));
        QFAIL("switching a deleted source answered success");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(u"لم يُحفظ شيء"_s), qPrintable(error.message()));
    }
    try {
        awaitTask(repository.deleteSource(written));
        QFAIL("deleting a deleted source answered success");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(u"لم يُحذف شيء"_s), qPrintable(error.message()));
    }
}

void QuestionSourcesAdminRepositoryTest::anUpdateKeepsTheCodeAndSystemFlag()
{
    QuestionSourcesAdminRepository repository(m_admin->client());
    const AdminQuestionSource source = newSource(u"keep"_s);
    awaitTask(repository.addSource(source));
    AdminQuestionSource changed = *stored(source.code);
    const QString id = changed.id;
    // The code and system flag are changed along with the name and sort order. The checks expect
    // the row to still be found by its old code, with the same id and the system flag unset.
    changed.code = u"renamed_"_s + source.code;
    changed.isSystem = true;
    changed.nameAr = u"اسم جديد"_s;
    changed.sortOrder = -5;
    awaitTask(repository.updateSource(changed));
    const std::optional<AdminQuestionSource> after = stored(source.code);
    QVERIFY(after);
    QCOMPARE(after->id, id);
    QCOMPARE(after->nameAr, u"اسم جديد"_s);
    QCOMPARE(after->sortOrder, -5);
    QVERIFY(!after->isSystem);
}

void QuestionSourcesAdminRepositoryTest::directWritesOfProtectedColumnsAreRefused_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("status");
    // Protected columns and system rows give 403, a blank code or a 101-character name gives 400,
    // and a code already in use gives 409.
    QTest::newRow("patch code") << u"code"_s << 403;
    QTest::newRow("patch system flag") << u"is_system"_s << 403;
    QTest::newRow("delete a system row") << u"delete"_s << 403;
    QTest::newRow("insert a system row") << u"insert"_s << 403;
    QTest::newRow("insert a blank code") << u"blank"_s << 400;
    QTest::newRow("insert a taken code") << u"taken"_s << 409;
    QTest::newRow("add a name of 101 characters") << u"long name"_s << 400;
    QTest::newRow("rename to 101 characters") << u"long rename"_s << 400;
    QTest::newRow("an English name of 101 characters") << u"long English name"_s << 400;
}

void QuestionSourcesAdminRepositoryTest::directWritesOfProtectedColumnsAreRefused()
{
    QFETCH(QString, what);
    QFETCH(int, status);
    BackendClient &client = m_admin->client();
    const AdminQuestionSource source = newSource(u"direct"_s);
    // A source is added first, so the patches target an existing row and the taken-code row reuses
    // its code.
    awaitTask(QuestionSourcesAdminRepository(client).addSource(source));

    RestQuery target(u"question_sources"_s);
    try {
        if (what == u"code") {
            target.eq(u"code"_s, source.code);
            awaitTask(client.update(std::move(target), QJsonObject{{u"code"_s, source.code + u"_x"_s}}));
        } else if (what == u"is_system") {
            target.eq(u"code"_s, source.code);
            awaitTask(client.update(std::move(target), QJsonObject{{u"is_system"_s, true}}));
        } else if (what == u"delete") {
            // Targets the system source "my", which must survive the delete.
            target.eq(u"code"_s, u"my"_s);
            awaitTask(client.deleteRows(std::move(target)));
        } else if (what == u"insert") {
            awaitTask(client.insert(std::move(target),
                                    QJsonObject{{u"code"_s, source.code + u"_s"_s}, {u"is_system"_s, true}}));
        } else if (what == u"blank") {
            awaitTask(client.insert(std::move(target), QJsonObject{{u"code"_s, u"  "_s}}));
        } else if (what == u"long name") {
            AdminQuestionSource longer = newSource(u"long"_s);
            longer.nameAr = QString(101, u'م');
            awaitTask(QuestionSourcesAdminRepository(client).addSource(longer));
        } else if (what == u"long rename") {
            target.eq(u"code"_s, source.code);
            awaitTask(client.update(std::move(target), QJsonObject{{u"name_ar"_s, QString(101, u'م')}}));
        } else if (what == u"long English name") {
            target.eq(u"code"_s, source.code);
            awaitTask(client.update(std::move(target), QJsonObject{{u"name_en"_s, QString(101, u'e')}}));
        } else {
            // This is the taken row: it inserts the code of the source added above a second time.
            awaitTask(client.insert(std::move(target), QJsonObject{{u"code"_s, source.code}}));
        }
        QFAIL("the write went through");
    } catch (const BackendError &error) {
        QCOMPARE(error.status(), status);
        // Rows for the name limit also expect the error text to carry the 100-character limit
        // message.
        if (what.startsWith(u"long"))
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"لا يزيد على 100 حرف"_s), error.what());
    }
    // After any refused write, the test's own source keeps its original name and the system source
    // still exists.
    QVERIFY(stored(source.code));
    QCOMPARE(stored(source.code)->nameAr, source.nameAr);
    QVERIFY(stored(u"my"_s));
}

void QuestionSourcesAdminRepositoryTest::aSystemSourceIsNeverSentForDeletion()
{
    QuestionSourcesAdminRepository repository(m_admin->client());
    // The system source "my" is read from the backend and must carry the system flag.
    AdminQuestionSource system = *stored(u"my"_s);
    QVERIFY(system.isSystem);
    try {
        awaitTask(repository.deleteSource(system));
        QFAIL("a system source was deleted");
    } catch (const AppError &error) {
        // The expected failure is an AppError with this exact message, not a status from the
        // backend.
        QCOMPARE(error.message(), u"لا يمكن حذف مصدر أساسي"_s);
    }
}

void QuestionSourcesAdminRepositoryTest::deletingASourceTakesItsQuestionsAndUsageOnly()
{
    QuestionSourcesAdminRepository repository(m_admin->client());
    const AdminQuestionSource source = newSource(u"gone"_s);
    awaitTask(repository.addSource(source));
    // Two questions and two usage rows belong to the teacher: one pair for the new source and one
    // for "my". The delete must remove only the first pair.
    const QString curated = insertQuestion(source.code, m_teacherUser.id);
    const QString own = insertQuestion(u"my"_s, m_teacherUser.id);
    m_database->query(u"insert into public.user_question_usage (user_id, source_code, question_id) values "
                      "($1::uuid, $2, $3), ($1::uuid, 'my', $4)"_s,
                      {m_teacherUser.id, source.code, curated, own});

    awaitTask(repository.deleteSource(*stored(source.code)));

    // Reads the first column of the first row as text, or an empty string, so counts are compared
    // as strings.
    const auto count = [this](const QString &sql, const QStringList &parameters) {
        return m_database->query(sql, parameters).first().value(0).value_or(QString());
    };
    QCOMPARE(count(u"select count(*) from public.questions where source_type = $1"_s, {source.code}), u"0"_s);
    QCOMPARE(count(u"select count(*) from public.user_question_usage where source_code = $1"_s, {source.code}), u"0"_s);
    QCOMPARE(count(u"select count(*) from public.questions where id = $1"_s, {own}), u"1"_s);
    QCOMPARE(count(u"select count(*) from public.user_question_usage where question_id = $1"_s, {own}), u"1"_s);

    // A game still running logs its late questions without failing; nothing reads them again.
    RestQuery usage(u"user_question_usage"_s);
    // The teacher logs usage for the deleted source afterwards. The body has no user_id, and the
    // upsert is expected to succeed and write one row.
    awaitTask(m_teacher->client().upsert(std::move(usage),
                                         QJsonObject{{u"source_code"_s, source.code}, {u"question_id"_s, curated}},
                                         {u"user_id"_s, u"source_code"_s, u"question_id"_s}));
    QCOMPARE(count(u"select count(*) from public.user_question_usage where source_code = $1"_s, {source.code}), u"1"_s);
}

void QuestionSourcesAdminRepositoryTest::aNewSubjectLinkStampsTheCuratedQuestions()
{
    QuestionSourcesAdminRepository repository(m_admin->client());
    // A fresh catalog entry whose four texts differ from the placeholders.
    const QString entry = awaitTask(
        m_backend->createCatalogEntry(u"المرحلة الثانوية"_s, u"الصف الأول"_s, u"الفصل الثاني"_s, u"الكيمياء"_s));
    const AdminQuestionSource source = newSource(u"stamp"_s);
    awaitTask(repository.addSource(source));
    const QString question = insertQuestion(source.code, m_teacherUser.id);

    // Changing only the name, with no subject link, must leave the question's placeholder texts
    // alone.
    AdminQuestionSource renamed = *stored(source.code);
    renamed.nameAr = u"اسم فقط"_s;
    awaitTask(repository.updateSource(renamed));
    // Joins the question's four catalog columns with '|' for a single comparison.
    const auto texts = [this, &question] {
        const auto rows = m_database->query(
            u"select stage || '|' || grade || '|' || period || '|' || subject from public.questions where id = $1"_s,
            {question});
        return rows.first().value(0).value_or(QString());
    };
    QCOMPARE(texts(), u"قديم|قديم|قديم|قديم"_s);

    AdminQuestionSource linked = renamed;
    // Linking the catalog entry is expected to overwrite the source's existing questions with the
    // entry's four texts.
    linked.subjectCatalogId = entry;
    awaitTask(repository.updateSource(linked));
    QCOMPARE(texts(), u"المرحلة الثانوية|الصف الأول|الفصل الثاني|الكيمياء"_s);
}

QTEST_GUILESS_MAIN(QuestionSourcesAdminRepositoryTest)
#include "question_sources_admin_repository_test.moc"
