/*
 * Integration tests for the question import and export service, run against a live backend and
 * database taken from the environment. initTestCase connects once, and init gives each test a
 * fresh unique scope, a teacher with that active subject and a signed-in session. Tests build
 * workbooks in memory with workbookBytes, write them with writeFile, import them and check the
 * result through errorLines and ownQuestions, which reads back the teacher's questions in file
 * order. Export tests pin the clock with fixedNow so file names are predictable. FileSizeLimit and
 * RouteRefusingProxy stand in for a full disk and cut-off requests, and ImportListener with
 * QuestionImportControl lets a test watch progress and answer duplicate prompts while an import
 * runs.
 */
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/question_test_rows.h"
#include "platform/errors/app_error.h"
#include "platform/text/isolated_text.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_writer.h"
#include "platform/xlsx/zip_parts.h"
#include "support/route_refusing_proxy.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <QVariant>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The clock handed to the service in the export tests, so every export made with it gets the same
// date-and-time part in its name, matching the names expected in the data tables.
const QDateTime fixedNow(QDate(2025, 3, 9), QTime(10, 4, 5));

// The header row, then the given rows; an int is written as a number cell, a text as a text cell.
QByteArray workbookBytes(const QList<QVariantList> &rows)
{
    XlsxWorkbookWriter writer(u"أسئلتي"_s);
    // The header sits in row 0, so data row i is written to row i + 1. The import reports rows
    // one-based, so the first data row is reported as row 2, as the row numbers in
    // importsEachRowOnItsOwn show.
    const QStringList header{u"الوحدة"_s,   u"نوع السؤال"_s, u"نص السؤال"_s, u"الإجابة الصحيحة"_s,
                             u"الخيار أ"_s, u"الخيار ب"_s,   u"الخيار ج"_s,  u"الخيار د"_s};
    for (int column = 0; column < header.size(); ++column)
        writer.writeText(0, column, header.at(column));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column) {
            const QVariant &cell = rows.at(row).at(column);
            // Only an int becomes a number cell. An invalid QVariant writes no cell at all,
            // leaving a gap in the row. Anything else is written through toString. An empty row
            // list writes nothing for that row, which yields a blank row in the sheet.
            if (cell.typeId() == QMetaType::Int)
                writer.writeNumber(row + 1, column, cell.toInt());
            else if (cell.isValid())
                writer.writeText(row + 1, column, cell.toString());
        }
    }
    return writer.toBytes();
}

// The path is returned whether or not the open and write succeeded, so a failed write only shows
// up later, when the import reads the file.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Makes writes past a size fail for the whole process while it lives, as a full disk would.
class FileSizeLimit
{
public:
    // Keeps the current limits and the SIGXFSZ handler so the destructor can restore them. SIGXFSZ
    // is ignored because its default action ends the process; while it is ignored, a write past
    // the limit just fails with an error the export can report. Only the soft limit is lowered,
    // and the hard limit is left as it was.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit first, then the signal handler, so no oversized write can raise SIGXFSZ
    // with its default action back in place.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// Scripted replies to duplicate prompts, used in order. asked records each existing and incoming
// pair the import presented, and its size after appending gives the index of the reply to use.
struct DuplicateAnswers {
    QList<DuplicateQuestionPolicy> answers;
    QList<std::pair<Question, Question>> asked;
};

// Hands each report of the import to the test's own functions, which may answer through the import's control.
struct ImportListener final : QuestionImportObserver {
    // Receives only the rows done and the total. The stored and unknown counts the import also
    // reports are dropped in importProgressed.
    std::function<void(int done, int total)> progressed;
    std::function<void(const Question &existing, const Question &incoming)> asked;

    // Does nothing when no progressed function is set, so a test can listen for prompts alone.
    void importProgressed(int done, int stored, int unknown, int total) override
    {
        Q_UNUSED(stored);
        Q_UNUSED(unknown);
        if (progressed)
            progressed(done, total);
    }
    // With no asked function set, a prompt goes unanswered here; the tests that set one answer
    // through the control from inside it.
    void importAskedDuplicate(const Question &existing, const Question &incoming) override
    {
        if (asked)
            asked(existing, incoming);
    }
};

// What steers the import in steeringEndsTheImportWhereItSays.
enum class Steer { never, stopOnceTheFirstInsertIsIn, answerNothing, runnerGoesWhileAsked, runnerGoneFirst };

// Turns each error into "row: message" so a whole report can be checked with one QCOMPARE.
// Problems that concern the whole file carry row 0, as in
// aSheetWithoutQuestionRowsIsReportedNotRefused.
QStringList errorLines(const QuestionImportResult &result)
{
    QStringList lines;
    for (const QuestionImportError &error : result.errors)
        lines.append(QString::number(error.rowNumber) + u": "_s + error.message);
    return lines;
}

} // namespace

class QuestionImportExportServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void exportsIntoTheChosenFolderInTheSubjectsLanguage_data();
    void exportsIntoTheChosenFolderInTheSubjectsLanguage();
    void withoutAUsableFolderSettingTheFileLandsInDownloads();
    void exportingTwiceInOneSecondReplacesTheFile();
    void aFailedExportKeepsTheEarlierFile();

    void importsEachRowOnItsOwn();
    void duplicatesFollowThePolicy_data();
    void duplicatesFollowThePolicy();
    void aReplacedQuestionKeepsItsStatusAndImage();
    void steeringEndsTheImportWhereItSays_data();
    void steeringEndsTheImportWhereItSays();
    void aRefusedWriteFailsItsRowInArabicWithTheCode();
    void aBatchCutOffEveryTimeFailsItsRowsAndIsStoredOnTheNextTry_data();
    void aBatchCutOffEveryTimeFailsItsRowsAndIsStoredOnTheNextTry();
    void aSheetWithoutQuestionRowsIsReportedNotRefused();
    void wholeFileProblemsStoreNothing_data();
    void wholeFileProblemsStoreNothing();
    void anExportImportsBackAsTheSameQuestions_data();
    void anExportImportsBackAsTheSameQuestions();

