/*
 * Qt Test suite that drives QuestionsPage through workbook export, template export and workbook
 * import against a live test backend, checking the message bar, status banner, report dialogs and
 * what the backend ends up storing. Before each test, init builds a fresh QuestionPagesFixture;
 * tests that need to lose, hold or refuse traffic rebuild it so its session goes through a
 * HoldingProxy, sometimes with a RouteRefusingProxy behind it. A test seeds questions and
 * settings, opens a page, queues answers on the fixture's fake file picker and dialogs, then
 * awaits the page's coroutines. Most imported workbooks come from the real export service, so they
 * match what export writes. The helpers in the anonymous namespace read the message bar and a
 * report dialog's labels so whole messages and reports can be compared.
 */
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/question_import_dialogs.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page.h"
#include "features/questions/question_pages_fixture.h"
#include "platform/async/detach.h"
#include "platform/preferences/preferences_store.h"
#include "platform/xlsx/zip_parts.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Finds the first AppMessageBar among the page's descendants and returns its text, or an empty
// string when the page has no bar, so tests that expect silence can compare against empty.
QString messageOf(const QWidget *page)
{
    const AppMessageBar *bar = page->findChild<AppMessageBar *>();
    return bar ? bar->text() : QString();
}

// Builds a fill-in-the-blank question with a fixed correct answer and unit "1" unless given; a
// test clears correct on one of these to get a row the import refuses.
Question fillIn(const QString &text, const QString &unit = u"1"_s)
{
    Question question;
    question.unit = unit;
    question.type = QuestionType::fillBlank;
    question.text = text;
    question.correct = u"جواب"_s;
    return question;
}

// Gives each question a distinct numbered text, so no row of the resulting workbook duplicates
// another; a count of 300 yields rows 1 to 300.
QList<Question> numberedQuestions(int count)
{
    QList<Question> questions;
    for (int i = 1; i <= count; ++i)
        questions.append(fillIn(u"سؤال رقم %1"_s.arg(i)));
    return questions;
}

// Request-line prefix of question inserts as the proxies see them; tests use it to lose, hold and
// count inserts, and convert it to QString for RouteRefusingProxy.
const QByteArray questionInserts = "POST /rest/v1/questions";

// What a report dialog said, line by line, in order.
QStringList reportLines(const QDialog *dialog)
{
    // Reads the four count labels by object name first, then every error line, then every
    // dropped-cell line, so in a compared list the refused rows always come before the cells left
    // out, whatever their row numbers.
    QStringList lines;
    for (const QString &name : {u"importedLine"_s, u"skippedLine"_s, u"replacedLine"_s, u"failedLine"_s})
        lines.append(labelText(dialog, name));
    const QList<QLabel *> errors = dialog->findChildren<QLabel *>(u"errorLine"_s);
    for (const QLabel *error : errors)
        lines.append(error->text());
    const QList<QLabel *> dropped = dialog->findChildren<QLabel *>(u"droppedCellLine"_s);
    for (const QLabel *cell : dropped)
        lines.append(cell->text());
    return lines;
}

} // namespace

// QTest runs the private slots as test functions, calling init before and cleanup after each; a
// slot ending in _data supplies the rows its namesake runs once per row.
class QuestionsPageWorkbookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void exportWritesTheListedQuestions();
    void exportAndBulkDeleteWaitForTheTabsList();
    void exportAndBulkDeleteLeaveAListThatFailedToLoad();
    void templateIsWrittenToTheExportFolder();
    void aCancelledFileChoiceChangesNothing();
    void anImportOfNewRowsEndsWithTheShortMessage();
    void withTheBackupOnItIsWrittenAndRememberedFirst();
    void aFailingBackupStopsTheImport();
    void aBackupThatCannotBeRecordedStillLetsTheImportIn();
    void anUnreadableWorkbookImportsNothing();
    void aWorkbookWithoutRowsShowsTheReport();
    void theReportNamesEachCellLeftOutOrRefused();
    void theDuplicateDialogIsAskedForEachDuplicateRow();
    void leavingDuringAnImportStopsAtTheNextRow();
    void aWorkbookThroughABrokenLinkImportsEveryRowOnce_data();
    void aWorkbookThroughABrokenLinkImportsEveryRowOnce();
    void anImportCountsItsRowsAndAsksBeforeThePageIsLeft_data();
    void anImportCountsItsRowsAndAsksBeforeThePageIsLeft();
    void duplicatesDecideWhereTheRowsAreSentTogether();
    void aRowThatMayBeStoredIsReportedApartFromTheFailures();
    void rowsOfUnknownFateAreCountedApartAndImportingAgainIsToldAsThePolicyDoesIt_data();
    void rowsOfUnknownFateAreCountedApartAndImportingAgainIsToldAsThePolicyDoesIt();

private:
    // Builds a page on the current fixture's services and waits for its first load.
    std::unique_ptr<QuestionsPage> openPage();
    // This test's teacher again, reaching the backend through the proxy.
    void startThrough(const HoldingProxy &proxy);
    // A workbook of these questions, written the way the export writes it.
    QString workbookOf(const QList<Question> &questions, const QString &name);
    // Saves the duplicate policy for the fixture's teacher, together with the fixture's folder
    // path, so the next import reads it.
    void setPolicy(DuplicateQuestionPolicy policy);
    // Changes only the automatic-backup flag and the backup folder, keeping every other stored
    // backup field.
    void setBackup(bool automatic, const QString &folder);

    // Created once in initTestCase and shared by every test; m_fixture is replaced before each
    // test and sometimes again inside it.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<QuestionPagesFixture> m_fixture;
};

void QuestionsPageWorkbookTest::initTestCase()
{
    // A null backend means none could be reached from the environment; failing here stops the
    // whole run before any test uses it.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionsPageWorkbookTest::init()
{
    // A new fixture per test, started on the shared backend with no proxy; startThrough and the
    // unknown-fate test replace it when traffic must pass a proxy.
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend);
}

void QuestionsPageWorkbookTest::cleanup()
{
    // Destroying the fixture first and then processing events lets deferred deletions and queued
    // work of this test run before the next init.
    m_fixture.reset();
    QCoreApplication::processEvents();
}

std::unique_ptr<QuestionsPage> QuestionsPageWorkbookTest::openPage()
{
    auto page = std::make_unique<QuestionsPage>(m_fixture->services());
    // Waits up to 20 s for the first load and drops the result, so a load that never finishes
    // shows up in the caller's next check rather than here.
    static_cast<void>(QTest::qWaitFor([&page] { return !page->controller().isLoading(); }, 20000));
    return page;
}

