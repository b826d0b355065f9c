/*
 * Tests AdminSourceQuestionsRepository and AdminSourceQuestionRow against a live backend taken
 * from the environment, with a direct database handle for seeding rows and reading back what the
 * procedures stored. initTestCase signs in three clients (an administrator, a plain teacher, and a
 * user whose own metadata claims the admin role) and creates one catalog entry shared by the run.
 * Each test makes its own sources through newSource, which records their codes so cleanup deletes
 * them after every test function. Assertions read single values through countOf, and the
 * anonymous-namespace helpers build a valid multiple-choice question, a valid fill-blank import
 * row, and turn a thrown BackendError into an optional.
 */
#include "features/source_bank/data/admin_source_question_row.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/rest_query.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a multiple-choice question the server accepts: the option marked correct has the same
// text as `correct`, so only the fields a test overrides can make it invalid.
AdminSourceQuestion choiceQuestion(const QString &sourceCode, const QString &text,
                                   const QString &category = u"جغرافيا"_s)
{
    AdminSourceQuestion question;
    question.sourceType = sourceCode;
    question.category = category;
    question.difficulty = u"hard"_s;
    // The padded unit lets savesOwnerlessPublishedStampedQuestions check that the stored unit is
    // trimmed.
    question.unit = u" الوحدة الأولى "_s;
    question.text = text;
    question.type = QuestionType::multipleChoice;
    question.options = {{u"opt_1"_s, u"طوكيو"_s, true}, {u"opt_2"_s, u"بكين"_s, false}};
    question.correct = u"طوكيو"_s;
    return question;
}

// One import row in the shape the import procedure reads: a fill-blank question with no options,
// published review status, and an empty question_id meaning a new question. The row number is
// echoed in per-row error lines, which start with the row prefix followed by this number.
QJsonObject importRow(int rowNumber, const QString &text, const QString &category = u"جغرافيا"_s,
                      const QString &questionId = {})
{
    return QJsonObject{{u"row_number"_s, rowNumber},        {u"question_id"_s, questionId}, {u"category"_s, category},
                       {u"difficulty"_s, u"easy"_s},        {u"unit"_s, QString()},         {u"text"_s, text},
                       {u"type"_s, u"fill_blank"_s},        {u"options"_s, QJsonArray()},   {u"correct"_s, u"جواب"_s},
                       {u"review_status"_s, u"published"_s}};
}

// Returns the BackendError the awaited call threw, or nullopt when it succeeded; exceptions of any
// other type still propagate and fail the test.
std::optional<BackendError> failureOf(QCoro::Task<QJsonValue> call)
{
    try {
        awaitTask(std::move(call));
    } catch (const BackendError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

// The curated-question procedures and their table read, against the real backend: who may call them, which
// sources and questions they may touch, what they store and count.
class AdminSourceQuestionsRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this once before the first test function; a missing backend fails the whole run
    // here.
    void initTestCase();
    void cleanupTestCase();
    // Qt runs this after every test function, so sources never outlive the test that made them.
    void cleanup();

    void onlyAdministratorsMayCall_data();
    void onlyAdministratorsMayCall();
    void refusesSourcesWithoutManagedContent_data();
    void refusesSourcesWithoutManagedContent();
    void refusesQuestionsOfBrokenStructure_data();
    void refusesQuestionsOfBrokenStructure();
    void savesOwnerlessPublishedStampedQuestions();
    void writesOnlyQuestionsOfTheNamedSource();
    void importsWithEitherDuplicatePolicy_data();
    void importsWithEitherDuplicatePolicy();
    void importRowsSeeWhatEarlierRowsWrote_data();
    void importRowsSeeWhatEarlierRowsWrote();
    void importsABodyLargerThanOtherRequestsMayBe();
    void deletionsClearTheNoRepeatLog();
    void readsEveryQuestionPastTheRowCap();
    void aReportedCuratedQuestionLeavesTheGamesUntilReviewed();
    void recognisesAMissingDeleteAllProcedure_data();
    void recognisesAMissingDeleteAllProcedure();
    void deletesGivenIdsOneByOne();
    void readsStoredRowsLeniently();

private:
    // Inserts a source of the given type with a fresh code, optionally linked to a catalog entry,
    // and records the code for cleanup.
    QString newSource(const QString &type = u"custom"_s, const QString &catalogId = {});
    // Returns the first column of the first row as text; used for counts and for single
    // concatenated values alike.
    QString countOf(const QString &sql, const QStringList &parameters = {});

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_teacher;
    std::unique_ptr<TestClient> m_pretender; // claims the role in the user metadata the user may write
    TestUser m_adminUser;
    TestUser m_teacherUser;
    QString m_catalogId;
    // Codes made by newSource during the current test; cleanup deletes them and empties the list.
    QStringList m_sourceCodes;
};

void AdminSourceQuestionsRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_adminUser = awaitTask(m_backend->createAdmin());
    m_admin = awaitTask(m_backend->signIn(m_adminUser));
    m_teacherUser = awaitTask(m_backend->createUser());
    m_teacher = awaitTask(m_backend->signIn(m_teacherUser));
    // This user writes role=admin into its own user metadata; onlyAdministratorsMayCall shows that
    // such a claim grants no administrator rights.
    m_pretender = awaitTask(m_backend->signIn(awaitTask(m_backend->createUser({}, {{u"role"_s, u"admin"_s}}))));
    // A unique subject name keeps this run's catalog entry apart from any other.
    m_catalogId = awaitTask(m_backend->createCatalogEntry(u"المرحلة الثانوية"_s, u"الصف الأول"_s, u"الفصل الأول"_s,
                                                          TestDatabase::uniqueName(u"جغرافيا"_s)));
}