private:
    TestUser teacherWithSubject(const TestScope &scope);
    QList<Question> ownQuestions(TestClient &session);

    // Shared for the whole case; a missing backend fails initTestCase.
    std::unique_ptr<TestBackend> m_backend;
    // Direct SQL access, used to set columns the tests cannot reach through the service: answers,
    // favourites, image paths and profile status.
    std::unique_ptr<TestDatabase> m_database;
    // Replaced on every init, and once inside anExportImportsBackAsTheSameQuestions; ownQuestions
    // always queries whatever scope this holds at the time of the call.
    TestScope m_scope;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    // Lives as long as the test object, so files from one test remain for the next. Each test
    // writes under its own file name.
    QTemporaryDir m_folder;
};

// Fails the whole case at once if no backend was started, rather than letting each test fail on
// its own.
void QuestionImportExportServiceTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

// A unique scope per test keeps questions seeded or imported by earlier tests out of ownQuestions
// and out of duplicate matching.
void QuestionImportExportServiceTest::init()
{
    m_scope = TestScope::unique();
    m_teacher = teacherWithSubject(m_scope);
    m_session = awaitTask(m_backend->signIn(m_teacher));
}

TestUser QuestionImportExportServiceTest::teacherWithSubject(const TestScope &scope)
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    awaitTask(m_backend->chooseActiveSubject(teacher.id, scope));
    return teacher;
}

// Reads only the calling session's own questions in m_scope's stage, grade and period; the
// remaining query fields stay empty.
QList<Question> QuestionImportExportServiceTest::ownQuestions(TestClient &session)
{
    SupabaseQuestionsRepository repository(session.client());
    QuestionQuery query{m_scope.stage, m_scope.grade, m_scope.period, QuestionScope::mine, {}, {}, {}, {}};
    QList<Question> questions = awaitTask(repository.getQuestions(query));
    std::reverse(questions.begin(), questions.end()); // oldest, so file order, first
    return questions;
}

// The subject's name alone decides the export's language: an Arabic subject gives Arabic file and
// sheet names, an English one English names.
void QuestionImportExportServiceTest::exportsIntoTheChosenFolderInTheSubjectsLanguage_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("exportName");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("sheetName");

    QTest::newRow("arabic") << u"العلوم"_s << u"اسئلتي_2025_03_09_10_04_05.xlsx"_s
                            << u"question_import_template_ar.xlsx"_s << u"أسئلتي"_s;
    QTest::newRow("english") << u"English Language"_s << u"my_questions_2025_03_09_10_04_05.xlsx"_s
                             << u"question_import_template_en.xlsx"_s << u"My Questions"_s;
}

void QuestionImportExportServiceTest::exportsIntoTheChosenFolderInTheSubjectsLanguage()
{
    QFETCH(QString, subject);
    QFETCH(QString, exportName);
    QFETCH(QString, templateName);
    QFETCH(QString, sheetName);

    // A teacher of its own, because this subject differs from the one init chose.
    const TestUser teacher = teacherWithSubject(TestScope::unique(subject));
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    QuestionImportExportService service(session->client(), AppFolders::forThisSystem(), [] { return fixedNow; });
    const QTemporaryDir folder;

    Question question;
    question.unit = u"4"_s;
    question.type = QuestionType::fillBlank;
    question.text = u"سؤال"_s;
    question.correct = u"جواب"_s;
    // The folder setting is padded with spaces, yet the expected path has none, so the test
    // expects the setting to be trimmed before use.
    const QString exported = awaitTask(service.exportUserQuestions(u"  "_s + folder.path() + u" "_s, {question}));
    QCOMPARE(exported, QDir(folder.path()).filePath(exportName));
    // The first sheet's name shows the export's language, and the cell below holds the one
    // question's text.
    const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheetOfFile(exported);
    QCOMPARE(sheet->name(), sheetName);
    QCOMPARE(sheet->cellText(2, 2), u"سؤال"_s);

    // The template's name carries no time, unlike the export's name.
    const QString templated = awaitTask(service.exportUserQuestionsTemplate(folder.path()));
    QCOMPARE(templated, QDir(folder.path()).filePath(templateName));
    QVERIFY(QFileInfo(templated).isFile());
}