QString QuestionsPageWorkbookTest::workbookOf(const QList<Question> &questions, const QString &name)
{
    // The export picks its own file name inside the fixture folder; renaming it to the given name
    // gives the caller a known path.
    QuestionImportExportService service(m_fixture->session->client());
    const QString written = awaitTask(service.exportUserQuestions(m_fixture->folder.path(), questions));
    const QString path = m_fixture->folder.filePath(name);
    QFile::rename(written, path);
    return path;
}

void QuestionsPageWorkbookTest::setPolicy(DuplicateQuestionPolicy policy)
{
    UserQuestionIoSettingsStore store(m_fixture->session->preferences());
    // Goes through the preferences store, as the page reads it, not through page state.
    awaitTask(store.saveForUser(m_fixture->teacher.id, UserQuestionIoSettings{policy, m_fixture->folder.path()}));
}

void QuestionsPageWorkbookTest::setBackup(bool automatic, const QString &folder)
{
    UserBackupSettingsStore store(m_fixture->session->preferences());
    // Loads the stored record first so lastBackupPath and lastBackupAt survive the save.
    UserBackupSettings settings = awaitTask(store.loadForUser(m_fixture->teacher.id));
    settings.autoBackupBeforeImport = automatic;
    settings.backupDirectory = folder;
    awaitTask(store.saveForUser(m_fixture->teacher.id, settings));
}

void QuestionsPageWorkbookTest::exportWritesTheListedQuestions()
{
    // Seeds two of the teacher's own questions, typed fill_blank.
    SeedQuestion first = m_fixture->question(m_fixture->teacher.id, u"الأول"_s, 1);
    first.type = u"fill_blank"_s;
    SeedQuestion second = m_fixture->question(m_fixture->teacher.id, u"الثاني"_s, 2);
    second.type = u"fill_blank"_s;
    seedQuestions(*m_backend, {first, second});
    const std::unique_ptr<QuestionsPage> page = openPage();

    // Nothing listed under the search: nothing written.
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"لا يطابق"_s);
    // A search nothing matches, reloaded, leaves the list empty, so the export must refuse with
    // the no-questions message and write no file.
    awaitTask(page->loadQuestions());
    awaitTask(page->exportMyQuestions());
    QCOMPARE(messageOf(page.get()), u"لا توجد أسئلة لتصديرها حسب الفلاتر الحالية"_s);
    QCOMPARE(QDir(m_fixture->folder.path()).entryList({u"*.xlsx"_s}, QDir::Files), QStringList());

    // With filters cleared both questions are listed again and exactly one xlsx appears.
    awaitTask(page->clearFilters());
    awaitTask(page->exportMyQuestions());
    const QStringList written = QDir(m_fixture->folder.path()).entryList({u"*.xlsx"_s}, QDir::Files);
    QCOMPARE(written.size(), 1);
    const QString path = QDir(m_fixture->folder.path()).filePath(written.first());
    // The path reads as written under the Arabic sentence: on a line of its own, between a left-to-right isolate and
    // its end.
    const QString message = messageOf(page.get());
    // The message is the Arabic sentence, a newline, then U+2066 (left-to-right isolate) opening
    // the path; it must end with U+2069, the isolate's end.
    const QString lead = u"تم تصدير أسئلتي في:\n"_s + QChar(0x2066);
    QVERIFY2(message.startsWith(lead) && message.endsWith(QChar(0x2069)), qPrintable(message));
    // The date in the file's Arabic name keeps its order too ("اسئلتي_2026_..."): its digits stand in their own isolate.
    const QString date = QRegularExpression(u"\\d+(?:_\\d+)+"_s).match(written.first()).captured();
    QVERIFY2(!date.isEmpty() && message.contains(QChar(0x2066) + date + QChar(0x2069)), qPrintable(message));
    // Removes the lead and the closing isolate end, then any nested isolate marks, leaving the
    // bare path to compare after cleanPath.
    QString shownPath = message.mid(lead.size()).chopped(1);
    shownPath.remove(QChar(0x2066)).remove(QChar(0x2069));
    QCOMPARE(QDir::cleanPath(shownPath), QDir::cleanPath(path));

    // The file reads back as the two listed questions.
    setPolicy(DuplicateQuestionPolicy::skip);
    QuestionImportExportService service(m_fixture->session->client());
    const QuestionImportResult again = awaitTask(
        service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::skip));
    QCOMPARE(again.skippedCount, 2);
}

void QuestionsPageWorkbookTest::exportAndBulkDeleteWaitForTheTabsList()
{
    // A second user's question shows up in the bank tab alongside the teacher's, giving the bank
    // list two entries.
    const TestUser colleague = awaitTask(m_backend->createUser());
    SeedQuestion others = m_fixture->question(colleague.id, u"سؤال زميل"_s, 1);
    others.type = u"fill_blank"_s;
    SeedQuestion own = m_fixture->question(m_fixture->teacher.id, u"سؤالي"_s, 2);
    own.type = u"fill_blank"_s;
    seedQuestions(*m_backend, {others, own});
    const std::unique_ptr<QuestionsPage> page = openPage();
    page->selectTab(QuestionsTab::bank);
    QTRY_VERIFY(!page->controller().isLoading());
    QCOMPARE(page->controller().questions().size(), 2);

    // Back on "أسئلتي" the bank's two questions are still held until the reload answers.
    page->findChild<QAbstractButton *>(u"tab_mine"_s)->click();
    // Clicking the tab starts a reload; while it runs the held list is the bank's, so export and
    // bulk delete are disabled and adding stays enabled.
    QVERIFY(page->controller().isLoading());
    auto *exportButton = page->findChild<QAbstractButton *>(u"exportButton"_s);
    auto *deleteButton = page->findChild<QAbstractButton *>(u"deleteResultsButton"_s);
    QVERIFY(!exportButton->isEnabled());
    QVERIFY(!deleteButton->isEnabled());
    QVERIFY(page->findChild<QAbstractButton *>(u"addButton"_s)->isEnabled());
    // Called directly while loading, both actions do nothing: no confirmation dialog and no file.
    awaitTask(page->exportMyQuestions());
    awaitTask(page->confirmDeleteCurrentQuestions());
    QCOMPARE(m_fixture->dialogs.questions().size(), 0);
    QCOMPARE(QDir(m_fixture->folder.path()).entryList({u"*.xlsx"_s}, QDir::Files), QStringList());

    // Once the reload of the teacher's own list answers, both buttons enable and the export writes
    // the list.
    QTRY_VERIFY(!page->controller().isLoading());
    QVERIFY(exportButton->isEnabled());
    QVERIFY(deleteButton->isEnabled());
    awaitTask(page->exportMyQuestions());
    const QStringList written = QDir(m_fixture->folder.path()).entryList({u"*.xlsx"_s}, QDir::Files);
    QCOMPARE(written.size(), 1);
    QuestionImportExportService service(m_fixture->session->client());
    // Re-importing under skip counts only the teacher's question: the colleague's question never
    // reached the file.
    const QuestionImportResult again = awaitTask(service.importUserQuestionsFromExcel(
        QDir(m_fixture->folder.path()).filePath(written.first()), DuplicateQuestionPolicy::skip));
    QCOMPARE(again.skippedCount, 1); // the teacher's own question alone
    QCOMPARE(again.importedCount, 0);
}