void AdminSourceQuestionsRepositoryTest::cleanupTestCase()
{
    // The clients are released while m_backend and m_database still exist.
    m_admin.reset();
    m_teacher.reset();
    m_pretender.reset();
}

// The sources table is shared by every test of the run: every other list of sources would show these. Their
// questions go with them.
void AdminSourceQuestionsRepositoryTest::cleanup()
{
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    // Emptied so the next test deletes only its own sources.
    m_sourceCodes.clear();
}

QString AdminSourceQuestionsRepositoryTest::newSource(const QString &type, const QString &catalogId)
{
    const QString code = TestDatabase::uniqueName(u"sb"_s);
    // nullif turns the default empty catalog id into NULL; casting an empty string to uuid would
    // make the insert fail.
    m_database->query(u"INSERT INTO public.question_sources (code, name_ar, source_type, subject_catalog_id) "
                      u"VALUES ($1, 'مصدر اختبار', $2, nullif($3, '')::uuid)"_s,
                      {code, type, catalogId});
    m_sourceCodes.append(code);
    return code;
}

QString AdminSourceQuestionsRepositoryTest::countOf(const QString &sql, const QStringList &parameters)
{
    // QList::value returns a default when the index is missing, so no rows and a NULL cell both
    // give an empty string rather than a crash.
    return m_database->query(sql, parameters).value(0).value(0).value_or(QString());
}

// Eight rows: each of the four administrator procedures, called once by the teacher and once by
// the user with the metadata claim.
void AdminSourceQuestionsRepositoryTest::onlyAdministratorsMayCall_data()
{
    QTest::addColumn<bool>("pretender");
    QTest::addColumn<QString>("procedure");

    for (const bool pretender : {false, true}) {
        const QString who = pretender ? u"user-metadata claim/"_s : u"teacher/"_s;
        for (const QString &procedure : {u"admin_save_source_question"_s, u"admin_delete_source_question"_s,
                                         u"admin_delete_all_source_questions"_s, u"admin_import_source_questions"_s})
            QTest::newRow(qPrintable(who + procedure)) << pretender << procedure;
    }
}

void AdminSourceQuestionsRepositoryTest::onlyAdministratorsMayCall()
{
    QFETCH(bool, pretender);
    QFETCH(QString, procedure);

    // A question saved by the administrator gives the delete procedures a target and lets the end
    // of the test show that nothing changed.
    const QString code = newSource();
    AdminSourceQuestionsRepository adminRepository(m_admin->client());
    const QString id = awaitTask(adminRepository.saveQuestion(choiceQuestion(code, u"سؤال للحقوق"_s)));

    // The save call's parameters are the repository's own RPC map with every key prefixed by p_,
    // plus the source code and id already in `parameters`, so the call updates the existing row.
    const QJsonObject save = AdminSourceQuestionRow::toRpcMap(choiceQuestion(code, u"سؤال آخر"_s));
    QJsonObject parameters{{u"p_source_code"_s, code}, {u"p_question_id"_s, id}};
    if (procedure == u"admin_save_source_question") {
        for (auto field = save.begin(); field != save.end(); ++field)
            parameters.insert(u"p_"_s + field.key(), field.value());
    } else if (procedure == u"admin_delete_source_question") {
        // Each other procedure gets only the parameters it takes; the import sends one valid row
        // with replacement on, which would overwrite a duplicate if it were allowed to run.
        parameters = {{u"p_question_id"_s, id}};
    } else if (procedure == u"admin_delete_all_source_questions") {
        parameters = {{u"p_source_code"_s, code}};
    } else {
        parameters = {{u"p_source_code"_s, code},
                      {u"p_rows"_s, QJsonArray{importRow(2, u"س"_s)}},
                      {u"p_replace_duplicates"_s, true}};
    }
    BackendClient &caller = pretender ? m_pretender->client() : m_teacher->client();
    const std::optional<BackendError> refused = failureOf(caller.rpc(procedure, parameters));
    QVERIFY(refused);
    // HTTP 403 with the PostgreSQL insufficient-privilege state 42501: the refusal comes from the
    // database rights check, not from a validation error.
    QCOMPARE(refused->status(), 403);
    QCOMPARE(refused->code(), u"42501"_s);
    // Still one question with its first text: no save, delete or import took effect.
    QCOMPARE(countOf(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code}), u"1"_s);
    QCOMPARE(countOf(u"SELECT text FROM public.questions WHERE id = $1"_s, {id}), u"سؤال للحقوق"_s);
}

// Fifteen rows: three procedures against five codes. The first three codes are used as they stand,
// while aggregate and unknown are replaced in the test by a real aggregate source and by a code no
// source has.
void AdminSourceQuestionsRepositoryTest::refusesSourcesWithoutManagedContent_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("procedure");

    for (const QString &procedure : {u"save"_s, u"import"_s, u"delete all"_s}) {
        for (const QString &code : {u"my"_s, u"my_fav"_s, u"bank"_s, u"aggregate"_s, u"unknown"_s})
            QTest::newRow(qPrintable(code + u'/' + procedure)) << code << procedure;
    }
}