void QuestionImportExportServiceTest::withoutAUsableFolderSettingTheFileLandsInDownloads()
{
    // The user's folders come from the home folder.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(u"Downloads"_s));
    // HOME and XDG_CONFIG_HOME are pointed into a temporary home so the system's Downloads
    // location resolves inside it. The scope guard puts them back on any exit from the test,
    // including the early return a failed QCOMPARE makes.
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        // qgetenv returns a null array for an unset variable, so it is unset again rather than set
        // to an empty value.
        if (previousConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig);
    });

    QuestionImportExportService service(m_session->client());
    // An empty setting and a setting naming a folder that does not exist both fall back to
    // Downloads.
    for (const QString &setting : {QString(), home.filePath(u"no-such-folder"_s)}) {
        const QString path = awaitTask(service.exportUserQuestionsTemplate(setting));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(home.path()).filePath(u"Downloads"_s));
        QVERIFY(QFileInfo(path).isFile());
    }

    // A profile without its Downloads folder gets it made.
    QVERIFY(QDir(home.filePath(u"Downloads"_s)).removeRecursively());
    const QString made = awaitTask(service.exportUserQuestionsTemplate(QString()));
    QCOMPARE(QFileInfo(made).absolutePath(), QDir(home.path()).filePath(u"Downloads"_s));
    QVERIFY(QFileInfo(made).isFile());

    // One that cannot be made (a file stands in its place) is named in the failure.
    QVERIFY(QDir(home.filePath(u"Downloads"_s)).removeRecursively());
    // A plain file named Downloads makes it impossible to create the folder there.
    QFile blocker(home.filePath(u"Downloads"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        awaitTask(service.exportUserQuestionsTemplate(QString()));
        QFAIL("the export went through");
    } catch (const AppError &error) {
        // The message must contain the blocking path with native separators, wrapped as
        // isolateLeftToRight wraps it, so a left-to-right path can be found inside the
        // right-to-left message.
        QVERIFY2(error.message().contains(isolateLeftToRight(QDir::toNativeSeparators(blocker.fileName()))),
                 qPrintable(error.message()));
    }
}

void QuestionImportExportServiceTest::exportingTwiceInOneSecondReplacesTheFile()
{
    // With the clock fixed, both exports produce the same name, so the second must replace the
    // first file.
    QuestionImportExportService service(m_session->client(), AppFolders::forThisSystem(), [] { return fixedNow; });
    Question first;
    first.unit = u"1"_s;
    first.type = QuestionType::fillBlank;
    first.text = u"الأول"_s;
    first.correct = u"أ"_s;
    Question second = first;
    second.text = u"الثاني"_s;

    const QString earlier = awaitTask(service.exportUserQuestions(m_folder.path(), {first}));
    const QString later = awaitTask(service.exportUserQuestions(m_folder.path(), {second}));
    QCOMPARE(later, earlier);
    QCOMPARE(XlsxReader::readFirstSheetOfFile(later)->cellText(2, 2), u"الثاني"_s);
}

void QuestionImportExportServiceTest::aFailedExportKeepsTheEarlierFile()
{
    QuestionImportExportService service(m_session->client(), AppFolders::forThisSystem(), [] { return fixedNow; });
    const QTemporaryDir folder;
    // An empty list still writes a file; its bytes are kept to check that the failed export below
    // leaves them untouched.
    const QString path = awaitTask(service.exportUserQuestions(folder.path(), {}));
    const QByteArray earlier = [&path] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    QList<Question> many;
    for (int i = 0; i < 300; ++i) {
        Question question;
        question.unit = u"1"_s;
        question.type = QuestionType::fillBlank;
        question.text = u"سؤال %1"_s.arg(QUuid::createUuid().toString()); // texts that do not compress away
        question.correct = u"جواب"_s;
        many.append(question);
    }
    {
        // The limit is the earlier file's size plus 512 bytes, well below what 300 rows of random
        // texts need, so the new file cannot be finished. The block lifts the limit before the
        // file is read back.
        const FileSizeLimit limit(rlim_t(earlier.size()) + 512);
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(service.exportUserQuestions(folder.path(), many)));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    // Exactly one file remains, so the failed export left no partial or temporary file behind in
    // the folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

void QuestionImportExportServiceTest::importsEachRowOnItsOwn()
{
    const QString tf = u"صح / خطأ"_s;
    const QString mc = u"اختيار من متعدد"_s;
    // Rows 3, 6, 7 and 8 fail; rows 2, 4 and 9 are stored; the blank row 5 counts nowhere. Row 4
    // has no unit cell and is stored with unit 3, the unit of row 2 above it, while row 3 also
    // lacks a unit but fails on its answer. Row 8's answer names option B, left empty by the gap.
    // Row 9 names its answer by text, and that text sits in option C.
    const QList<QVariantList> rows{
        /* 2 */ {3, tf, u"الشمس نجم"_s, u"TRUE"_s},
        /* 3 */ {QVariant(), tf, u"القمر كوكب"_s, u"ربما"_s},
        /* 4 */ {QVariant(), u"أكمل الفراغ"_s, u"يتكون الماء من ____"_s, u"الهيدروجين والأكسجين"_s},
        /* 5 */ {},
        /* 6 */ {u"11"_s, mc, u"x"_s, u"أ"_s, u"1"_s, u"2"_s},
        /* 7 */ {u"02"_s, mc, u"ما أكبر الكواكب؟"_s, u"G"_s, u"المريخ"_s, QVariant(), u"المشتري"_s},
        /* 8 */ {2, mc, u"ما أقرب الكواكب إلى الشمس؟"_s, u"ب"_s, u"عطارد"_s, QVariant(), u"الزهرة"_s},
        /* 9 */ {2, mc, u"ما الكوكب الأحمر؟"_s, u"المريخ"_s, u"الأرض"_s, QVariant(), u"المريخ"_s},
    };
    const QString path = writeFile(m_folder, u"rows.xlsx"_s, workbookBytes(rows));

    QuestionImportExportService service(m_session->client());
    const QuestionImportResult result = awaitTask(
        service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::skip));
    QCOMPARE(errorLines(result),
             (QStringList{u"3: إجابة الصح والخطأ يجب أن تكون صح/خطأ أو True/False"_s,
                          u"6: الوحدة يجب أن تكون رقمًا من 1 إلى 10"_s,
                          u"7: الإجابة الصحيحة في الاختيار من متعدد يجب أن تكون أ/ب/ج/د أو A/B/C/D أو نص خيار موجود"_s,
                          u"8: الإجابة الصحيحة تشير إلى خيار فارغ"_s}));
    QCOMPARE(result.importedCount, 3);
    QCOMPARE(result.skippedCount, 0);
    QCOMPARE(result.replacedCount, 0);
    // Four failed rows plus three imported make seven; the blank row is not counted.
    QCOMPARE(result.failedCount(), 4);

    const QList<Question> stored = ownQuestions(*m_session);
    QCOMPARE(stored.size(), 3);
    QStringList summary;
    for (const Question &q : stored)
        summary.append(q.unit + u'|' + q.text + u'|' + q.correct.value_or(QString()));
    // Row 2's TRUE is stored as the Arabic word for true, and row 4 carries unit 3 from row 2.
    QCOMPARE(summary,
             (QStringList{u"3|الشمس نجم|صح"_s, u"3|يتكون الماء من ____|الهيدروجين والأكسجين"_s,
                          u"2|ما الكوكب الأحمر؟|المريخ"_s}));
    for (const Question &q : stored) {
        QCOMPARE(q.ownerId, m_teacher.id);
        QCOMPARE(q.sourceType, u"my"_s);
        QVERIFY(q.isPublic && q.isActive);
        QCOMPARE(q.moderationStatus, u"published"_s);
        QCOMPARE(q.author, u"المستخدم"_s);
        QCOMPARE(q.subject, m_scope.subject);
        QCOMPARE(q.period, m_scope.period);
        QVERIFY(q.id.startsWith(u"q_"_s));
    }
    // Row 9's empty option B is dropped and option C moves up to B, so the answer given as C's
    // text marks B as correct.
    QCOMPARE(stored.last().options, (QList<QuestionOption>{{u"A"_s, u"الأرض"_s, false}, {u"B"_s, u"المريخ"_s, true}}));
}