// A reload that failed keeps the earlier list behind its message: neither button may act on what is no longer shown.
void QuestionsPageWorkbookTest::exportAndBulkDeleteLeaveAListThatFailedToLoad()
{
    // The proxy sits between the session and the backend so answers to later requests can be
    // dropped.
    HoldingProxy proxy(m_backend->url());
    startThrough(proxy);
    SeedQuestion own = m_fixture->question(m_fixture->teacher.id, u"سؤالي"_s, 1);
    own.type = u"fill_blank"_s;
    seedQuestions(*m_backend, {own});
    const std::unique_ptr<QuestionsPage> page = openPage();
    QCOMPARE(page->controller().questions().size(), 1);
    auto *exportButton = page->findChild<QAbstractButton *>(u"exportButton"_s);
    auto *deleteButton = page->findChild<QAbstractButton *>(u"deleteResultsButton"_s);
    QVERIFY(exportButton->isEnabled());

    // Drops answers to requests under /rest/v1/, up to 100 of them, so the reload fails and leaves
    // an error message.
    proxy.loseAnswersTo("/rest/v1/", 100);
    awaitTask(page->loadQuestions());
    // The earlier question is still held by the controller, yet both actions must stay disabled
    // and, called directly, neither writes a file nor asks.
    QVERIFY(page->controller().errorMessage());
    QCOMPARE(page->controller().questions().size(), 1); // held, but not shown
    QVERIFY(!exportButton->isEnabled());
    QVERIFY(!deleteButton->isEnabled());
    QVERIFY(page->findChild<QAbstractButton *>(u"addButton"_s)->isEnabled());
    awaitTask(page->exportMyQuestions());
    awaitTask(page->confirmDeleteCurrentQuestions());
    QCOMPARE(m_fixture->dialogs.questions().size(), 0);
    QCOMPARE(QDir(m_fixture->folder.path()).entryList({u"*.xlsx"_s}, QDir::Files), QStringList());
}

void QuestionsPageWorkbookTest::templateIsWrittenToTheExportFolder()
{
    const std::unique_ptr<QuestionsPage> page = openPage();
    awaitTask(page->exportQuestionsTemplate());
    const QString message = messageOf(page.get());
    // The template goes into the fixture folder: the path inside the isolate starts with that
    // folder.
    QVERIFY2(message.startsWith(u"تم تصدير نموذج الأسئلة في:\n"_s + QChar(0x2066) + m_fixture->folder.path())
                 && message.endsWith(QChar(0x2069)),
             qPrintable(message));
    QCOMPARE(QDir(m_fixture->folder.path()).entryList({u"*.xlsx"_s}, QDir::Files).size(), 1);
}

void QuestionsPageWorkbookTest::aCancelledFileChoiceChangesNothing()
{
    // Backup is turned on so a cancelled choice must also leave no backup folder behind.
    setBackup(true, m_fixture->folder.filePath(u"backups"_s));
    const std::unique_ptr<QuestionsPage> page = openPage();
    // A null answer is the teacher closing the file dialog without choosing.
    m_fixture->files.queueAnswer(std::nullopt);
    awaitTask(page->importQuestionsFromExcel());
    QCOMPARE(m_fixture->files.requests().size(), 1);
    // Exactly one open-file request was made, filtered to xlsx files.
    QCOMPARE(m_fixture->files.requests().first().kind, FakeFilePicker::Kind::openFile);
    QVERIFY(m_fixture->files.requests().first().filter.contains(u"*.xlsx"_s));
    QVERIFY(!page->isBusy());
    QVERIFY(messageOf(page.get()).isEmpty());
    QVERIFY(!QDir(m_fixture->folder.filePath(u"backups"_s)).exists());
}