void AdminSourceQuestionsRepositoryTest::refusesSourcesWithoutManagedContent()
{
    QFETCH(QString, code);
    QFETCH(QString, procedure);

    if (code == u"aggregate")
        code = newSource(u"aggregate"_s);
    else if (code == u"unknown")
        code = TestDatabase::uniqueName(u"none"_s);
    // Other tests write questions of the shared codes at the same time: only this test's own rows are counted.
    if (code == u"my") {
        // A teacher's question under this code gives delete-all something it could remove; the
        // unchanged count proves it did not.
        m_database->query(u"INSERT INTO public.questions (id, owner_id, source_type, text, correct) "
                          u"VALUES ($1, $2::uuid, 'my', 'سؤال المعلم الباقي', 'جواب')"_s,
                          {TestDatabase::uniqueName(u"kept_q"_s), m_teacherUser.id});
    }
    const QString ownRows = u"SELECT count(*) FROM public.questions WHERE source_type = $1 "
                            u"AND (owner_id IS NULL OR owner_id IN ($2::uuid, $3::uuid))"_s;
    const QStringList ownRowsOf{code, m_teacherUser.id, m_adminUser.id};
    const QString before = countOf(ownRows, ownRowsOf);

    AdminSourceQuestionsRepository repository(m_admin->client());
    try {
        if (procedure == u"save")
            awaitTask(repository.saveQuestion(choiceQuestion(code, u"سؤال في مصدر ممنوع"_s)));
        else if (procedure == u"import")
            awaitTask(repository.importQuestions(code, {importRow(2, u"سؤال مستورد"_s)}, false));
        else
            awaitTask(repository.deleteAllSourceQuestions({}, code));
        // Reached only when the call returned normally, which counts as a failure.
        QFAIL("the procedure accepted the source");
    } catch (const BackendError &error) {
        // Every refused source gives 400 with the same message fragment, whether the code is
        // reserved, aggregate or unknown.
        QCOMPARE(error.status(), 400);
        QVERIFY2(error.message().contains(u"لا يدير أسئلة"_s), qPrintable(error.message()));
    }
    QCOMPARE(countOf(ownRows, ownRowsOf), before);
}

// Each row overlays a few fields onto an otherwise valid question and names a fragment the
// server's error message must contain.
void AdminSourceQuestionsRepositoryTest::refusesQuestionsOfBrokenStructure_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QString>("message");

    const auto option = [](const QString &id, const QString &text, bool correct) {
        return QJsonObject{{u"id"_s, id}, {u"text"_s, text}, {u"is_correct"_s, correct}};
    };
    QTest::newRow("type/unknown") << QJsonObject{{u"type"_s, u"essay"_s}} << u"نوع السؤال غير معروف"_s;
    QTest::newRow("difficulty/unknown") << QJsonObject{{u"difficulty"_s, u"extreme"_s}} << u"مستوى الصعوبة"_s;
    QTest::newRow("text/blank") << QJsonObject{{u"text"_s, u"  "_s}} << u"نص السؤال مطلوب"_s;
    QTest::newRow("category/blank") << QJsonObject{{u"category"_s, QString()}} << u"مجال السؤال مطلوب"_s;
    QTest::newRow("answer/blank") << QJsonObject{{u"correct"_s, u" "_s}} << u"الإجابة الصحيحة مطلوبة"_s;
    // Two to four options are allowed; one and five are the bounds just outside that range.
    QTest::newRow("choice/one option") << QJsonObject{{u"options"_s, QJsonArray{option(u"opt_1"_s, u"طوكيو"_s, true)}}}
                                       << u"من خيارين إلى أربعة"_s;
    QTest::newRow("choice/five options")
        << QJsonObject{{u"options"_s,
                        QJsonArray{option(u"1"_s, u"طوكيو"_s, true), option(u"2"_s, u"ب"_s, false),
                                   option(u"3"_s, u"ج"_s, false), option(u"4"_s, u"د"_s, false),
                                   option(u"5"_s, u"هـ"_s, false)}}}
        << u"من خيارين إلى أربعة"_s;
    QTest::newRow("choice/two correct")
        << QJsonObject{{u"options"_s, QJsonArray{option(u"1"_s, u"طوكيو"_s, true), option(u"2"_s, u"بكين"_s, true)}}}
        << u"خيار صحيح واحد"_s;
    // The answer names the other option's text, which exists but is not the one marked correct.
    QTest::newRow("choice/answer is another option") << QJsonObject{{u"correct"_s, u"بكين"_s}} << u"لا تطابق"_s;
    QTest::newRow("choice/blank option")
        << QJsonObject{{u"options"_s, QJsonArray{option(u"1"_s, u"طوكيو"_s, true), option(u"2"_s, u" "_s, false)}}}
        << u"خيارات السؤال غير صالحة"_s;
    QTest::newRow("choice/options not a list")
        << QJsonObject{{u"options"_s, u"طوكيو"_s}} << u"خيارات السؤال غير صالحة"_s;
    // A true-false question takes only its two fixed answers; any other answer is refused.
    QTest::newRow("true-false/answer") << QJsonObject{{u"type"_s, u"true_false"_s}, {u"correct"_s, u"نعم"_s}}
                                       << u"صح أو خطأ"_s;
    // The answer is the true value while the option marked correct is the one with id false, so
    // options and answer disagree.
    QTest::newRow("true-false/options") << QJsonObject{{u"type"_s, u"true_false"_s},
                                                       {u"correct"_s, u"صح"_s},
                                                       {u"options"_s,
                                                        QJsonArray{option(u"true"_s, u"صح"_s, false),
                                                                   option(u"false"_s, u"خطأ"_s, true)}}}
                                        << u"خيارا الصح والخطأ"_s;
}