// Rows 1 and 2 of the sheet match the teacher's question. Row 3 copies a colleague's public text,
// and row 4 repeats the text under unit 2; both are imported. Skip keeps the seeded answer.
// Replace applies both duplicates, so the second's answer wins. Ask with the replies replace then
// skip keeps the first duplicate's answer. Ask without a callback ends like skip.
void QuestionImportExportServiceTest::duplicatesFollowThePolicy_data()
{
    QTest::addColumn<DuplicateQuestionPolicy>("policy");
    QTest::addColumn<QList<DuplicateQuestionPolicy>>("answers");
    QTest::addColumn<bool>("withCallback");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<QString>("storedAnswer");

    using P = DuplicateQuestionPolicy;
    QTest::newRow("skip") << P::skip << QList<P>{} << false << 2 << 0 << u"سائل"_s;
    QTest::newRow("replace/the second replaces the first") << P::replace << QList<P>{} << false << 0 << 2 << u"صلب"_s;
    QTest::newRow("ask/replace then skip") << P::ask << QList<P>{P::replace, P::skip} << true << 1 << 1 << u"غاز"_s;
    QTest::newRow("ask/without a callback") << P::ask << QList<P>{} << false << 2 << 0 << u"سائل"_s;
}

void QuestionImportExportServiceTest::duplicatesFollowThePolicy()
{
    QFETCH(DuplicateQuestionPolicy, policy);
    QFETCH(QList<DuplicateQuestionPolicy>, answers);
    QFETCH(bool, withCallback);
    QFETCH(int, skipped);
    QFETCH(int, replaced);
    QFETCH(QString, storedAnswer);

    // The teacher's own question, marked as a favourite on the row; and a colleague's public one.
    SeedQuestion own;
    own.id = uniqueQuestionId();
    own.ownerId = m_teacher.id;
    own.scope = m_scope;
    own.type = u"fill_blank"_s;
    own.text = u"ما حالة الماء في درجة الغرفة؟"_s;
    SeedQuestion colleagues = own;
    colleagues.id = uniqueQuestionId();
    colleagues.ownerId = awaitTask(m_backend->createUser()).id;
    colleagues.text = u"سؤال زميل عام"_s;
    seedQuestions(*m_backend, {own, colleagues});
    // The answer and the favourite flag are set directly so the test can check that a replace
    // changes the answer yet keeps the favourite, the id and the creation time.
    m_database->execute(
        u"UPDATE public.questions SET correct = 'سائل', is_favorite = true WHERE id = '%1'"_s.arg(own.id));

    const QString fill = u"أكمل الفراغ"_s;
    // Row 1 differs from the seeded text only by spaces, and row 2 passes through toUpper; both
    // are still expected to match the seeded question.
    const QList<QVariantList> rows{
        {1, fill, u"  ما حالة الماء   في درجة الغرفة؟ "_s, u"غاز"_s},
        {1, fill, u"ما حالة الماء في درجة الغرفة؟"_s.toUpper(), u"صلب"_s},
        {1, fill, u"سؤال زميل عام"_s, u"جواب"_s},
        {2, fill, u"ما حالة الماء في درجة الغرفة؟"_s, u"سائل"_s},
    };
    const QString path = writeFile(m_folder, u"duplicates.xlsx"_s, workbookBytes(rows));

    DuplicateAnswers recorder{answers, {}};
    ImportListener listener;
    // Without a callback the control is default-built and never reaches the listener, so the asked
    // function set below is not called.
    QuestionImportControl control = withCallback ? QuestionImportControl(listener, std::nullopt)
                                                 : QuestionImportControl();
    listener.asked = [&recorder, &control](const Question &existing, const Question &incoming) {
        recorder.asked.append({existing, incoming});
        // The prompt just recorded is number size() - 1; value falls back to skip once the
        // scripted replies run out.
        control.answerDuplicate(recorder.answers.value(recorder.asked.size() - 1, DuplicateQuestionPolicy::skip));
    };
    QuestionImportExportService service(m_session->client());
    const QuestionImportResult result = awaitTask(service.importUserQuestionsFromExcel(path, policy, control));
    QCOMPARE(errorLines(result), QStringList());
    QCOMPARE(result.importedCount, 2);
    QCOMPARE(result.skippedCount, skipped);
    QCOMPARE(result.replacedCount, replaced);

    const QList<Question> stored = ownQuestions(*m_session);
    // The seeded question plus the two imported rows; the colleague's question is not among the
    // teacher's own.
    QCOMPARE(stored.size(), 3);
    const Question &original = stored.first();
    QCOMPARE(original.id, own.id);
    QCOMPARE(original.correct, std::optional<QString>(storedAnswer));
    QVERIFY(original.isFavorite);
    QCOMPARE(original.createdAt, own.createdAt);

    // In ask mode the second prompt shows the stored question with the answer the first reply
    // wrote, so duplicates are matched against live data.
    if (withCallback) {
        QCOMPARE(recorder.asked.size(), 2);
        QCOMPARE(recorder.asked.at(0).first.id, own.id);
        QCOMPARE(recorder.asked.at(0).second.correct, std::optional<QString>(u"غاز"_s));
        // The second duplicate is matched against the question as the first answer left it.
        QCOMPARE(recorder.asked.at(1).first.correct, std::optional<QString>(u"غاز"_s));
    }
}