void QuestionsPageWorkbookTest::anImportOfNewRowsEndsWithTheShortMessage()
{
    // Two new rows, the second in unit 3, none duplicating a stored question.
    const QString path = workbookOf({fillIn(u"جديد أول"_s), fillIn(u"جديد ثان"_s, u"3"_s)}, u"new.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    // With nothing skipped, replaced or refused no report dialog opens; the short message alone
    // reports the import.
    QCOMPARE(messageOf(page.get()), u"تم استيراد سؤالين بنجاح"_s);
    QCOMPARE(m_fixture->dialogs.openedDialogs(), 0);
    QCOMPARE(page->controller().questions().size(), 2); // reloaded
    QVERIFY(!page->isBusy());
}

void QuestionsPageWorkbookTest::withTheBackupOnItIsWrittenAndRememberedFirst()
{
    // One stored question whose text the workbook's first row repeats, so under ask the duplicate
    // dialog opens on that row.
    seedQuestions(*m_backend, {m_fixture->question(m_fixture->teacher.id, u"قديم"_s)});
    const QString backups = m_fixture->folder.filePath(u"backups"_s);
    setBackup(true, backups);
    setPolicy(DuplicateQuestionPolicy::ask);
    const QString path = workbookOf({fillIn(u"قديم"_s), fillIn(u"جديد"_s)}, u"two.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();

    // What the page says when the first row (a duplicate) is asked about: the backup came first.
    QString shownWhenAsked;
    // Records the message bar at the moment the duplicate dialog opens; rejecting that dialog
    // skips the row.
    m_fixture->dialogs.setDialogHandler([&shownWhenAsked, &page](QDialog *dialog) {
        if (qobject_cast<QuestionDuplicateDialog *>(dialog))
            shownWhenAsked = messageOf(page.get());
        return int(QDialog::Rejected);
    });
    m_fixture->files.queueAnswer(path);
    // Started without awaiting so the importing state and status text can be checked while the
    // import runs.
    QCoro::Task<> importing = page->importQuestionsFromExcel();
    QVERIFY(page->isImporting());
    QCOMPARE(labelText(page.get(), u"statusText"_s), u"جاري استيراد الأسئلة، يرجى الانتظار..."_s);
    awaitTask(std::move(importing));
    // The backup notice counts what existed before the import: one question and zero cards.
    QCOMPARE(shownWhenAsked, u"تم إنشاء نسخة احتياطية تلقائية قبل الاستيراد (سؤال واحد، 0 بطاقة)"_s);
    QVERIFY(!page->isImporting());

    // One backup file in the folder, and the stored record names it and the fixture's clock time.
    const QStringList files = QDir(backups).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const UserBackupSettings saved = awaitTask(
        UserBackupSettingsStore(m_fixture->session->preferences()).loadForUser(m_fixture->teacher.id));
    QCOMPARE(QDir::cleanPath(saved.lastBackupPath), QDir::cleanPath(QDir(backups).filePath(files.first())));
    QCOMPARE(saved.lastBackupAt, std::optional<QDateTime>(m_fixture->now));
    QFile backup(QDir(backups).filePath(files.first()));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    // The raw bytes hold the old question's text and not the new row's, so the backup preceded any
    // insert.
    const QByteArray written = backup.readAll();
    QVERIFY(written.contains("قديم"));
    QVERIFY2(!written.contains("جديد"), "the backup was written before any row was imported");
    // The seeded question plus the new row; the skipped duplicate added nothing.
    QCOMPARE(m_fixture->ownQuestions().size(), 2);
}

void QuestionsPageWorkbookTest::aFailingBackupStopsTheImport()
{
    // A regular file where the backup folder's parent should be, so creating the backup folder
    // fails.
    QFile blocker(m_fixture->folder.filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setBackup(true, blocker.fileName() + u"/backups"_s);
    const QString path = workbookOf({fillIn(u"جديد"_s)}, u"one.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();

    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    // The failed backup ends the import with the could-not-import prefix, and no row is stored.
    QVERIFY2(messageOf(page.get()).startsWith(u"تعذر استيراد الأسئلة: "_s), qPrintable(messageOf(page.get())));
    QVERIFY(m_fixture->ownQuestions().isEmpty());
    QVERIFY(!page->isBusy());

    // With the backup off the same file goes in, and no backup is made.
    setBackup(false, blocker.fileName() + u"/backups"_s);
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    QCOMPARE(messageOf(page.get()), u"تم استيراد سؤال واحد بنجاح"_s);
    const UserBackupSettings saved = awaitTask(
        UserBackupSettingsStore(m_fixture->session->preferences()).loadForUser(m_fixture->teacher.id));
    QVERIFY(saved.lastBackupPath.isEmpty());
}

// The backup is made before the import; that this machine cannot record it stops no import: the record is held for
// this run, and the program tells of the folder once.
void QuestionsPageWorkbookTest::aBackupThatCannotBeRecordedStillLetsTheImportIn()
{
    const QString backups = m_fixture->folder.filePath(u"backups"_s);
    setBackup(true, backups);
    const QString path = workbookOf({fillIn(u"جديد"_s)}, u"one.xlsx"_s);
    // The settings file gives way to a folder of its name: nothing can write it now, not even root.
    PreferencesStore &preferences = m_fixture->session->preferences();
    // Replacing the settings file with a directory of the same path makes every later write of the
    // preferences fail.
    QVERIFY(QFile::remove(preferences.filePath()));
    QVERIFY(QDir().mkpath(preferences.filePath()));
    const std::unique_ptr<QuestionsPage> page = openPage();

    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    // The import still completes and the backup file is still written.
    QCOMPARE(messageOf(page.get()), u"تم استيراد سؤال واحد بنجاح"_s);
    QCOMPARE(m_fixture->ownQuestions().size(), 1);
    QCOMPARE(QDir(backups).entryList(QDir::Files).size(), 1);
    // The store gives back the record held for this run, with the fixture's clock time, though it
    // could not be written.
    const UserBackupSettings held = awaitTask(UserBackupSettingsStore(preferences).loadForUser(m_fixture->teacher.id));
    QCOMPARE(held.lastBackupAt, std::optional<QDateTime>(m_fixture->now));
    // The store keeps a report of the failed write to tell the teacher about.
    QVERIFY(preferences.writeNotice().hasReport());
}

void QuestionsPageWorkbookTest::anUnreadableWorkbookImportsNothing()
{
    const QString path = m_fixture->folder.filePath(u"broken.xlsx"_s);
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Starts with the zip local-file signature but holds no archive, so opening it as a workbook
    // fails past the first bytes.
    broken.write("PK\x03\x04 this is not a workbook");
    broken.close();
    const std::unique_ptr<QuestionsPage> page = openPage();
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    QVERIFY2(messageOf(page.get()).startsWith(u"تعذر استيراد الأسئلة: "_s), qPrintable(messageOf(page.get())));
    // The message carries a reason after the prefix, not the prefix alone.
    QVERIFY(messageOf(page.get()).size() > QStringLiteral("تعذر استيراد الأسئلة: ").size());
    QVERIFY(m_fixture->ownQuestions().isEmpty());
    QVERIFY(!page->isBusy());
}

void QuestionsPageWorkbookTest::aWorkbookWithoutRowsShowsTheReport()
{
    // An export of no questions gives a workbook without question rows; the report counts it as
    // one failed row numbered 0.
    const QString path = workbookOf({}, u"empty.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();
    QStringList lines;
    m_fixture->dialogs.setDialogHandler([&lines](QDialog *dialog) {
        lines = reportLines(dialog);
        return int(QDialog::Accepted);
    });
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    QCOMPARE(lines,
             (QStringList{u"تم استيراد 0 سؤال بنجاح."_s, u"تم تخطي 0 سؤال مكرر."_s, u"تم استبدال 0 سؤال مكرر."_s,
                          u"عدد الصفوف التي لم يتم استيرادها: 1"_s, u"• الصف 0: لا توجد أسئلة داخل الملف"_s}));
}

void QuestionsPageWorkbookTest::theReportNamesEachCellLeftOutOrRefused()
{
    // Row 2's second option is a formula that gave empty text: the question goes in with the two other options, and
    // the report says so. Row 3's third option is a formula the file holds no value of, which refuses the row.
    const auto text = [](const char *reference, const QString &value) {
        // Builds one inline-string cell at the given reference from UTF-8 text.
        return "<c r=\"" + QByteArray(reference) + "\" t=\"inlineStr\"><is><t>" + value.toUtf8() + "</t></is></c>";
    };
    const QString mc = u"اختيار من متعدد"_s;
    // Row 1 is a header; rows 2 and 3 are multiple-choice questions written cell by cell. F2 is a
    // formula whose stored value is empty, and G3 is a formula with no stored value at all.
    const QByteArray rows = "<row r=\"1\">" + text("A1", u"الوحدة"_s) + "</row>"
        + "<row r=\"2\"><c r=\"A2\"><v>1</v></c>" + text("B2", mc) + text("C2", u"أي الكواكب أكبر؟"_s)
        + text("D2", u"أ"_s) + text("E2", u"المشتري"_s) + R"(<c r="F2" t="str"><f>IF(1,"")</f><v></v></c>)"
        + text("G2", u"المريخ"_s) + "</row>"
        + "<row r=\"3\"><c r=\"A3\"><v>1</v></c>" + text("B3", mc) + text("C3", u"أي الكواكب أصغر؟"_s)
        + text("D3", u"أ"_s) + text("E3", u"عطارد"_s) + text("F3", u"الأرض"_s)
        + R"(<c r="G3"><f>E3</f></c>)" + "</row>";
    const QString path = m_fixture->folder.filePath(u"formulas.xlsx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The leading :: calls the free workbook builder from the zip parts header rather than this
    // class's workbookOf member, because raw sheet XML is needed.
    file.write(::workbookOf(rows, {}, "الأسئلة"));
    file.close();

    const std::unique_ptr<QuestionsPage> page = openPage();
    QStringList lines;
    m_fixture->dialogs.setDialogHandler([&lines](QDialog *dialog) {
        lines = reportLines(dialog);
        // When the screen-grab environment variable names a folder, the shown report is saved as
        // an image for a person to look at.
        if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
            dialog->show();
            dialog->grab().save(folder + u"/import-report-cells.png"_s);
        }
        return int(QDialog::Accepted);
    });
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());
    // Row 3's refusal is listed before row 2's dropped cell because reportLines reads error lines
    // before dropped-cell lines.
    QCOMPARE(lines,
             (QStringList{u"تم استيراد سؤال واحد بنجاح."_s, u"تم تخطي 0 سؤال مكرر."_s, u"تم استبدال 0 سؤال مكرر."_s,
                          u"عدد الصفوف التي لم يتم استيرادها: 1"_s,
                          u"• الورقة «الأسئلة»، الصف 3، العمود G: خانة «الخيار ج» تحتوي على معادلة بلا قيمة محفوظة؛ "
                          u"افتح الملف في Excel واحفظه ثم استورده من جديد"_s,
                          u"• الورقة «الأسئلة»، الصف 2، العمود F («الخيار ب»): معادلة نتيجتها فارغة، فاستُورد السؤال "
                          u"بدون هذا الخيار"_s}));
    const QJsonArray stored = m_fixture->ownQuestions();
    QCOMPARE(stored.size(), 1);
    // The question from row 2 is stored with its two remaining options.
    QCOMPARE(stored.first().toObject().value(u"options"_s).toArray().size(), 2);
}

void QuestionsPageWorkbookTest::theDuplicateDialogIsAskedForEachDuplicateRow()
{
    // Two stored questions that the workbook's first and third rows repeat.
    seedQuestions(*m_backend,
                  {m_fixture->question(m_fixture->teacher.id, u"مكرر أول"_s, 1),
                   m_fixture->question(m_fixture->teacher.id, u"مكرر ثان"_s, 2)});
    setPolicy(DuplicateQuestionPolicy::ask);
    Question badRow = fillIn(u"بلا إجابة"_s);
    badRow.correct = QString();
    // Rows: duplicate, new, duplicate, then a row with no correct answer; with the header first,
    // that last row is row 5 in the report.
    const QString path = workbookOf({fillIn(u"مكرر أول"_s), fillIn(u"جديد"_s), fillIn(u"مكرر ثان"_s), badRow},
                                    u"mixed.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();

    QStringList asked;
    QStringList report;
    // Only the report dialog is a QuestionImportReportDialog; every other dialog here is a
    // duplicate question, read through its incoming text.
    m_fixture->dialogs.setDialogHandler([&](QDialog *dialog) {
        if (qobject_cast<QuestionImportReportDialog *>(dialog)) {
            report = reportLines(dialog);
            return int(QDialog::Accepted);
        }
        asked.append(labelText(dialog, u"incomingText"_s));
        // Replace the first duplicate, close the dialog on the second.
        return asked.size() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());

    QCOMPARE(asked, (QStringList{u"مكرر أول"_s, u"مكرر ثان"_s}));
    QCOMPARE(
        report,
        (QStringList{u"تم استيراد سؤال واحد بنجاح."_s, u"تم تخطي سؤال واحد مكرر."_s, u"تم استبدال سؤال واحد مكرر."_s,
                     u"عدد الصفوف التي لم يتم استيرادها: 1"_s, u"• الصف 5: الإجابة الصحيحة مطلوبة"_s}));
    // Two duplicate dialogs and one report.
    QCOMPARE(m_fixture->dialogs.openedDialogs(), 3);
    // The answer was for those rows alone: the saved policy still asks.
    const UserQuestionIoSettings settings = awaitTask(
        UserQuestionIoSettingsStore(m_fixture->session->preferences()).loadForUser(m_fixture->teacher.id));
    QCOMPARE(settings.duplicatePolicy, DuplicateQuestionPolicy::ask);
    // Two seeded plus one new; the replacement took a stored question's place instead of adding
    // one.
    QCOMPARE(m_fixture->ownQuestions().size(), 3);
}

void QuestionsPageWorkbookTest::leavingDuringAnImportStopsAtTheNextRow()
{
    seedQuestions(*m_backend, {m_fixture->question(m_fixture->teacher.id, u"مكرر"_s)});
    setPolicy(DuplicateQuestionPolicy::ask);
    const QString path = workbookOf({fillIn(u"مكرر"_s), fillIn(u"بعده أول"_s), fillIn(u"بعده ثان"_s)}, u"leave.xlsx"_s);
    // A raw pointer, since the dialog handler deletes the page in the middle of the import.
    auto *page = new QuestionsPage(m_fixture->services());
    QTRY_VERIFY(!page->controller().isLoading());

    // The teacher leaves while the duplicate dialog is open.
    m_fixture->dialogs.setDialogHandler([page](QDialog *) {
        // The page is destroyed while the first row's dialog is open; the import must stop before
        // the following rows.
        delete page;
        return int(QDialog::Accepted);
    });
    m_fixture->files.queueAnswer(path);
    QCoro::Task<> importing = page->importQuestionsFromExcel();
    // The task still runs to its end after its page is gone.
    awaitTask(std::move(importing));

    const QJsonArray own = m_fixture->ownQuestions();
    // Only the seeded question remains: neither following row was stored.
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.first().toObject().value(u"text"_s).toString(), u"مكرر"_s);
}

void QuestionsPageWorkbookTest::startThrough(const HoldingProxy &proxy)
{
    m_fixture = std::make_unique<QuestionPagesFixture>();
    // Replaces the fixture from init with one whose session reaches the backend through the
    // proxy's address.
    m_fixture->start(*m_backend, true, proxy.url());
}

void QuestionsPageWorkbookTest::aWorkbookThroughABrokenLinkImportsEveryRowOnce_data()
{
    QTest::addColumn<int>("lostAnswers");

    QTest::newRow("no fault") << 0;
    // The server stores the rows; the connection then resets before the answer reaches the program.
    QTest::newRow("insert answer lost once") << 1;
    // Answers lost twice in a row, each after the server already stored the rows.
    QTest::newRow("insert answer lost twice") << 2;
}

void QuestionsPageWorkbookTest::aWorkbookThroughABrokenLinkImportsEveryRowOnce()
{
    QFETCH(int, lostAnswers);

    HoldingProxy proxy(m_backend->url());
    startThrough(proxy);
    // 300 distinct rows, so a duplicate insert would show as more than 300 stored questions.
    const QString path = workbookOf(numberedQuestions(300), u"three-hundred.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();
    proxy.loseAnswersTo(questionInserts, lostAnswers);
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());

    // The proxy really did drop the requested number of answers.
    QCOMPARE(proxy.lostAnswers(), lostAnswers);
    QCOMPARE(messageOf(page.get()), u"تم استيراد 300 سؤال بنجاح"_s);
    QCOMPARE(m_fixture->dialogs.openedDialogs(), 0);
    QCOMPARE(m_fixture->ownQuestions().size(), 300);
    // Every row went in the one insert (sent again only after a lost answer), not one request per row.
    QVERIFY2(proxy.requestsTo(questionInserts) <= 1 + 2 * lostAnswers,
             qPrintable(QString::number(proxy.requestsTo(questionInserts))));
}

void QuestionsPageWorkbookTest::anImportCountsItsRowsAndAsksBeforeThePageIsLeft_data()
{
    QTest::addColumn<bool>("leave");
    QTest::addColumn<bool>("endsWhileAsked"); // the import ends while the question is open, unanswered

    QTest::newRow("the teacher stays") << false << false;
    QTest::newRow("the teacher leaves") << true << false;
    QTest::newRow("the import ends behind the question: it closes, the page stays") << false << true;
}

void QuestionsPageWorkbookTest::anImportCountsItsRowsAndAsksBeforeThePageIsLeft()
{
    QFETCH(bool, leave);
    QFETCH(bool, endsWhileAsked);

    HoldingProxy proxy(m_backend->url());
    startThrough(proxy);
    const QString path = workbookOf(numberedQuestions(300), u"leave.xlsx"_s);
    // A blank page under the questions page gives the navigator something to pop back to; QPointer
    // lets the test see when the page is deleted.
    QStackedWidget window;
    auto *navigator = new Navigator(&window);
    detach(navigator, navigator->push(new QWidget));
    const QPointer<QuestionsPage> page = new QuestionsPage(m_fixture->services());
    detach(navigator, navigator->push(page));
    QTRY_VERIFY(!page->controller().isLoading());

    // Holds insert requests at the proxy so the import waits after sending its first insert, with
    // no row counted yet.
    proxy.holdRequestsBefore(questionInserts);
    m_fixture->files.queueAnswer(path);
    QCoro::Task<> importing = page->importQuestionsFromExcel();
    // One insert carries all 300 rows; the banner shows 0 of 300 processed and the progress bar's
    // maximum is 300.
    QTRY_COMPARE(proxy.requestsTo(questionInserts), 1);
    QCOMPARE(labelText(page, u"statusText"_s), u"الصفوف المعالجة: 0 من 300، والأسئلة المحفوظة منها: 0"_s);
    QCOMPARE(page->findChild<QProgressBar *>(u"statusProgress"_s)->maximum(), 300);
    // For a person to look at: the banner with its count at the walk's three window sizes.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty() && !leave
        && !endsWhileAsked) {
        window.show();
        for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
            window.resize(size);
            QTRY_COMPARE(window.size(), size);
            // Runs pending layout requests so each grab shows the banner laid out at that size.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            window.grab().save(folder + u"/questions-import-progress-"_s + QString::number(size.width()) + u".png"_s);
        }
    }

    if (endsWhileAsked) {
        // Keeps the leave confirmation open; releasing the proxy lets the import finish behind it,
        // which closes the confirmation and answers false.
        m_fixture->dialogs.holdConfirms();
        QCoro::Task<bool> asking = navigator->maybePop();
        QVERIFY(m_fixture->dialogs.isConfirmHeld());
        proxy.release();
        awaitTask(std::move(importing));
        QCOMPARE(awaitTask(std::move(asking)), false);
        QVERIFY(!m_fixture->dialogs.isConfirmHeld());
    } else {
        // The queued answer decides whether the confirmation lets the teacher leave.
        m_fixture->dialogs.queueConfirmAnswer(leave);
        QCoro::Task<bool> asking = navigator->maybePop();
        if (leave) {
            // The insert on its way is waited for, and the page says so; it goes once the insert has its answer.
            QTRY_VERIFY(page
                        && labelText(page, u"statusText"_s)
                               == u"جارٍ إيقاف الاستيراد بعد أن ينتهي ما أُرسل إلى الخادم..."_s);
            QCOMPARE(navigator->currentPage(), page.data());
            // A second back press while stopping asks no new question and does not pop.
            QVERIFY(!awaitTask(navigator->maybePop())); // a second back press asks nothing more
            proxy.release();
        }
        QCOMPARE(awaitTask(std::move(asking)), leave);
    }
    // Exactly one confirmation was asked, and its message opens with the running counts at the
    // time it was asked.
    QCOMPARE(m_fixture->dialogs.questions().size(), 1);
    QCOMPARE(m_fixture->dialogs.questions().first().title, u"الاستيراد جارٍ…"_s);
    QVERIFY(m_fixture->dialogs.questions().first().message.startsWith(
        u"الصفوف المعالجة: 0 من 300، والأسئلة المحفوظة منها: 0. "_s));
    if (leave) {
        // Once the held insert answered, the page is gone and the window's own bar reports the 300
        // rows the one insert stored.
        QTRY_VERIFY(page.isNull());
        QCOMPARE(AppMessageBar::of(&window)->text(), u"تم إيقاف الاستيراد بعد حفظ 300 سؤال من 300."_s);
    } else
        QCOMPARE(navigator->currentPage(), page.data());

    // In the stay cases the held insert is released here and the import awaited to its end.
    if (!endsWhileAsked) {
        proxy.release();
        awaitTask(std::move(importing));
    }
    // The insert on its way when the teacher chose went in whole; nothing after it was sent.
    QCOMPARE(m_fixture->ownQuestions().size(), 300);
    if (!leave) {
        QCOMPARE(messageOf(page), u"تم استيراد 300 سؤال بنجاح"_s);
        QVERIFY(!page->isImporting());
        QVERIFY(!page->findChild<QWidget *>(u"statusBanner"_s)->isVisible());
        // Nothing to ask once the import is over.
        QVERIFY(awaitTask(navigator->maybePop()));
        QCOMPARE(m_fixture->dialogs.questions().size(), 1);
    }
}

void QuestionsPageWorkbookTest::duplicatesDecideWhereTheRowsAreSentTogether()
{
    HoldingProxy proxy(m_backend->url());
    startThrough(proxy);
    seedQuestions(*m_backend, {m_fixture->question(m_fixture->teacher.id, u"قديم"_s)});
    setPolicy(DuplicateQuestionPolicy::ask);
    // Two new rows, a duplicate of a stored question (replaced), a new row, a repeat of the first row of the file
    // (skipped: it was stored by then), a new row.
    const QString path = workbookOf(
        {fillIn(u"أول"_s), fillIn(u"ثان"_s), fillIn(u"قديم"_s), fillIn(u"ثالث"_s), fillIn(u"أول"_s), fillIn(u"رابع"_s)},
        u"decisions.xlsx"_s);
    const std::unique_ptr<QuestionsPage> page = openPage();
    QList<int> storedWhenAsked;
    QStringList report;
    // Records how many of the teacher's questions are stored each time a duplicate is asked; the
    // first is replaced, the second skipped.
    m_fixture->dialogs.setDialogHandler([this, &storedWhenAsked, &report](QDialog *dialog) {
        if (qobject_cast<QuestionImportReportDialog *>(dialog)) {
            report = reportLines(dialog);
            return int(QDialog::Accepted);
        }
        storedWhenAsked.append(int(m_fixture->ownQuestions().size()));
        return storedWhenAsked.size() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    m_fixture->files.queueAnswer(path);
    awaitTask(page->importQuestionsFromExcel());

    // Before each question to the teacher, the rows above it are stored, as they would be one by one.
    QCOMPARE(storedWhenAsked, (QList<int>{3, 4}));
    QCOMPARE(m_fixture->ownQuestions().size(), 5);
    // Three inserts: rows one and two together, the row after the replacement, then the last row.
    QCOMPARE(proxy.requestsTo(questionInserts), 3);
    QCOMPARE(report,
             (QStringList{u"تم استيراد 4 أسئلة بنجاح."_s, u"تم تخطي سؤال واحد مكرر."_s, u"تم استبدال سؤال واحد مكرر."_s,
                          u"عدد الصفوف التي لم يتم استيرادها: 0"_s}));
}

void QuestionsPageWorkbookTest::aRowThatMayBeStoredIsReportedApartFromTheFailures()
{
    // Built by hand, with no backend: two imported, one refused row and one row of unknown fate.
    QuestionImportResult result;
    result.importedCount = 2;
    result.errors = {QuestionImportError{3, u"الإجابة الصحيحة مطلوبة"_s}};
    const QString maybe = u"ربما حُفظ هذا السؤال: لم يصل رد الخادم وتعذر التحقق من الحفظ. إن استوردت الملف مرة أخرى "
                          u"فسيُتخطّى السؤال إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
    result.unknown = {QuestionImportError{5, maybe}};
    QuestionImportReportDialog dialog(result);

    // The unknown row is not counted as failed; the failures line still says one.
    QCOMPARE(reportLines(&dialog),
             (QStringList{u"تم استيراد سؤالين بنجاح."_s, u"تم تخطي 0 سؤال مكرر."_s, u"تم استبدال 0 سؤال مكرر."_s,
                          u"عدد الصفوف التي لم يتم استيرادها: 1"_s, u"• الصف 3: الإجابة الصحيحة مطلوبة"_s}));
    // Rows of unknown fate get their own heading and lines, each with its row number and
    // explanation.
    QCOMPARE(labelText(&dialog, u"unknownHeading"_s), u"صفوف ربما حُفظت ولم يُتحقق من حفظها: 1"_s);
    QCOMPARE(labelText(&dialog, u"unknownLine"_s), u"• الصف 5: "_s + maybe);

    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(folder + u"/question-import-report-unknown.png"_s);
    }
}

void QuestionsPageWorkbookTest::rowsOfUnknownFateAreCountedApartAndImportingAgainIsToldAsThePolicyDoesIt_data()
{
    // Each row pairs a policy with whether the teacher leaves, the advice expected about importing
    // again, and the report that re-import then gives.
    QTest::addColumn<DuplicateQuestionPolicy>("policy");
    QTest::addColumn<bool>("leave"); // the teacher leaves (the import stops) rather than stays to its end
    QTest::addColumn<QString>("advice"); // what importing the file again does, as the teacher is told
    QTest::addColumn<QStringList>("reimported"); // what importing it again then reports

    const QString oneSkipped = u"إن استوردت الملف مرة أخرى فسيُتخطّى السؤال إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
    const QString oneReplaced =
        u"إن استوردت الملف مرة أخرى فسيُستبدل السؤال بنسخة الملف إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
    const QString oneAsked = u"إن استوردت الملف مرة أخرى فستُسأل عن السؤال إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
    const QString fileSkipped = u"إن استوردت الملف مرة أخرى فستُتخطّى أسئلته المحفوظة لأنها مكررة، وتُضاف البقية."_s;
    const QString fileReplaced = u"إن استوردت الملف مرة أخرى فستُستبدل أسئلته المحفوظة بنسخها في الملف، وتُضاف البقية."_s;
    const QString fileAsked = u"إن استوردت الملف مرة أخرى فستُسأل عن كل سؤال محفوظ منه، وتُضاف البقية."_s;
    const QStringList skipped{u"تم استيراد 0 سؤال بنجاح."_s, u"تم تخطي 6 أسئلة مكررة."_s, u"تم استبدال 0 سؤال مكرر."_s,
                              u"عدد الصفوف التي لم يتم استيرادها: 0"_s};
    // Asked, the teacher replaces each.
    const QStringList replaced{u"تم استيراد 0 سؤال بنجاح."_s, u"تم تخطي 0 سؤال مكرر."_s, u"تم استبدال 6 أسئلة مكررة."_s,
                               u"عدد الصفوف التي لم يتم استيرادها: 0"_s};

    // Skip skips all six on re-import; under ask the handler accepts, replacing each, so ask
    // reports like replace.
    QTest::newRow("skip/stays") << DuplicateQuestionPolicy::skip << false << oneSkipped << skipped;
    QTest::newRow("skip/leaves") << DuplicateQuestionPolicy::skip << true << fileSkipped << skipped;
    QTest::newRow("replace/stays") << DuplicateQuestionPolicy::replace << false << oneReplaced << replaced;
    QTest::newRow("replace/leaves") << DuplicateQuestionPolicy::replace << true << fileReplaced << replaced;
    QTest::newRow("ask/stays") << DuplicateQuestionPolicy::ask << false << oneAsked << replaced;
    QTest::newRow("ask/leaves") << DuplicateQuestionPolicy::ask << true << fileAsked << replaced;
}

// The six rows go in one insert, which the backend carries out while every answer is lost and every check of what it
// stored fails: each row's fate stays unknown, also as the rows go one by one. The running line counts them apart
// from those stored (none known); what the teacher is told about importing the file again is what the import then
// does under the policy, and it does it.
void QuestionsPageWorkbookTest::rowsOfUnknownFateAreCountedApartAndImportingAgainIsToldAsThePolicyDoesIt()
{
    QFETCH(DuplicateQuestionPolicy, policy);
    QFETCH(bool, leave);
    QFETCH(QString, advice);
    QFETCH(QStringList, reimported);

    // The refusing proxy sits in front of the backend and the holding proxy in front of it; the
    // fixture's session uses the holding proxy.
    RouteRefusingProxy refusing(m_backend->url(), {});
    HoldingProxy holding(refusing.url());
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend, true, holding.url());
    setPolicy(policy);
    const QString path = workbookOf(numberedQuestions(6), u"unknown-fate.xlsx"_s);
    QStackedWidget window;
    auto *navigator = new Navigator(&window);
    detach(navigator, navigator->push(new QWidget));
    const QPointer<QuestionsPage> page = new QuestionsPage(m_fixture->services());
    detach(navigator, navigator->push(page));
    QTRY_VERIFY_WITH_TIMEOUT(!page->controller().isLoading(), 20000);

    // Every answer to a question insert is lost, though the backend carries out the insert.
    refusing.loseAnswers(QString::fromUtf8(questionInserts), RouteRefusingProxy::everyRequest);
    // After the first lost answer, reads of the questions are refused, so no check can learn what
    // was stored.
    refusing.refuseAfterFirstFault(u"GET /rest/v1/questions"_s);
    // Once three rows have gone on their own, the fourth waits on its way.
    QSignalSpy held(&holding, &HoldingProxy::requestHeld);
    // The listener object ends the connection when the test returns.
    const QObject listener;
    QuestionsPageController &controller = page->pageController();
    connect(&controller, &QuestionsPageController::changed, &listener, [&] {
        if (held.isEmpty() && controller.importUnknown() >= 3)
            holding.holdRequestsBefore(questionInserts);
    });
    QStringList unknownLines;
    // Collects every unknown-fate line of the report dialog when the teacher stays to the end.
    m_fixture->dialogs.setDialogHandler([&unknownLines](QDialog *dialog) {
        for (const QLabel *line : dialog->findChildren<QLabel *>(u"unknownLine"_s))
            unknownLines.append(line->text());
        return int(QDialog::Accepted);
    });
    m_fixture->files.queueAnswer(path);
    QCoro::Task<> importing = page->importQuestionsFromExcel();
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);

    // Three of six rows processed, none known saved, three of unknown fate.
    const QString running =
        u"الصفوف المعالجة: 3 من 6، والأسئلة المحفوظة منها: 0، والصفوف التي لم يُعرف أحُفظت أم لا: 3"_s;
    QCOMPARE(labelText(page, u"statusText"_s), running);
    // For a person to look at: the banner with rows of unknown fate, wide and narrow.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        !folder.isEmpty() && !leave && policy == DuplicateQuestionPolicy::skip) {
        window.show();
        for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
            window.resize(size);
            QTRY_COMPARE(window.size(), size);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            window.grab().save(folder + u"/questions-import-unknown-"_s + QString::number(size.width()) + u".png"_s);
        }
    }
    m_fixture->dialogs.queueConfirmAnswer(leave);
    QCoro::Task<bool> leaving = navigator->maybePop();
    // When leaving, the controller must be stopping before the held insert is released.
    if (leave)
        QTRY_VERIFY(controller.isStoppingImport());
    holding.release();
    QCOMPARE(awaitTask(std::move(leaving)), leave);
    awaitTask(std::move(importing));
    QCOMPARE(m_fixture->dialogs.questions().size(), 1);
    const QString asked = m_fixture->dialogs.questions().first().message;
    // The confirmation message begins with the running line at the time of asking.
    QVERIFY2(asked.startsWith(running + u". "_s), qPrintable(asked));

    // Every row went in with the first insert, whose answer never came.
    QCOMPARE(m_fixture->ownQuestions().size(), 6);
    const QString unknownFate = u"لم يصل رد الخادم وتعذر التحقق من الحفظ. "_s;
    if (leave) {
        QTRY_VERIFY(page.isNull());
        // Leaving reports zero known saved of six and six perhaps saved, then the advice for the
        // policy.
        QCOMPARE(AppMessageBar::of(&window)->text(),
                 u"تم إيقاف الاستيراد بعد حفظ 0 سؤال من 6، وربما حُفظ أيضًا 6 أسئلة: "_s + unknownFate + advice);
    } else {
        // Staying to the end gives one unknown line per row, each ending with the same advice.
        QCOMPARE(unknownLines.size(), 6);
        for (const QString &line : std::as_const(unknownLines))
            QVERIFY2(line.endsWith(u"ربما حُفظ هذا السؤال: "_s + unknownFate + advice), qPrintable(line));
    }

    // The file again, on a sound link and under the same policy: nothing is stored twice.
    refusing.heal();
    const QPointer<QuestionsPage> again = new QuestionsPage(m_fixture->services());
    detach(navigator, navigator->push(again));
    QTRY_VERIFY_WITH_TIMEOUT(!again->controller().isLoading(), 20000);
    QStringList report;
    int duplicatesAsked = 0;
    m_fixture->dialogs.setDialogHandler([&](QDialog *dialog) {
        if (qobject_cast<QuestionImportReportDialog *>(dialog))
            report = reportLines(dialog);
        else
            ++duplicatesAsked;
        return int(QDialog::Accepted);
    });
    m_fixture->files.queueAnswer(path);
    awaitTask(again->importQuestionsFromExcel());
    QCOMPARE(report, reimported);
    // Only ask opens a duplicate dialog, once for each of the six stored rows; the count stays six
    // under every policy.
    QCOMPARE(duplicatesAsked, policy == DuplicateQuestionPolicy::ask ? 6 : 0);
    QCOMPARE(m_fixture->ownQuestions().size(), 6);
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(QuestionsPageWorkbookTest)
#include "questions_page_workbook_test.moc"