void AdminSourceQuestionsRepositoryTest::refusesQuestionsOfBrokenStructure()
{
    QFETCH(QJsonObject, change);
    QFETCH(QString, message);

    const QString code = newSource();
    // A null question id asks the procedure to create a new question.
    QJsonObject parameters{{u"p_question_id"_s, QJsonValue()}, {u"p_source_code"_s, code}};
    QJsonObject content = AdminSourceQuestionRow::toRpcMap(choiceQuestion(code, u"ما عاصمة اليابان؟"_s));
    // The change wins over the valid content, key by key, before the p_ prefix is added for the
    // RPC.
    for (auto field = change.begin(); field != change.end(); ++field)
        content.insert(field.key(), field.value());
    for (auto field = content.begin(); field != content.end(); ++field)
        parameters.insert(u"p_"_s + field.key(), field.value());

    const std::optional<BackendError> refused = failureOf(
        m_admin->client().rpc(u"admin_save_source_question"_s, parameters));
    QVERIFY(refused);
    QCOMPARE(refused->status(), 400);
    QVERIFY2(refused->message().contains(message), qPrintable(refused->message()));

    // The same row in an import becomes an error line of its own row; the call itself succeeds.
    QJsonObject row = importRow(9, u"ما عاصمة اليابان؟"_s);
    // The same overrides on an import row numbered 9, so the expected error line starts with that
    // row number.
    for (auto field = content.begin(); field != content.end(); ++field)
        row.insert(field.key(), field.value());
    AdminSourceQuestionsRepository repository(m_admin->client());
    const AdminSourceImportResult result = awaitTask(repository.importQuestions(code, {row}, false));
    QCOMPARE(result.importedCount, 0);
    QCOMPARE(result.errors.size(), 1);
    QVERIFY2(result.errors.first().startsWith(u"الصف 9: "_s) && result.errors.first().contains(message),
             qPrintable(result.errors.first()));
    // Neither the refused save nor the failed import row stored anything.
    QCOMPARE(countOf(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code}), u"0"_s);
}

void AdminSourceQuestionsRepositoryTest::savesOwnerlessPublishedStampedQuestions()
{
    // Linked to the catalog entry so the saved question can be checked for the entry's stage and
    // subject.
    const QString code = newSource(u"custom"_s, m_catalogId);
    AdminSourceQuestionsRepository repository(m_admin->client());
    AdminSourceQuestion question = choiceQuestion(code, u"  ما عاصمة اليابان؟ "_s);
    // A blank id is treated as no id: the save creates a question and returns a non-blank id.
    question.id = u"   "_s;
    const QString id = awaitTask(repository.saveQuestion(question));
    QVERIFY(!id.trimmed().isEmpty());

    const auto row = m_database->query(
        u"SELECT owner_id IS NULL, is_public, is_active, moderation_status, source_review_status, source_difficulty, "
        u"unit, text, stage, subject = (SELECT subject FROM public.subjects_catalog WHERE id = $2::uuid) "
        u"FROM public.questions WHERE id = $1"_s,
        {id, m_catalogId});
    QCOMPARE(row.size(), 1);
    // Boolean columns come back as t. Text and unit are stored trimmed, the stage is copied from
    // the catalog entry, and the last column checks the subject against the catalog's subject.
    const QStringList expected{u"t"_s,
                               u"t"_s,
                               u"t"_s,
                               u"published"_s,
                               u"published"_s,
                               u"hard"_s,
                               u"الوحدة الأولى"_s,
                               u"ما عاصمة اليابان؟"_s,
                               u"المرحلة الثانوية"_s,
                               u"t"_s};
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(row.first().at(i).value_or(u"(null)"_s), expected.at(i));

    // The administrator reads it back; a stopped one too, which teachers no longer see.
    m_database->query(u"UPDATE public.questions SET is_active = false WHERE id = $1"_s, {id});
    // The administrator's read still returns the question stopped just above.
    const QList<AdminSourceQuestion> read = awaitTask(repository.getQuestions(code));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().id, id);
    QCOMPARE(read.first().options.size(), 2);
    QCOMPARE(read.first().unit, u"الوحدة الأولى"_s);
    AdminSourceQuestionsRepository teacherView(m_teacher->client());
    // The teacher's read of the same source is empty once the question is inactive.
    QVERIFY(awaitTask(teacherView.getQuestions(code)).isEmpty());

    // Saving by id updates the same row and makes it active again.
    AdminSourceQuestion edited = read.first().copyWith();
    edited.text = u"ما عاصمة اليابان اليوم؟"_s;
    QCOMPARE(awaitTask(repository.saveQuestion(edited)), id);
    // Concatenating a boolean with || gives true or false as text, unlike the t of a bare boolean
    // column.
    QCOMPARE(countOf(u"SELECT text || '|' || is_active FROM public.questions WHERE id = $1"_s, {id}),
             u"ما عاصمة اليابان اليوم؟|true"_s);
}