void QuestionImportExportServiceTest::aReplacedQuestionKeepsItsStatusAndImage()
{
    SeedQuestion published;
    published.id = uniqueQuestionId();
    published.ownerId = m_teacher.id;
    published.scope = m_scope;
    published.type = u"fill_blank"_s;
    published.text = u"سؤال منشور"_s;
    SeedQuestion held = published;
    held.id = uniqueQuestionId();
    held.text = u"سؤال مبلغ عنه"_s;
    seedQuestions(*m_backend, {published, held});
    // Both questions get an image path so the test can check that a replace keeps it.
    m_database->execute(u"UPDATE public.questions SET image_path = 'images/a.png' WHERE id IN ('%1', '%2')"_s.arg(
        published.id, held.id));
    const TestUser colleague = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> colleagueSession = awaitTask(m_backend->signIn(colleague));
    RestQuery report(u"question_reports"_s);
    // A colleague's report on the second question; the test then expects that question to be under
    // review.
    awaitTask(colleagueSession->client().insert(
        std::move(report),
        QJsonObject{{u"question_id"_s, held.id}, {u"reason"_s, u"wording"_s}, {u"details"_s, QString()}}));

    const QString fill = u"أكمل الفراغ"_s;
    const QString path = writeFile(
        m_folder, u"replace.xlsx"_s,
        workbookBytes({{1, fill, u"سؤال منشور"_s, u"جديد"_s}, {1, fill, u"سؤال مبلغ عنه"_s, u"مصحح"_s}}));
    QuestionImportExportService service(m_session->client());
    const QuestionImportResult result = awaitTask(
        service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::replace));
    QCOMPARE(errorLines(result), QStringList());
    // Both rows count as replaced, though only the published one is changed in place.
    QCOMPARE(result.replacedCount, 2);

    SupabaseQuestionsRepository repository(m_session->client());
    const Question direct = *awaitTask(repository.getQuestionById(published.id));
    QCOMPARE(direct.correct, std::optional<QString>(u"جديد"_s));
    QCOMPARE(direct.imagePath, std::optional<QString>(u"images/a.png"_s));
    QCOMPARE(direct.moderationStatus, u"published"_s);

    // The held question is not republished: its correction waits for review, the row unchanged.
    const Question reviewed = *awaitTask(repository.getQuestionById(held.id));
    QCOMPARE(reviewed.moderationStatus, u"under_review"_s);
    // The held question still has its seeded answer; the imported correction waits in the report's
    // proposed snapshot, with the image path carried over.
    QCOMPARE(reviewed.correct, std::optional<QString>(u"صح"_s));
    const auto proposal = m_database->query(
        u"SELECT status, proposed_snapshot ->> 'correct', proposed_snapshot ->> 'image_path' "
        "FROM public.question_reports WHERE question_id = $1"_s,
        {held.id});
    QCOMPARE(proposal.first(), (QList<std::optional<QString>>{u"awaiting_review"_s, u"مصحح"_s, u"images/a.png"_s}));
}

// Five rows with the duplicate third. Progress is reported at 0 before any insert, at 2 after the
// first insert of two rows, at 3 after the duplicate and at 5 after the last insert. Every ending
// other than the full run stops after the first insert, and ending before the start reports
// nothing.
void QuestionImportExportServiceTest::steeringEndsTheImportWhereItSays_data()
{
    QTest::addColumn<Steer>("steer");
    QTest::addColumn<QList<int>>("progress"); // the rows done at each report
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("skipped");

    // Four new rows around one duplicate: the two before it go in one insert, then the question, then the two after.
    QTest::newRow("to the end") << Steer::never << QList<int>{0, 2, 3, 5} << true << 4 << 1;
    QTest::newRow("stopped once the first insert is in") << Steer::stopOnceTheFirstInsertIsIn << QList<int>{0, 2}
                                                         << false << 2 << 0;
    QTest::newRow("the question answered with nothing") << Steer::answerNothing << QList<int>{0, 2} << true << 2 << 0;
    // A replace answered as the runner goes is not sent, and nothing of the runner's is called again.
    QTest::newRow("the runner gone while asked") << Steer::runnerGoesWhileAsked << QList<int>{0, 2} << true << 2 << 0;
    QTest::newRow("the runner gone first") << Steer::runnerGoneFirst << QList<int>{} << false << 0 << 0;
}

void QuestionImportExportServiceTest::steeringEndsTheImportWhereItSays()
{
    QFETCH(Steer, steer);
    QFETCH(QList<int>, progress);
    QFETCH(bool, asked);
    QFETCH(int, imported);
    QFETCH(int, skipped);

    SeedQuestion own;
    own.id = uniqueQuestionId();
    own.ownerId = m_teacher.id;
    own.scope = m_scope;
    own.type = u"fill_blank"_s;
    own.text = u"سؤال موجود"_s;
    seedQuestions(*m_backend, {own});
    const QString fill = u"أكمل الفراغ"_s;
    const QString path = writeFile(m_folder, u"steered.xlsx"_s,
                                   workbookBytes({{1, fill, u"جديد 1"_s, u"جواب"_s},
                                                  {1, fill, u"جديد 2"_s, u"جواب"_s},
                                                  {1, fill, u"سؤال موجود"_s, u"بديل"_s},
                                                  {1, fill, u"جديد 3"_s, u"جواب"_s},
                                                  {1, fill, u"جديد 4"_s, u"جواب"_s}}));

    // The import's control watches this object through FlowGuard; destroying it means whoever runs
    // the import is gone, and the test expects no further reports or inserts after that.
    auto runner = std::make_unique<QObject>();
    QList<int> reported;
    bool wasAsked = false;
    ImportListener listener;
    QuestionImportControl control(listener, FlowGuard(runner.get()));
    listener.progressed = [&reported, &control, steer](int done, int total) {
        // Each report gives the total of five data rows.
        QCOMPARE(total, 5);
        reported.append(done);
        // The second report is the one that follows the first insert, so stopping there leaves two
        // rows stored.
        if (steer == Steer::stopOnceTheFirstInsertIsIn && reported.size() >= 2)
            control.stop();
    };
    listener.asked = [&wasAsked, &runner, &control, steer](const Question &, const Question &) {
        wasAsked = true;
        if (steer == Steer::answerNothing) {
            control.answerDuplicate(std::nullopt);
        } else if (steer == Steer::runnerGoesWhileAsked) {
            // The runner is destroyed before the reply, so the replace answer arrives after the
            // runner is gone and must not be sent.
            runner.reset();
            control.answerDuplicate(DuplicateQuestionPolicy::replace);
        } else {
            control.answerDuplicate(DuplicateQuestionPolicy::skip);
        }
    };
    // Destroyed before the import starts, so the import ends before its first report.
    if (steer == Steer::runnerGoneFirst)
        runner.reset();

    QuestionImportExportService service(m_session->client());
    const QuestionImportResult result = awaitTask(
        service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::ask, control));
    QCOMPARE(reported, progress);
    QCOMPARE(wasAsked, asked);
    QCOMPARE(result.importedCount, imported);
    QCOMPARE(result.skippedCount, skipped);
    // No steer ever replaces: the full run answers skip, and every other steer ends before a
    // replace is applied.
    QCOMPARE(result.replacedCount, 0);
    QCOMPARE(errorLines(result), QStringList());

    const QList<Question> stored = ownQuestions(*m_session);
    QCOMPARE(stored.size(), 1 + imported);
    QCOMPARE(stored.first().id, own.id);
    // The seeded answer, unchanged in every row of the table.
    QCOMPARE(stored.first().correct, std::optional<QString>(u"صح"_s)); // never replaced
}

void QuestionImportExportServiceTest::aRefusedWriteFailsItsRowInArabicWithTheCode()
{
    // A suspended profile makes the backend refuse this teacher's inserts, for the whole batch and
    // for each single row alike.
    m_database->execute(u"UPDATE public.profiles SET status = 'suspended' WHERE id = '%1'"_s.arg(m_teacher.id));
    const QString path = writeFile(
        m_folder, u"refused.xlsx"_s,
        workbookBytes({{1, u"أكمل الفراغ"_s, u"سؤال"_s, u"جواب"_s}, {1, u"أكمل الفراغ"_s, u"سؤال آخر"_s, u"جواب"_s}}));
    QuestionImportExportService service(m_session->client());
    // The refused insert falls back to one row at a time, and the count moves with each.
    QList<int> reported;
    ImportListener listener;
    listener.progressed = [&reported](int done, int) { reported.append(done); };
    const QuestionImportResult result = awaitTask(service.importUserQuestionsFromExcel(
        path, DuplicateQuestionPolicy::skip, QuestionImportControl(listener, std::nullopt)));
    // A report at 1 shows the rows were retried one at a time; counts never go down and end at 2.
    QVERIFY2(reported.contains(1), qPrintable(QString::number(reported.size())));
    QVERIFY(std::is_sorted(reported.cbegin(), reported.cend()));
    QCOMPARE(reported.last(), 2);
    QCOMPARE(result.importedCount, 0);
    QCOMPARE(result.failedCount(), 2);
    QCOMPARE(result.errors.at(0).rowNumber, 2);
    QCOMPARE(result.errors.at(1).rowNumber, 3);
    // The database's own words stay out of the teacher's report; its code stays for support.
    QCOMPARE(result.errors.at(0).message, u"تعذر حفظ السؤال لأن حسابك لا يملك صلاحية إضافته. (رمز الخطأ: \u206642501\u2069)"_s);
}