void AdminSourceQuestionsRepositoryTest::writesOnlyQuestionsOfTheNamedSource()
{
    const QString code = newSource();
    const QString other = newSource();
    AdminSourceQuestionsRepository repository(m_admin->client());
    // A question of another curated source and a teacher's own question are the two foreign ids
    // the loop tries to overwrite.
    const QString othersId = awaitTask(repository.saveQuestion(choiceQuestion(other, u"سؤال المصدر الآخر"_s)));
    const QString teachersId = TestDatabase::uniqueName(u"teacher_q"_s);
    m_database->query(u"INSERT INTO public.questions (id, owner_id, source_type, text, correct) "
                      u"VALUES ($1, $2::uuid, 'my', 'سؤال المعلم', 'جواب')"_s,
                      {teachersId, m_teacherUser.id});

    for (const QString &foreignId : {othersId, teachersId}) {
        AdminSourceQuestion steered = choiceQuestion(code, u"محاولة الكتابة فوق سؤال غيري"_s);
        steered.id = foreignId;
        // Saving into this source under a foreign id throws, while importing the same id fails
        // only its own row with the exact message below.
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.saveQuestion(steered)));
        const AdminSourceImportResult imported = awaitTask(
            repository.importQuestions(code, {importRow(4, u"استيراد فوق سؤال غيري"_s, u"x"_s, foreignId)}, true));
        QCOMPARE(imported.errors, QStringList{u"الصف 4: معرف السؤال لا ينتمي إلى هذا المصدر"_s});
    }
    // Deletion names no source: any curated question may go, a teacher's never.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.deleteQuestion(teachersId)));
    // Both foreign questions keep their text; the teacher's also keeps its source type and owner.
    QCOMPARE(countOf(u"SELECT text FROM public.questions WHERE id = $1"_s, {othersId}), u"سؤال المصدر الآخر"_s);
    QCOMPARE(countOf(u"SELECT text || '|' || source_type || '|' || (owner_id = $2::uuid) FROM public.questions "
                     u"WHERE id = $1"_s,
                     {teachersId, m_teacherUser.id}),
             u"سؤال المعلم|my|true"_s);

    // An id nobody has makes a new question under a fresh id.
    AdminSourceQuestion unknown = choiceQuestion(code, u"سؤال بمعرف غير معروف"_s);
    unknown.id = u"no-such-question"_s;
    const QString created = awaitTask(repository.saveQuestion(unknown));
    // The unknown id is not reused, and only this one question exists under the code, so the
    // refused attempts above stored nothing here.
    QVERIFY(created != unknown.id);
    QCOMPARE(countOf(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code}), u"1"_s);
}

// Worked counts for the six rows: skipping gives 2 imported (rows 2 and 3), 1 replaced (the update
// by id, row 6) and 2 skipped (rows 4 and 5); replacing gives 2 imported and 3 replaced (rows 4, 5
// and 6). Row 7 fails under either policy, and four questions are stored either way.
void AdminSourceQuestionsRepositoryTest::importsWithEitherDuplicatePolicy_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("storedText");

    // Rows: two new, one repeating the first of the call, one repeating a stored question, one updating a stored
    // question by its id, one broken.
    QTest::newRow("skip duplicates") << false << 2 << 1 << 2 << u"سؤال محفوظ"_s;
    // trimmed() gives the same text as the skip row: the stored text is trimmed whatever the
    // policy, and only the answer differs.
    QTest::newRow("replace duplicates") << true << 2 << 3 << 0 << u"  سؤال محفوظ  "_s.trimmed();
}

void AdminSourceQuestionsRepositoryTest::importsWithEitherDuplicatePolicy()
{
    QFETCH(bool, replace);
    QFETCH(int, imported);
    QFETCH(int, replaced);
    QFETCH(int, skipped);
    QFETCH(QString, storedText);

    const QString code = newSource();
    AdminSourceQuestionsRepository repository(m_admin->client());
    const QString storedId = awaitTask(repository.saveQuestion(choiceQuestion(code, u"سؤال محفوظ"_s, u"تاريخ"_s)));
    const QString updatedId = awaitTask(repository.saveQuestion(choiceQuestion(code, u"سؤال سيحدث"_s)));

    QJsonObject broken = importRow(7, u"سؤال معطوب"_s);
    broken.insert(u"correct"_s, QString());
    // Padded text and category still match the stored question, so duplicates are compared after
    // trimming; the new answer shows whether the row replaced it.
    QJsonObject duplicateOfStored = importRow(5, u"  سؤال محفوظ  "_s, u" تاريخ "_s);
    duplicateOfStored.insert(u"correct"_s, u"جواب جديد"_s);
    const QJsonArray rows{importRow(2, u"سؤال جديد أول"_s),
                          importRow(3, u"سؤال جديد ثان"_s),
                          importRow(4, u"سؤال جديد أول"_s.toUpper(), u"جغرافيا "_s),
                          duplicateOfStored,
                          importRow(6, u"سؤال بعد التحديث"_s, u"جغرافيا"_s, u" "_s + updatedId + u" "_s),
                          broken};
    const AdminSourceImportResult result = awaitTask(repository.importQuestions(code, rows, replace));
    QCOMPARE(result.importedCount, imported);
    QCOMPARE(result.replacedCount, replaced);
    QCOMPARE(result.skippedCount, skipped);
    // Only the broken row produces an error line, prefixed with its row number 7.
    QCOMPARE(result.errors, QStringList{u"الصف 7: الإجابة الصحيحة مطلوبة"_s});

    QCOMPARE(countOf(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code}), u"4"_s);
    QCOMPARE(countOf(u"SELECT text FROM public.questions WHERE id = $1"_s, {updatedId}), u"سؤال بعد التحديث"_s);
    QCOMPARE(countOf(u"SELECT text || '|' || correct FROM public.questions WHERE id = $1"_s, {storedId}),
             storedText + (replace ? u"|جواب جديد"_s : u"|طوكيو"_s));
}