// When each check after a lost insert succeeds and finds nothing, the rows are known not to be
// stored and are failed. When the checks fail too, the outcome is unknown. The 250-row case
// spreads the check over several reads.
void QuestionImportExportServiceTest::aBatchCutOffEveryTimeFailsItsRowsAndIsStoredOnTheNextTry_data()
{
    QTest::addColumn<bool>("checksFail");
    QTest::addColumn<int>("rows");
    QTest::newRow("each check finds nothing") << false << 3;
    // As when the link is down: the check after a lost insert fails too, and the outcome stays unknown.
    QTest::newRow("each check fails too") << true << 3;
    // More ids than one filtered read takes, so each check reads in several requests.
    QTest::newRow("a batch checked in several reads") << false << 250;
}

void QuestionImportExportServiceTest::aBatchCutOffEveryTimeFailsItsRowsAndIsStoredOnTheNextTry()
{
    // The batch's insert, its re-send and every row's own insert are cut off before the backend sees them.
    QFETCH(bool, checksFail);
    QFETCH(int, rows);
    // Only this session goes through the proxy; m_session stays direct, so ownQuestions reads the
    // backend past the cut-off routes.
    RouteRefusingProxy proxy(m_backend->url(), {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    // Every insert on the questions table is reset mid-body, the batch, its re-send and each
    // single-row retry alike.
    proxy.resetMidBody(u"POST /rest/v1/questions"_s, RouteRefusingProxy::everyRequest);
    if (checksFail) // the import's own first read passes
        proxy.resetMidBody(u"GET /rest/v1/questions"_s, RouteRefusingProxy::everyRequest, 1);
    QList<QVariantList> sheet;
    for (int row = 1; row <= rows; ++row)
        sheet.append({1, u"أكمل الفراغ"_s, u"سؤال رقم %1"_s.arg(row), u"جواب"_s});
    const QString path = writeFile(m_folder, u"cut.xlsx"_s, workbookBytes(sheet));
    QuestionImportExportService service(session->client());
    const QuestionImportResult cut = awaitTask(service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::skip));
    QCOMPARE(cut.importedCount, 0);
    // Rows nobody could check are reported as possibly stored, not as failed.
    QCOMPARE(cut.failedCount(), checksFail ? 0 : rows);
    QCOMPARE(int(cut.unknown.size()), checksFail ? rows : 0);
    for (const QuestionImportError &error : cut.errors + cut.unknown)
        QVERIFY2(!error.message.isEmpty() && !error.message.contains(u"duplicate"_s), qPrintable(error.message));
    // Nothing reached the backend, so the healed retry below must store every row exactly once.
    QCOMPARE(ownQuestions(*m_session).size(), 0);

    proxy.heal();
    const QuestionImportResult healed = awaitTask(
        service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::skip));
    // After heal the same file imports fully, with no duplicate clash left by the cut-off attempt.
    QCOMPARE(errorLines(healed), QStringList());
    QCOMPARE(healed.importedCount, rows);
    QCOMPARE(ownQuestions(*m_session).size(), rows);
}

void QuestionImportExportServiceTest::aSheetWithoutQuestionRowsIsReportedNotRefused()
{
    QuestionImportExportService service(m_session->client());
    const QString headerOnly = writeFile(m_folder, u"header.xlsx"_s, workbookBytes({}));
    const QuestionImportResult empty = awaitTask(
        service.importUserQuestionsFromExcel(headerOnly, DuplicateQuestionPolicy::skip));
    // A header with no rows gives one file-level error on row 0 and counts nothing.
    QCOMPARE(errorLines(empty), QStringList{u"0: لا توجد أسئلة داخل الملف"_s});
    QCOMPARE(empty.importedCount + empty.skippedCount + empty.replacedCount, 0);

    // The untouched template's example rows import; its empty styled rows down to 501 count nowhere.
    const QString templated = awaitTask(service.exportUserQuestionsTemplate(m_folder.path()));
    const QuestionImportResult examples = awaitTask(
        service.importUserQuestionsFromExcel(templated, DuplicateQuestionPolicy::skip));
    QCOMPARE(errorLines(examples), QStringList());
    QCOMPARE(examples.importedCount, 3);

    // Rows that are empty or hold only a space are ignored: no error and no count.
    const QString blankRows = writeFile(m_folder, u"blank.xlsx"_s, workbookBytes({{}, {u" "_s}, {}}));
    const QuestionImportResult blank = awaitTask(
        service.importUserQuestionsFromExcel(blankRows, DuplicateQuestionPolicy::skip));
    QCOMPARE(errorLines(blank), QStringList());
    QCOMPARE(blank.importedCount, 0);
}

void QuestionImportExportServiceTest::wholeFileProblemsStoreNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<QString>("message");

    // A valid one-row sheet, used where the problem lies outside the file.
    const QByteArray good = workbookBytes({{1, u"أكمل الفراغ"_s, u"سؤال"_s, u"جواب"_s}});
    QTest::newRow("no active subject") << good << false << u"يرجى اختيار المادة النشطة من الإعدادات أولًا"_s;
    // Empty bytes mean no file is written at all; see the path chosen in the test.
    QTest::newRow("missing file") << QByteArray() << true << u"ملف الاستيراد غير موجود"_s;
    QTest::newRow("not a zip") << QByteArray("الوحدة,نوع السؤال\n1,x\n") << true
                               << u"تعذر قراءة ملف Excel: الملف تالف أو ليس ملف xlsx"_s;
    // A zip whose workbook lists no sheets.
    QTest::newRow("no sheets") << zipOf({{u"xl/workbook.xml"_s, R"(<workbook><sheets/></workbook>)"}}) << true
                               << u"ملف Excel لا يحتوي على أوراق عمل"_s;
    // A DOCTYPE that defines entities is refused before any expansion.
    QTest::newRow("entity expansion") << zipOf(
        {{u"xl/workbook.xml"_s,
          R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]><workbook>&b;</workbook>)"}})
                                      << true << u"ملف Excel يحتوي على تعريفات XML غير مسموح بها"_s;
    // Only two row elements, but one is numbered 20000, and the test expects the too-many-rows
    // message for it.
    QTest::newRow("huge sheet") << workbookOf(
        R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="20000"><c r="C20000" t="inlineStr"><is><t>x</t></is></c></row>)")
                                << true << u"ملف Excel يحتوي على أكثر من 10000 صف"_s;
}

void QuestionImportExportServiceTest::wholeFileProblemsStoreNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withSubject);
    QFETCH(QString, message);

    std::unique_ptr<TestClient> session;
    if (withSubject) {
        session = awaitTask(m_backend->signIn(m_teacher));
    } else {
        // A fresh user who never chose a subject.
        session = awaitTask(m_backend->signIn(awaitTask(m_backend->createUser())));
    }
    const QString path = bytes.isEmpty() ? m_folder.filePath(u"absent.xlsx"_s)
                                         : writeFile(m_folder, u"bad.xlsx"_s, bytes);
    QuestionImportExportService service(session->client());
    try {
        // Replace is the policy least likely to leave data alone, so an empty result afterwards
        // shows nothing was stored.
        awaitTask(service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::replace));
        QFAIL("the file was imported");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), message);
    }
    QVERIFY(ownQuestions(*session).isEmpty());
}

void QuestionImportExportServiceTest::anExportImportsBackAsTheSameQuestions_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("trueWord");

    QTest::newRow("arabic") << u"العلوم"_s << u"صح"_s;
    QTest::newRow("english") << u"english"_s << u"True"_s;
}

void QuestionImportExportServiceTest::anExportImportsBackAsTheSameQuestions()
{
    QFETCH(QString, subject);
    QFETCH(QString, trueWord);

    // m_scope is replaced so ownQuestions reads this subject's scope for both teachers below.
    m_scope = TestScope::unique(subject);
    const TestUser author = teacherWithSubject(m_scope);
    const std::unique_ptr<TestClient> authorSession = awaitTask(m_backend->signIn(author));
    // A text that looks like a spreadsheet formula and an answer starting with a plus sign must
    // both survive export and import as plain text.
    const QString reviewerWord = u"=HYPERLINK(\"x\")"_s;
    // Type names in lowercase English and a lowercase letter answer are accepted alongside the
    // Arabic forms; units 4, 5 and 10 cover up to the top of the range.
    const QList<QVariantList> rows{
        {4, u"mcq"_s, u"ما الكوكب الأحمر؟"_s, u"c"_s, u"الأرض"_s, u"الزهرة"_s, u"المريخ"_s, u"عطارد"_s},
        {5, u"true/false"_s, u"الشمس نجم"_s, trueWord},
        {10, u"fill blank"_s, reviewerWord, u"+966"_s},
    };
    QuestionImportExportService authorService(authorSession->client());
    awaitTask(authorService.importUserQuestionsFromExcel(writeFile(m_folder, u"source.xlsx"_s, workbookBytes(rows)),
                                                         DuplicateQuestionPolicy::skip));
    const QList<Question> original = ownQuestions(*authorSession);
    QCOMPARE(original.size(), 3);
    const QString exported = awaitTask(authorService.exportUserQuestions(m_folder.path(), original));

    // A second teacher in the same scope imports the file, so the author's questions are not
    // duplicates of the reader's own and all three rows are imported.
    const TestUser reader = teacherWithSubject(m_scope);
    const std::unique_ptr<TestClient> readerSession = awaitTask(m_backend->signIn(reader));
    QuestionImportExportService readerService(readerSession->client());
    const QuestionImportResult result = awaitTask(
        readerService.importUserQuestionsFromExcel(exported, DuplicateQuestionPolicy::skip));
    QCOMPARE(errorLines(result), QStringList());
    QCOMPARE(result.importedCount, 3);

    const QList<Question> copies = ownQuestions(*readerSession);
    QCOMPARE(copies.size(), original.size());
    // Both lists are in file order, so rows pair up by index.
    for (int i = 0; i < original.size(); ++i) {
        QCOMPARE(copies.at(i).unit, original.at(i).unit);
        QCOMPARE(copies.at(i).type, original.at(i).type);
        QCOMPARE(copies.at(i).text, original.at(i).text);
        QCOMPARE(copies.at(i).options, original.at(i).options);
        QCOMPARE(copies.at(i).correct, original.at(i).correct);
        QCOMPARE(copies.at(i).author, original.at(i).author);
    }
}

// Runs without a GUI application, since the tests need only the event loop and files.
QTEST_GUILESS_MAIN(QuestionImportExportServiceTest)
#include "question_import_export_service_test.moc"