// Trace of the skip policy: row 2 moves the stored question to the second text (replaced 1), row 3
// duplicates it (skipped 1), row 4 inserts a new question with the first text, row 5 moves the
// stored question back (replaced 2), and row 6 duplicates the stored question (skipped 2). With
// replacement, rows 3 and 6 are replaced too, giving 4 replaced, and the stored answer ends as row
// 6's.
void AdminSourceQuestionsRepositoryTest::importRowsSeeWhatEarlierRowsWrote_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("storedAnswer");

    // Rows: an update by id moves the stored question to a new text; a new row of that text duplicates it; a new
    // row of its old text is new; an update by id moves it back; a new row of that text then duplicates the stored
    // question (created first), not the one the call inserted.
    QTest::newRow("skip duplicates") << false << 2 << 2 << u"عاد"_s;
    QTest::newRow("replace duplicates") << true << 4 << 0 << u"الأخير"_s;
}

void AdminSourceQuestionsRepositoryTest::importRowsSeeWhatEarlierRowsWrote()
{
    QFETCH(bool, replace);
    QFETCH(int, replaced);
    QFETCH(int, skipped);
    QFETCH(QString, storedAnswer);

    const QString code = newSource();
    AdminSourceQuestionsRepository repository(m_admin->client());
    const QString storedId = awaitTask(repository.saveQuestion(choiceQuestion(code, u"النص الأول"_s, u"تاريخ"_s)));
    const auto row = [&](int number, const QString &text, const QString &answer, const QString &id = {}) {
        QJsonObject object = importRow(number, text, u"تاريخ"_s, id);
        object.insert(u"correct"_s, answer);
        return object;
    };
    const QJsonArray rows{row(2, u"النص الثاني"_s, u"نقل"_s, storedId), row(3, u"النص الثاني"_s, u"مكرر"_s),
                          row(4, u"النص الأول"_s, u"جديد"_s), row(5, u"النص الأول"_s, u"عاد"_s, storedId),
                          row(6, u"النص الأول"_s, u"الأخير"_s)};
    const AdminSourceImportResult result = awaitTask(repository.importQuestions(code, rows, replace));
    // The fields are imported, replaced, skipped and errors; exactly one row (row 4) is imported
    // under either policy.
    QCOMPARE(result, (AdminSourceImportResult{1, replaced, skipped, {}}));
    QCOMPARE(countOf(u"SELECT text || '|' || correct FROM public.questions WHERE id = $1"_s, {storedId}),
             u"النص الأول|"_s + storedAnswer);
    // The only other question is row 4's, with its own answer unchanged: row 6 wrote to the stored
    // question instead of this one.
    QCOMPARE(countOf(u"SELECT string_agg(text || '|' || correct, ',') FROM public.questions "
                     u"WHERE source_type = $1 AND id <> $2"_s,
                     {code, storedId}),
             u"النص الأول|جديد"_s);
}

void AdminSourceQuestionsRepositoryTest::importsABodyLargerThanOtherRequestsMayBe()
{
    // 2,000 rows of about 1 KiB each: past the 1 MiB that other JSON bodies may reach, within the rpc cap.
    const QString code = newSource();
    QJsonArray rows;
    for (int i = 0; i < 2000; ++i)
        rows.append(importRow(i + 2, u"سؤال طويل رقم %1 "_s.arg(i) + QString(600, u'ن')));
    // Both size bounds are checked first, so a drift in row size fails the test on its setup
    // instead of letting the import pass or fail for another reason.
    QVERIFY(QJsonDocument(rows).toJson(QJsonDocument::Compact).size() > 2 * 1024 * 1024);
    QVERIFY(QJsonDocument(rows).toJson(QJsonDocument::Compact).size()
            < AdminSourceQuestionsRepository::maxRpcBodyBytes);
    AdminSourceQuestionsRepository repository(m_admin->client());
    const AdminSourceImportResult result = awaitTask(repository.importQuestions(code, rows, false));
    // All 2000 rows are stored in one call, with nothing replaced, skipped or failed.
    QCOMPARE(result, (AdminSourceImportResult{2000, 0, 0, {}}));
}

void AdminSourceQuestionsRepositoryTest::deletionsClearTheNoRepeatLog()
{
    const QString code = newSource();
    const QString other = newSource();
    AdminSourceQuestionsRepository repository(m_admin->client());
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids.append(awaitTask(repository.saveQuestion(choiceQuestion(code, u"سؤال للحذف "_s + QString::number(i)))));
    const QString kept = awaitTask(repository.saveQuestion(choiceQuestion(other, u"سؤال يبقى"_s)));
    // Each of the four questions, including the one of the other source, gets a usage row for the
    // teacher, so deletion must remove exactly the rows of the deleted questions.
    for (const QString &id : ids + QStringList{kept}) {
        m_database->query(u"INSERT INTO public.user_question_usage (user_id, source_code, question_id) "
                          u"VALUES ($1::uuid, 'aggregate_code', $2)"_s,
                          {m_teacherUser.id, id});
    }

    // A single deletion removes its question's usage rows.
    awaitTask(repository.deleteQuestion(ids.first()));
    QCOMPARE(countOf(u"SELECT count(*) FROM public.user_question_usage WHERE question_id = $1"_s, {ids.first()}),
             u"0"_s);

    // The list still holds the id deleted above; the result counts the two remaining questions and
    // no failure.
    const AdminSourceBulkDeleteResult all = awaitTask(repository.deleteAllSourceQuestions(ids, code));
    QCOMPARE(all, (AdminSourceBulkDeleteResult{2, 0, {}}));
    // The ids are joined into a PostgreSQL array literal {a,b,c} for the text[] cast.
    QCOMPARE(countOf(u"SELECT count(*) FROM public.user_question_usage WHERE question_id = ANY($1::text[])"_s,
                     {u"{"_s + ids.join(u',') + u"}"_s}),
             u"0"_s);
    // The other source's question and its usage row are untouched.
    QCOMPARE(countOf(u"SELECT count(*) FROM public.user_question_usage WHERE question_id = $1"_s, {kept}), u"1"_s);
    QCOMPARE(countOf(u"SELECT count(*) FROM public.questions WHERE id = $1"_s, {kept}), u"1"_s);
    // Delete-all on a source with nothing left is not an error: zero deleted, zero failed.
    QCOMPARE(awaitTask(repository.deleteAllSourceQuestions({}, code)), (AdminSourceBulkDeleteResult{0, 0, {}}));
}

void AdminSourceQuestionsRepositoryTest::readsEveryQuestionPastTheRowCap()
{
    const QString code = newSource();
    // Sixty questions with ids padded to two digits. Every question whose number is a multiple of
    // three gets the creation time of the one before it, for example question 3 shares the minute
    // of question 2.
    m_database->query(u"INSERT INTO public.questions (id, owner_id, source_type, text, correct, created_at) "
                      u"SELECT $1 || '_' || lpad(n::text, 2, '0'), NULL, $1, 'سؤال ' || n, 'ج', "
                      u"timestamp '2026-01-01' + n * interval '1 minute' - (n % 3 = 0)::int * interval '1 minute' "
                      u"FROM generate_series(1, 60) n"_s,
                      {code});
    // Equal creation times (every third question) fall back to the id.
    QStringList expected;
    // The expected order comes straight from the database, newest first with ties broken by
    // ascending id.
    for (const auto &row : m_database->query(u"SELECT id FROM public.questions WHERE source_type = $1 "
                                             u"ORDER BY created_at DESC, id"_s,
                                             {code}))
        expected.append(row.first().value_or(QString()));
    QCOMPARE(expected.size(), 60);

    // A gateway that returns at most 20 rows per response; reading all 60 in the expected order
    // shows the repository reads past the cap and keeps the same ordering.
    const SecondGateway capped(*m_backend, {u"--max-rows"_s, u"20"_s});
    // This client signs in through the capped gateway's URL, while m_admin keeps using the
    // uncapped one.
    const std::unique_ptr<TestClient> admin = awaitTask(m_backend->signIn(m_adminUser, capped.url()));
    AdminSourceQuestionsRepository repository(admin->client());
    QStringList read;
    for (const AdminSourceQuestion &question : awaitTask(repository.getQuestions(code)))
        read.append(question.id);
    QCOMPARE(read, expected);
}

void AdminSourceQuestionsRepositoryTest::aReportedCuratedQuestionLeavesTheGamesUntilReviewed()
{
    const QString code = newSource();
    AdminSourceQuestionsRepository repository(m_admin->client());
    const QString id = awaitTask(repository.saveQuestion(choiceQuestion(code, u"سؤال يبلغ عنه"_s)));
    RestQuery reports(u"question_reports"_s);
    // The teacher files the report through an ordinary table insert, not an administrator
    // procedure.
    awaitTask(m_teacher->client().insert(
        std::move(reports),
        QJsonObject{{u"question_id"_s, id}, {u"reporter_id"_s, m_teacherUser.id}, {u"reason"_s, u"wording"_s}}));
    // No owner to correct it: the report waits for the administrators' review, and the question is stopped.
    QCOMPARE(countOf(u"SELECT r.status || '/' || q.moderation_status FROM public.question_reports r "
                     u"JOIN public.questions q ON q.id = r.question_id WHERE q.id = $1"_s,
                     {id}),
             u"awaiting_review/reported"_s);
    const QString reportId = countOf(u"SELECT id::text FROM public.question_reports WHERE question_id = $1"_s, {id});
    // Approving a correction on an ownerless question leaves it inactive, as the next check shows.
    awaitTask(m_admin->client().rpc(u"review_question_report"_s,
                                    QJsonObject{{u"p_report_id"_s, reportId},
                                                {u"p_decision"_s, u"approve_correction"_s},
                                                {u"p_note"_s, QString()}}));
    QCOMPARE(countOf(u"SELECT is_active::text FROM public.questions WHERE id = $1"_s, {id}), u"false"_s);
    // Saved again by an administrator, it is back in the games.
    AdminSourceQuestion mended = choiceQuestion(code, u"سؤال يبلغ عنه بعد تصحيحه"_s);
    // Saving under the reported id updates that row rather than creating a new one.
    mended.id = id;
    awaitTask(repository.saveQuestion(mended));
    QCOMPARE(countOf(u"SELECT is_active::text || '/' || moderation_status FROM public.questions WHERE id = $1"_s, {id}),
             u"true/published"_s);
}

// Each row pairs an error text with whether it should count as the delete-all procedure being
// absent: the SQL state 42883, a does-not-exist phrase in any letter case, or the schema-cache
// wording. A rights error or a network error does not count.
void AdminSourceQuestionsRepositoryTest::recognisesAMissingDeleteAllProcedure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("missing");

    QTest::newRow("missing/sql state") << u"function public.admin_delete_all_source_questions(text) (42883)"_s << true;
    QTest::newRow("missing/does not exist, any case") << u"Function X Does Not Exist"_s << true;
    QTest::newRow("missing/hosted message") << u"Could not find the function public.x in the schema cache"_s << true;
    QTest::newRow("other/rights") << u"هذه العملية متاحة للمسؤولين فقط (42501)"_s << false;
    QTest::newRow("other/network") << u"Connection refused"_s << false;
}

void AdminSourceQuestionsRepositoryTest::recognisesAMissingDeleteAllProcedure()
{
    QFETCH(QString, text);
    QFETCH(bool, missing);
    // A static check on the text alone; no backend call is made.
    QCOMPARE(AdminSourceQuestionsRepository::isMissingProcedureError(text), missing);
}

void AdminSourceQuestionsRepositoryTest::deletesGivenIdsOneByOne()
{
    const QString code = newSource();
    AdminSourceQuestionsRepository repository(m_admin->client());
    // The list starts with a blank id, then 25 real ids, and an unknown id is inserted at index 13
    // between them.
    QStringList ids{u" "_s};
    for (int i = 0; i < 25; ++i)
        ids.append(awaitTask(repository.saveQuestion(choiceQuestion(code, u"سؤال دفعة "_s + QString::number(i)))));
    ids.insert(13, u"no-such-question"_s);

    // A list of only blank ids yields the default result: nothing deleted and nothing failed.
    QCOMPARE(awaitTask(repository.deleteQuestions({u""_s, u"  "_s})), AdminSourceBulkDeleteResult());
    const AdminSourceBulkDeleteResult result = awaitTask(repository.deleteQuestions(ids));
    // All 25 real ids are deleted, including those after the unknown one, so one failure does not
    // stop the rest. The blank id is skipped, not counted as failed.
    QCOMPARE(result.deletedCount, 25);
    QCOMPARE(result.failedCount, 1);
    QCOMPARE(result.errors.size(), 1);
    // Each failure line names its id after the question prefix.
    QVERIFY2(result.errors.first().startsWith(u"السؤال no-such-question: "_s), qPrintable(result.errors.first()));
    QCOMPARE(countOf(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code}), u"0"_s);
}

void AdminSourceQuestionsRepositoryTest::readsStoredRowsLeniently()
{
    // A row with a numeric id, a null difficulty, an unknown type, malformed options and one
    // unreadable time.
    const QJsonObject sparse{
        {u"id"_s, 17},
        {u"source_difficulty"_s, QJsonValue()},
        {u"type"_s, u"essay"_s},
        {u"options"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"a"_s}, {u"text"_s, u"أ"_s}, {u"is_correct"_s, u"true"_s}}, 5,
                    QJsonObject{{u"is_correct"_s, true}}}},
        {u"created_at"_s, u"not a time"_s},
        {u"updated_at"_s, u"2026-03-05T10:00:00"_s}};
    const QDateTime before = QDateTime::currentDateTime();
    const AdminSourceQuestion read = AdminSourceQuestionRow::fromMap(sparse);
    // The numeric id becomes its decimal text, a null difficulty becomes medium, a missing review
    // status becomes published, and an unknown type falls back to multiple choice.
    QCOMPARE(read.id, u"17"_s);
    QCOMPARE(read.difficulty, u"medium"_s);
    QCOMPARE(read.reviewStatus, u"published"_s);
    QCOMPARE(read.type, QuestionType::multipleChoice);
    // Only a JSON true marks an option correct, so the string true reads as false; the bare number
    // is dropped, and an object without id or text is kept with empty strings.
    QCOMPARE(read.options, (QList<QuestionOption>{{u"a"_s, u"أ"_s, false}, {QString(), QString(), true}}));
    // An unreadable creation time falls back to the current time, checked against the moment
    // before parsing with one second of slack.
    QVERIFY(read.createdAt >= before.addSecs(-1));
    // A time without an offset is read as local time.
    QCOMPARE(read.updatedAt, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    // Options given as an object instead of an array read as no options.
    QVERIFY(AdminSourceQuestionRow::fromMap({{u"options"_s, QJsonObject()}}).options.isEmpty());

    AdminSourceQuestion draft = read;
    draft.reviewStatus = u"draft"_s;
    // copyWith given an argument still yields published, whatever review status the source
    // question had.
    QCOMPARE(draft.copyWith(u"x"_s).reviewStatus, u"published"_s);
    // Counts given as numeric strings are parsed, a non-numeric count reads as 0, and errors that
    // are not a list read as none.
    QCOMPARE(AdminSourceQuestionRow::importResultFromMap({{u"imported_count"_s, u"5"_s},
                                                          {u"replaced_count"_s, 2},
                                                          {u"skipped_count"_s, u"x"_s},
                                                          {u"errors"_s, u"no list"_s}}),
             (AdminSourceImportResult{5, 2, 0, {}}));
}

// Runs the tests under QCoreApplication without a GUI; the included moc file supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(AdminSourceQuestionsRepositoryTest)
#include "admin_source_questions_repository_test.moc"
