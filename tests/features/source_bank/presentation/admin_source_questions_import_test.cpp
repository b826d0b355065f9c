/*
 * Runs the whole import of a source-question workbook through a real controller against a running
 * backend and database, with the page around it replaced by a scripted Page. Each test writes a
 * workbook from built questions and runs the import to its end. Page answers every prompt the
 * controller raises by clicking the button with a scripted text in the dialog the page would show.
 * The test then checks the dialogs opened, the reports and messages emitted, the busy changes and
 * the rows stored under a source made for that test. Sources live in a shared table and are
 * deleted after every test; a few tests open single dialogs alone to check keys and layout.
 */
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/source_question_import_dialogs.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_text_label.h"
#include "support/fake_dialog_presenter.h"
#include "support/fake_file_picker.h"
#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Report titles the controller emits: the first when nothing went in, the second for an import
// that sent rows.
const QString notImported = u"لم يتم الاستيراد"_s;
const QString resultTitle = u"نتيجة الاستيراد"_s;

// One sheet row by its kind: c clean, w a warning (an answer without a letter), b blocking (the same option twice),
// e a row the reader cannot take (the answer is none of the options).
AdminSourceQuestion sheetQuestion(QChar kind, int index)
{
    AdminSourceQuestion question;
    question.category = u"جغرافيا"_s;
    question.difficulty = u"easy"_s;
    // The index goes into each text so that rows of one kind differ from each other and are not
    // taken as duplicates.
    const QString n = QString::number(index);
    // Any character other than w, b or e, c included, gives the clean row.
    switch (kind.unicode()) {
    case u'w':
        question.type = QuestionType::fillBlank;
        question.text = u"في أي عام وقعت الحادثة رقم "_s + n + u"؟"_s;
        question.correct = u"1945"_s;
        break;
    case u'b':
        question.text = u"ما عاصمة مصر في السؤال "_s + n + u"؟"_s;
        question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"القاهرة"_s, false}};
        question.correct = u"القاهرة"_s;
        break;
    case u'e':
        question.text = u"سؤال لا يقرأ رقم "_s + n;
        question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
        // The answer is neither option, so the reader rejects the row; the tests expect its line
        // saying the correct option could not be determined.
        question.correct = u"بغداد"_s;
        break;
    default:
        question.text = u"ما عاصمة الدولة رقم "_s + n + u"؟"_s;
        question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
        question.correct = u"القاهرة"_s;
        break;
    }
    return question;
}

// Builds the source the controller is constructed for; only the code and an Arabic name are set.
AdminQuestionSource sourceOf(const QString &code)
{
    AdminQuestionSource source;
    source.code = code;
    source.nameAr = u"مصدر استيراد"_s;
    return source;
}

// The page's side of the import around a real controller: each prompt answered through the dialog the page shows
// for it (by its buttons' texts), the editor by a script, and every report, message and busy change recorded.
struct Page {
    using Edit = std::function<std::optional<AdminSourceQuestion>(AdminSourceQuestion)>;

    // The controller is held by a unique_ptr so that leave() can destroy it mid-import while the
    // Page lives on to be checked.
    explicit Page(BackendClient &client, QString code)
        : repository(client)
        , sourceCode(std::move(code))
        , controller(std::make_unique<AdminSourceQuestionsController>(sourceOf(sourceCode), client))
    {
        // The title is recorded before anything else, so titles counts every dialog shown,
        // including the one the page leaves at; that dialog, numbered goneAtDialog from 1,
        // triggers leave and is rejected.
        dialogs.setDialogHandler([this](QDialog *dialog) {
            titles.append(dialog->windowTitle());
            if (titles.size() == goneAtDialog) {
                leave();
                return int(QDialog::Rejected);
            }
            // Once the script runs out, every further dialog is rejected as if closed.
            if (answers.isEmpty())
                return int(QDialog::Rejected);
            const QString answer = answers.takeFirst();
            if (answer.isEmpty())
                return int(QDialog::Rejected); // closed without a choice
            // Clicking the matching button lets the dialog finish with its own result code, which
            // is returned as the presenter's result. A text no button carries is recorded so tests
            // can assert that every scripted answer was found.
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                if (button->text() == answer) {
                    button->click();
                    return dialog->result();
                }
            }
            missingAnswers.append(answer);
            return int(QDialog::Rejected);
        });
        AdminSourceQuestionsController *watched = controller.get();
        // Each prompt is answered in a detached coroutine tied to context, so the slot returns
        // while the dialog is still open; the reply reaches the controller later through
        // answerImportPrompt.
        QObject::connect(watched, &AdminSourceQuestionsController::importPrompted, &context,
                         [this](const SourceImportPrompt &prompt) { detach(&context, answer(prompt)); });
        QObject::connect(watched, &AdminSourceQuestionsController::importReported, &context,
                         [this](const QString &title, const QStringList &lines) { results.append({title, lines}); });
        QObject::connect(watched, &AdminSourceQuestionsController::message, &context,
                         [this](const QString &text) { messages.append(text); });
        // changed fires for more than busy flips, so only transitions are recorded, and one import
        // shows as {true, false}. The null check covers a controller already reset by leave.
        QObject::connect(watched, &AdminSourceQuestionsController::changed, &context, [this] {
            if (controller && controller->isBusy() != busy) {
                busy = controller->isBusy();
                busyChanges.append(busy);
            }
        });
    }

    // The page closes: its controller goes once the signal being answered has returned.
    void leave()
    {
        // gone takes effect at once so answer() sends no more replies. The reset waits for the
        // event loop because leave can run inside a dialog handler or an editor called from the
        // controller's own signal.
        gone = true;
        QTimer::singleShot(0, &context, [this] { controller.reset(); });
    }

    // The prompt is taken by value because the coroutine runs on after the signal's argument is
    // gone.
    QCoro::Task<> answer(SourceImportPrompt prompt)
    {
        if (gone)
            co_return;
        // Edit prompts open no dialog: the next scripted Edit runs on the prompt's question, and
        // an empty Edit or an exhausted list answers nullopt, as an editor closed without a
        // question.
        if (prompt.kind == SourceImportPrompt::Kind::editRow) {
            edited.append(prompt.question);
            const Edit edit = edits.isEmpty() ? Edit() : edits.takeFirst();
            std::optional<AdminSourceQuestion> result = edit ? edit(prompt.question) : std::nullopt;
            // The edit itself may have called leave, so both checks come after it.
            if (!gone && controller)
                controller->answerImportPrompt(SourceImportAnswer{SourceImportAnswer::Choice::edit, result});
            co_return;
        }
        SourceQuestionImportDialog *dialog = createImportPromptDialog(prompt, &parent);
        // The QPointer notices if the dialog is destroyed during the await, and deleteLater is
        // called only on a dialog that still exists.
        const QPointer<QDialog> guard(dialog);
        const int result = co_await dialogs.open(dialog);
        if (guard)
            guard->deleteLater();
        // No reply once the page has left, since the controller is gone or about to go.
        if (!gone && controller)
            controller->answerImportPrompt(importAnswerOf(prompt, result));
    }

    // Writes one sheet question per character, numbered from 1; character i is reported as sheet
    // row i + 2, as the expected titles and reader lines show.
    QString workbook(const QString &kinds)
    {
        QList<AdminSourceQuestion> questions;
        for (qsizetype i = 0; i < kinds.size(); ++i)
            questions.append(sheetQuestion(kinds.at(i), int(i) + 1));
        return workbookOf(questions);
    }

    QString workbookOf(const QList<AdminSourceQuestion> &questions)
    {
        // Each workbook gets a fresh numbered file in the temporary folder, so one test can write
        // several without overwriting one still to be read.
        const QString path = folder.filePath(u"import_%1.xlsx"_s.arg(++workbooksMade));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the workbook");
        // QFile closes the file on return, so the bytes are on disk before the import opens the
        // path.
        file.write(AdminSourceQuestionsExcelService::exportBytes(questions));
        return path;
    }

    // Seeds the controller's loaded list directly; the duplicate checks compare workbook rows
    // against it.
    void setLoaded(const QList<AdminSourceQuestion> &questions) { controller->replaceQuestions(questions); }

    void import(const QString &path)
    {
        AdminSourceQuestionsController *running = controller.get();
        awaitTask(running->importWorkbook(path));
        // A controller that goes is gone before the checks; its import has ended all the same.
        if (gone)
            QTRY_VERIFY(!controller);
    }

    // Receiver for every connection and for the deferred reset; declared first, it is destroyed
    // after the controller.
    QObject context;
    // Parent of the prompt dialogs; Page never shows it.
    QWidget parent;
    FakeDialogPresenter dialogs;
    AdminSourceQuestionsRepository repository;
    QString sourceCode;
    // Null once leave's deferred reset has run.
    std::unique_ptr<AdminSourceQuestionsController> controller;
    QTemporaryDir folder;
    // Counter behind the numbered workbook file names.
    int workbooksMade = 0;

    // Set by leave; answer() stops replying once it is true.
    bool gone = false;
    // Last busy state seen, so only changes are appended to busyChanges.
    bool busy = false;
    int goneAtDialog = 0; // the page closes while this dialog (from 1) is open
    QStringList answers; // button texts, in order; an empty one closes the dialog
    QList<Edit> edits; // nothing closes the editor without a question

    // Titles of every dialog opened, in order.
    QStringList titles;
    // Scripted answers that matched no button.
    QStringList missingAnswers;
    // Each question handed to the editor, as it was before that edit.
    QList<AdminSourceQuestion> edited;
    QList<bool> busyChanges;
    // Each importReported title with its lines, in order.
    QList<std::pair<QString, QStringList>> results;
    QStringList messages;
};

// The three opening lines of a finished import's report, followed by any extra lines. For example,
// summary(9, 0, 0, notes) is nine added, none replaced or skipped, then the notes in the
// controller's order, since tests compare the whole list.
QStringList summary(int imported, int replaced, int skipped, const QStringList &more = {})
{
    return QStringList{u"تمت الإضافة: "_s + QString::number(imported),
                       u"تم التحديث/الاستبدال: "_s + QString::number(replaced),
                       u"تم تجاهل المكرر: "_s + QString::number(skipped)}
    + more;
}

} // namespace

// The import of a source-question workbook through the page's seams, against the real backend: what is asked, what
// is sent and what the administrator is told.
class SourceQuestionImportFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void importsACleanWorkbookWithoutAsking();
    void endsWhenNoFileIsChosen();
    void listsRowsThatCannotBeRead_data();
    void listsRowsThatCannotBeRead();
    void reviewsRowsWithNotes_data();
    void reviewsRowsWithNotes();
    void editsUntilTheRowIsCleanOrDecided();
    void asksBeforeDroppingDecisions_data();
    void asksBeforeDroppingDecisions();
    void aDecisionClosedAsksBeforeTheImportEndsOnEveryQuestion_data();
    void aDecisionClosedAsksBeforeTheImportEndsOnEveryQuestion();
    void theDecisionTakesEnterAsItsFilledActionAndEscapeAsCancel_data();
    void theDecisionTakesEnterAsItsFilledActionAndEscapeAsCancel();
    void theReportClosesWithEnterAndAQuestionWaitsForItsAnswer_data();
    void theReportClosesWithEnterAndAQuestionWaitsForItsAnswer();
    void showsTheOptionsBesideTheirNotes();
    void wordsTheDuplicatePrompt_data();
    void wordsTheDuplicatePrompt();
    void appliesTheDuplicatePolicy_data();
    void appliesTheDuplicatePolicy();
    void reportsFailedCalls_data();
    void reportsFailedCalls();
    void refusesAnOversizedImportBeforeTheReview();
    void reportsAFileThatCannotBeRead();
    void endsQuietlyWhenThePageGoes_data();
    void endsQuietlyWhenThePageGoes();

private:
    QString newSource();
    int storedCount(const QString &code);
    QStringList storedTexts(const QString &code);

    // The running backend found from the environment; without it the run fails in initTestCase.
    std::unique_ptr<TestBackend> m_backend;
    // Direct database access, used to create and remove sources and to read what an import stored.
    std::unique_ptr<TestDatabase> m_database;
    // Signed-in admin whose client each Page uses unless a test signs in through a proxy.
    std::unique_ptr<TestClient> m_admin;
    // Kept so reportsFailedCalls can sign the same admin in again through its proxy.
    TestUser m_adminUser;
    // Codes made by newSource during the current test, deleted in cleanup.
    QStringList m_sourceCodes;
};

void SourceQuestionImportFlowTest::aDecisionClosedAsksBeforeTheImportEndsOnEveryQuestion_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QStringList>("answers"); // after "بدء المراجعة"; an empty one closes the dialog (Escape)
    QTest::addColumn<QString>("asked"); // the text of the question before the import ends
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("messages");

    const QString cancel = u"إلغاء الاستيراد"_s;
    const QString accept = u"قبول ونشر كما هو"_s;
    const QString nothingDecided = u"إلغاء الاستيراد الآن يُنهي المراجعة، ولن يُستورد أي سؤال من الملف."_s;
    const QString decisionsDropped = u"إلغاء الاستيراد الآن يُسقط قراراتك في المراجعة حتى الآن، ولن يُستورد أي سؤال من "
                                     u"الملف:"_s;
    const QStringList cancelled{u"تم إلغاء الاستيراد ولم يُستورد أي سؤال."_s};
    // With one row, the closed decision is the first and only one: nothing was decided, so the
    // confirmation carries the nothing-decided text and the plain cancel message.
    QTest::newRow("a one-row file, closed, then cancelled")
        << u"w"_s << QStringList{QString(), cancel} << nothingDecided << 0 << cancelled;
    QTest::newRow("the first of two, closed, then cancelled")
        << u"cwcw"_s << QStringList{QString(), cancel} << nothingDecided << 0 << cancelled;
    QTest::newRow("the first of two, its cancel button, then cancelled")
        << u"cwcw"_s << QStringList{cancel, cancel} << nothingDecided << 0 << cancelled;
    // Continuing the review brings the first question back, so two accepts follow, all four rows
    // go in, and there is one report and no message.
    QTest::newRow("the first, closed, then back to the review")
        << u"cwcw"_s << QStringList{QString(), u"متابعة المراجعة"_s, accept, accept} << nothingDecided << 4
        << QStringList();
    // Here one row was accepted before the second was closed, so the confirmation speaks of
    // dropping decisions and the message counts that one accept.
    QTest::newRow("the second, closed, then cancelled")
        << u"cwcw"_s << QStringList{accept, QString(), cancel} << decisionsDropped << 0
        << QStringList{u"تم إلغاء الاستيراد ولم يُستورد أي سؤال، وأُسقطت قراراتك في المراجعة (قبول 1)."_s};
}

// Escape on a question of the review (as its cancel button) ends the import only once the administrator confirms it,
// whether decisions were taken before it or not: the first question, and a one-row file's only one, ask as the
// second does.
void SourceQuestionImportFlowTest::aDecisionClosedAsksBeforeTheImportEndsOnEveryQuestion()
{
    QFETCH(QString, kinds);
    QFETCH(QStringList, answers);
    QFETCH(QString, asked);
    QFETCH(int, sent);
    QFETCH(QStringList, messages);

    Page page(m_admin->client(), newSource());
    // Every case starts the review first; the listed answers then follow.
    page.answers = QStringList{u"بدء المراجعة"_s} + answers;
    page.import(page.workbook(kinds));

    QCOMPARE(page.missingAnswers, QStringList());
    QVERIFY(page.answers.isEmpty());
    // The confirmation is looked up by title among all opened dialogs, since its place in the
    // sequence differs between cases.
    const auto question = std::find_if(page.dialogs.opened().cbegin(), page.dialogs.opened().cend(),
                                       [](const auto &dialog) { return dialog.title == u"إلغاء الاستيراد؟"; });
    QVERIFY(question != page.dialogs.opened().cend());
    QVERIFY2(question->texts.contains(asked), qPrintable(question->texts.join(u" | "_s)));
    QCOMPARE(storedCount(page.sourceCode), sent);
    QCOMPARE(page.messages, messages);
    // Only an import that stored rows reports; a cancelled one sends a message instead.
    QCOMPARE(page.results.size(), sent > 0 ? 1 : 0);
    // Busy is raised once and dropped once however the review ends.
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
}

void SourceQuestionImportFlowTest::theDecisionTakesEnterAsItsFilledActionAndEscapeAsCancel_data()
{
    using namespace SourceQuestionImportDialogResult;
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result"); // -1: the dialog stays open

    // Decision dialogs finish with decisionBase plus the action's value, so accepting yields that
    // offset code rather than QDialog::Accepted.
    const int accept = decisionBase + int(ImportReviewAction::accept);
    QTest::newRow("enter/accepts") << false << int(Qt::Key_Return) << accept;
    QTest::newRow("enter on the keypad/accepts") << false << int(Qt::Key_Enter) << accept;
    // A blocking note takes accept off the dialog, so Enter has nothing to trigger and the dialog
    // stays open.
    QTest::newRow("enter/nothing to accept") << true << int(Qt::Key_Return) << -1;
    QTest::newRow("escape/closes without a choice") << false << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void SourceQuestionImportFlowTest::theDecisionTakesEnterAsItsFilledActionAndEscapeAsCancel()
{
    QFETCH(bool, blocking);
    QFETCH(int, key);
    QFETCH(int, result);

    // A sized, visible parent lets the dialog be exposed and receive the key click.
    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    QuestionQualityReport report;
    // blocking takes one of the validator's blocking codes, otherwise short_text; the severity
    // given is warning either way.
    const QString code = blocking ? *QuestionQualityValidator::blockingCodes().cbegin() : u"short_text"_s;
    report.issues.append({code, QuestionQualitySeverity::warning, u"ملاحظة"_s});
    const QJsonObject row{{u"row_number"_s, 3}, {u"text"_s, u"عند أي درجة يغلي الماء (212°F)؟"_s},
                          {u"correct"_s, u"100°C"_s}};
    // The unique_ptr owns the dialog despite its parent and, declared after it, deletes it first
    // at scope end.
    std::unique_ptr<SourceQuestionImportDialog> dialog(createImportDecisionDialog(1, report, row, 1, &parent));
    // A number with its unit keeps its order among the Arabic words, as on the curated list's cards: kit labels, laid
    // out by the kit's rule.
    for (const QString &name : {u"questionText"_s, u"answerText"_s}) {
        const QLabel *label = dialog->findChild<QLabel *>(name);
        QVERIFY(qobject_cast<const AppTextLabel *>(label) && label->wordWrap());
        QVERIFY(isolatedLines(label->text()).contains(name == u"answerText"_s ? u"\u2066100°C\u2069"_s
                                                                               : u"\u2066212°F\u2069"_s));
    }
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // When an environment variable names a folder, a picture of the dialog is saved there per data
    // tag, with the tag's slashes replaced so it stays one file name.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        dialog->grab().save(folder + u"/import-decision-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u'/', u'-')
                            + u".png"_s);
    QTest::keyClick(dialog.get(), Qt::Key(key));
    // A negative expectation means no finished signal and the dialog still visible.
    if (result < 0) {
        QCOMPARE(finished.size(), 0);
        QVERIFY(dialog->isVisible());
        return;
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog->result(), result);
}

void SourceQuestionImportFlowTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // One admin is created and signed in for the whole run, and every test shares this client.
    m_adminUser = awaitTask(m_backend->createAdmin());
    m_admin = awaitTask(m_backend->signIn(m_adminUser));
}

void SourceQuestionImportFlowTest::cleanupTestCase()
{
    // The admin client is dropped while the backend it talks to still exists.
    m_admin.reset();
}

// The sources table is shared by every test of the run: every other list of sources would show these. Their
// questions go with them.
void SourceQuestionImportFlowTest::cleanup()
{
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

QString SourceQuestionImportFlowTest::newSource()
{
    // A unique code per test keeps each test's source, and the questions counted by source_type,
    // apart from those of other tests and runs.
    const QString code = TestDatabase::uniqueName(u"sbi"_s);
    m_database->query(u"INSERT INTO public.question_sources (code, name_ar, source_type) "
                      u"VALUES ($1, 'مصدر استيراد', 'custom')"_s,
                      {code});
    // Recorded at once so cleanup removes the source even if the test fails later.
    m_sourceCodes.append(code);
    return code;
}

int SourceQuestionImportFlowTest::storedCount(const QString &code)
{
    // Counts the questions stored under the code; an absent value becomes an empty string and
    // reads as 0.
    return m_database->query(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code})
        .value(0)
        .value(0)
        .value_or(QString())
        .toInt();
}

QStringList SourceQuestionImportFlowTest::storedTexts(const QString &code)
{
    QStringList texts;
    // Ordered by text so comparisons do not depend on the order of insertion.
    for (const auto &row :
         m_database->query(u"SELECT text FROM public.questions WHERE source_type = $1 ORDER BY text"_s, {code}))
        texts.append(row.value(0).value_or(QString()));
    return texts;
}

void SourceQuestionImportFlowTest::importsACleanWorkbookWithoutAsking()
{
    Page page(m_admin->client(), newSource());
    page.import(page.workbook(u"ccc"_s));

    // Clean rows raise no dialog at all.
    QCOMPARE(page.titles, QStringList());
    QCOMPARE(page.results.size(), 1);
    QCOMPARE(page.results.first().first, resultTitle);
    QCOMPARE(page.results.first().second, summary(3, 0, 0));
    QCOMPARE(page.controller->questions().size(), 3); // read again after the import
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
    QCOMPARE(page.messages, QStringList());
    QCOMPARE(storedCount(page.sourceCode), 3);
}

void SourceQuestionImportFlowTest::endsWhenNoFileIsChosen()
{
    Page page(m_admin->client(), newSource());
    // An empty path ends the import before it goes busy or reports anything.
    page.import(QString());
    QCOMPARE(page.busyChanges, QList<bool>());
    QCOMPARE(page.results.size(), 0);
}

void SourceQuestionImportFlowTest::listsRowsThatCannotBeRead_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");

    // In eccccceccccce the unreadable rows are characters 0, 6 and 12, reported as sheet rows 2, 8
    // and 14, which leaves ten clean rows.
    const QStringList errors{u"الصف 2: تعذر تحديد الخيار الصحيح"_s, u"الصف 8: تعذر تحديد الخيار الصحيح"_s,
                             u"الصف 14: تعذر تحديد الخيار الصحيح"_s};
    const QString tenAndThree = u"eccccceccccce"_s;
    // Going on sends the ten; the report adds the unreadable count and each reader line after the
    // summary.
    QTest::newRow("three unreadable, go on with the rest")
        << tenAndThree << u"متابعة بالبقية"_s << 10 << resultTitle
        << summary(10, 0, 0, QStringList{u"صفوف تعذر تحليلها تقنيًا: 3"_s} + errors);
    QTest::newRow("three unreadable, cancel to mend the file")
        << tenAndThree << u"إلغاء وإصلاح الملف"_s << 0 << QString() << QStringList();
    QTest::newRow("three unreadable, dialog closed") << tenAndThree << QString() << 0 << QString() << QStringList();
    // With no readable row nothing is asked, and the reader's lines become the not-imported
    // report.
    QTest::newRow("nothing readable: the reader's lines, nothing asked")
        << u"ee"_s << QString() << 0 << notImported
        << QStringList{u"الصف 2: تعذر تحديد الخيار الصحيح"_s, u"الصف 3: تعذر تحديد الخيار الصحيح"_s};
}

void SourceQuestionImportFlowTest::listsRowsThatCannotBeRead()
{
    QFETCH(QString, kinds);
    QFETCH(QString, answer);
    QFETCH(int, sent);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);

    Page page(m_admin->client(), newSource());
    page.answers = {answer};
    page.import(page.workbook(kinds));

    // Only a workbook with readable rows raises the parse-error dialog, which lists every row and
    // leaves the choice to the administrator.
    if (kinds.contains(u'c')) {
        QCOMPARE(page.titles, QStringList{u"صفوف تعذر تحليلها من Excel"_s});
        const QStringList shown = page.dialogs.opened().first().texts;
        QVERIFY(shown.contains(u"تعذر تحليل 3 صفوف تقنيًا، لذلك لا يمكن إرسالها إلى الخادم قبل إصلاح الملف. القرار "
                               u"لك: ألغِ الاستيراد لإصلاحها أو تابع بالصفوف التي تمت قراءتها."_s));
        QVERIFY(shown.contains(u"• الصف 14: تعذر تحديد الخيار الصحيح"_s));
    } else {
        QCOMPARE(page.titles, QStringList());
    }
    QCOMPARE(storedCount(page.sourceCode), sent);
    QCOMPARE(page.results.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty())
        QCOMPARE(page.results.first(), std::make_pair(title, lines));
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
}

void SourceQuestionImportFlowTest::reviewsRowsWithNotes_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");

    const QString start = u"بدء المراجعة"_s;
    // In ccccwcccbc the warning row is accepted and the blocking one excluded, so nine of ten go
    // in and both counts follow the summary.
    QTest::newRow("warning accepted, blocking excluded")
        << u"ccccwcccbc"_s << QStringList{start, u"قبول ونشر كما هو"_s, u"استبعاد السؤال"_s} << 9 << resultTitle
        << summary(9, 0, 0, {u"أسئلة استبعدتها أثناء المراجعة: 1"_s, u"أسئلة قبلتها كما هي رغم التنبيهات: 1"_s});
    QTest::newRow("review not started") << u"ccw"_s << QStringList{u"إلغاء الاستيراد"_s} << 0 << QString()
                                        << QStringList();
    QTest::newRow("start dialog closed") << u"ccw"_s << QStringList{QString()} << 0 << QString() << QStringList();
    // Cancel on the third decision asks first because two were taken; the second cancel confirms,
    // and nothing is stored.
    QTest::newRow("cancelled on the third after two decisions")
        << u"wcwcw"_s
        << QStringList{start, u"قبول ونشر كما هو"_s, u"استبعاد السؤال"_s, u"إلغاء الاستيراد"_s, u"إلغاء الاستيراد"_s}
        << 0 << QString() << QStringList();
    // Closing the third decision and choosing to continue brings it back; accepting it stores four
    // of five, two accepted and one excluded.
    QTest::newRow("closed after two decisions, back to the review")
        << u"wcwcw"_s
        << QStringList{start, u"قبول ونشر كما هو"_s, u"استبعاد السؤال"_s, QString(), u"متابعة المراجعة"_s,
                       u"قبول ونشر كما هو"_s}
        << 4 << resultTitle
        << summary(4, 0, 0, {u"أسئلة استبعدتها أثناء المراجعة: 1"_s, u"أسئلة قبلتها كما هي رغم التنبيهات: 2"_s});
    // With nothing decided, closing the only decision still asks, and the cancel confirms.
    QTest::newRow("decision closed without a choice, then cancelled")
        << u"cw"_s << QStringList{start, QString(), u"إلغاء الاستيراد"_s} << 0 << QString() << QStringList();
    // With every row excluded nothing is sent, and the report says no question was left.
    QTest::newRow("every row excluded, none clean")
        << u"wb"_s << QStringList{start, u"استبعاد السؤال"_s, u"استبعاد السؤال"_s} << 0 << notImported
        << QStringList{u"لم يتبق أي سؤال بعد قرارات المراجعة."_s};
}

void SourceQuestionImportFlowTest::reviewsRowsWithNotes()
{
    QFETCH(QString, kinds);
    QFETCH(QStringList, answers);
    QFETCH(int, sent);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);

    Page page(m_admin->client(), newSource());
    page.answers = answers;
    page.import(page.workbook(kinds));

    QCOMPARE(page.missingAnswers, QStringList());
    QCOMPARE(storedCount(page.sourceCode), sent);
    QCOMPARE(page.results.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty())
        QCOMPARE(page.results.first(), std::make_pair(title, lines));
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));

    // The start dialog's counts, then one decision per row with notes, numbered among them and by sheet row.
    const int withNotes = int(kinds.count(u'w') + kinds.count(u'b'));
    QCOMPARE(page.titles.first(), u"مراجعة الأسئلة قبل الاستيراد"_s);
    const QStringList counts = page.dialogs.opened().first().texts;
    QVERIFY(counts.contains(u"إجمالي الصفوف المقروءة: "_s + QString::number(kinds.size())));
    QVERIFY(counts.contains(u"أسئلة بلا ملاحظات: "_s + QString::number(kinds.size() - withNotes)));
    QVERIFY(counts.contains(u"أسئلة تحتاج قرارك: "_s + QString::number(withNotes)));
    QVERIFY(counts.contains(u"منها أخطاء بنيوية لا يمكن قبولها دون تعديل: "_s + QString::number(kinds.count(u'b'))));
    int position = 0;
    // The loop stops at titles.size(), so a case that ended early checks only the decisions it
    // showed; position counts rows with notes and i + 2 is the sheet row.
    for (qsizetype i = 0; i < kinds.size() && position + 1 < page.titles.size(); ++i) {
        if (kinds.at(i) == u'c')
            continue;
        ++position;
        QCOMPARE(page.titles.at(position), u"مراجعة سؤال %1 من %2 — الصف %3"_s.arg(position).arg(withNotes).arg(i + 2));
        const QStringList texts = page.dialogs.opened().at(position).texts;
        const bool blocking = kinds.at(i) == u'b';
        QCOMPARE(texts.contains(u"⛔ يوجد خيار مكرر في السؤال."_s), blocking);
        QCOMPARE(texts.contains(u"هذا السؤال يحتوي خطأً بنيويًا يمنع حفظه تقنيًا؛ يمكنك تعديله أو استبعاده، ولا يمكن "
                                u"قبوله كما هو."_s),
                 blocking);
    }
}

void SourceQuestionImportFlowTest::editsUntilTheRowIsCleanOrDecided()
{
    Page page(m_admin->client(), newSource());
    // The first decision's title stays the same while the edits bring row 2 back.
    const QString decide = u"مراجعة سؤال 1 من 2 — الصف 2"_s;
    const QString second = u"مراجعة سؤال 2 من 2 — الصف 3"_s;
    // Row 2 (a warning): the editor closed without a question, then an edit that still warns, accepted as it is.
    // Row 3 (blocking): no accept on offer; an edit that mends it goes in without another question.
    page.answers = {u"بدء المراجعة"_s, u"تعديل"_s, u"تعديل"_s, u"قبول ونشر كما هو"_s, u"تعديل"_s};
    // The first Edit is empty, so that editor returns no question and the same decision comes back
    // unchanged.
    page.edits = {Page::Edit(),
                  [](AdminSourceQuestion question) {
                      question.text = u"  في أي عام بدأت الرحلة؟  "_s;
                      return std::optional(question);
                  },
                  [](AdminSourceQuestion question) {
                      question.options[1].text = u"  الإسكندرية "_s;
                      return std::optional(question);
                  }};
    QList<bool> acceptOffered;
    // Records for each opened dialog whether an accept button exists: none on the start dialog,
    // offered for the warning row and withheld for the blocking one.
    page.dialogs.setOnOpen([&acceptOffered](QDialog *dialog) {
        bool offered = false;
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            offered = offered || button->text() == u"قبول ونشر كما هو";
        acceptOffered.append(offered);
    });
    page.import(page.workbook(u"wb"_s));

    QCOMPARE(page.missingAnswers, QStringList());
    // Row 2 is decided three times: before any edit, after the closed editor and after the edit
    // that still warns; the mended row 3 needs only its one decision.
    QCOMPARE(page.titles, (QStringList{u"مراجعة الأسئلة قبل الاستيراد"_s, decide, decide, decide, second}));
    QCOMPARE(acceptOffered, (QList<bool>{false, true, true, true, false}));
    // The decision after the edit shows the edited row, still with its note.
    QVERIFY(page.dialogs.opened().at(3).texts.contains(u"في أي عام بدأت الرحلة؟"_s));
    QVERIFY(page.dialogs.opened().at(3).texts.contains(
        u"⚠ الإجابة لا تنتج حرفًا واضحًا بعد تجاهل أداة التعريف؛ راجعها قبل استخدامها في لوحات الحروف."_s));

    // The editor was given the row as a question of this source, the second time as first edited.
    QCOMPARE(page.edited.size(), 3);
    QCOMPARE(page.edited.at(0).sourceType, page.sourceCode);
    QCOMPARE(page.edited.at(0).type, QuestionType::fillBlank);
    QCOMPARE(page.edited.at(0).correct, u"1945"_s);
    QCOMPARE(page.edited.at(1).text, page.edited.at(0).text);
    // The third edit receives row 3 as read, with both duplicated options and the first still
    // marked correct.
    QCOMPARE(page.edited.at(2).options.size(), 2);
    QCOMPARE(page.edited.at(2).options.first(), (QuestionOption{u"opt_1"_s, u"القاهرة"_s, true}));

    QCOMPARE(page.results.size(), 1);
    // Two rows were edited, one of them then accepted with its note.
    QCOMPARE(page.results.first().second,
             summary(2, 0, 0, {u"أسئلة عدلتها قبل الاستيراد: 2"_s, u"أسئلة قبلتها كما هي رغم التنبيهات: 1"_s}));
    // The padded edited text is stored trimmed.
    QCOMPARE(storedTexts(page.sourceCode), (QStringList{u"في أي عام بدأت الرحلة؟"_s, u"ما عاصمة مصر في السؤال 2؟"_s}));
    // The options are read back as JSON text, and the quoted option name shows the padded edit
    // went in trimmed.
    QCOMPARE(m_database
                 ->query(u"SELECT options::text FROM public.questions WHERE source_type = $1 AND type = "
                         u"'multiple_choice'"_s,
                         {page.sourceCode})
                 .value(0)
                 .value(0)
                 .value_or(QString())
                 .contains(u"\"الإسكندرية\""_s),
             true);
}

void SourceQuestionImportFlowTest::asksBeforeDroppingDecisions_data()
{
    QTest::addColumn<QString>("cancelBy");
    QTest::addColumn<QString>("confirmBy");
    QTest::addColumn<bool>("dropped");

    const QString cancel = u"إلغاء الاستيراد"_s;
    // An empty cancelBy closes the decision as Escape would; an empty confirmBy closes the
    // confirmation, which returns to the review.
    QTest::newRow("closed, then dropped") << QString() << cancel << true;
    QTest::newRow("cancel button, then dropped") << cancel << cancel << true;
    QTest::newRow("closed, then the question closed too: back to the review") << QString() << QString() << false;
    QTest::newRow("closed, then back to the review") << QString() << u"متابعة المراجعة"_s << false;
}

void SourceQuestionImportFlowTest::asksBeforeDroppingDecisions()
{
    QFETCH(QString, cancelBy);
    QFETCH(QString, confirmBy);
    QFETCH(bool, dropped);

    // Two decisions (one accepted, one edited row excluded after all), then the third row's review is cancelled.
    Page page(m_admin->client(), newSource());
    // Rows wwcw: row 2 is accepted, row 3 edited and then excluded, and row 5 is the one whose
    // review is cancelled.
    page.answers = {u"بدء المراجعة"_s, u"قبول ونشر كما هو"_s, u"تعديل"_s, u"استبعاد السؤال"_s, cancelBy, confirmBy};
    // Only the cases that return to the review need an answer for row 5's second decision.
    if (!dropped)
        page.answers.append(u"استبعاد السؤال"_s);
    // The edited row still warns, so its decision comes back and is then excluded.
    page.edits = {[](AdminSourceQuestion question) {
        question.text = u"في أي عام بدأت الرحلة؟"_s;
        return std::optional(question);
    }};
    page.import(page.workbook(u"wwcw"_s));

    QCOMPARE(page.missingAnswers, QStringList());
    QVERIFY(page.titles.contains(u"إلغاء الاستيراد؟"_s));
    // The confirmation lists one accept, one exclusion and one edit; the edited row counts both as
    // edited and as excluded.
    const auto asked = std::find_if(page.dialogs.opened().cbegin(), page.dialogs.opened().cend(),
                                    [](const auto &dialog) { return dialog.title == u"إلغاء الاستيراد؟"; });
    QVERIFY(asked != page.dialogs.opened().cend());
    QVERIFY(asked->texts.contains(u"• أسئلة قبلتها كما هي: 1"_s));
    QVERIFY(asked->texts.contains(u"• أسئلة استبعدتها: 1"_s));
    QVERIFY(asked->texts.contains(u"• تعديلات أجريتها: 1"_s));
    if (dropped) {
        QCOMPARE(storedCount(page.sourceCode), 0);
        QCOMPARE(page.results.size(), 0);
        QCOMPARE(page.messages, QStringList{u"تم إلغاء الاستيراد ولم يُستورد أي سؤال، وأُسقطت قراراتك في المراجعة "
                                            u"(قبول 1، استبعاد 1، تعديل 1)."_s});
    } else {
        // The same row was asked again and excluded: the clean row and the accepted one go in.
        QCOMPARE(page.titles.count(u"مراجعة سؤال 3 من 3 — الصف 5"_s), 2);
        QCOMPARE(storedCount(page.sourceCode), 2);
        QCOMPARE(page.messages, QStringList());
    }
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
}

void SourceQuestionImportFlowTest::theReportClosesWithEnterAndAQuestionWaitsForItsAnswer_data()
{
    QTest::addColumn<QString>("noText");
    QTest::addColumn<bool>("closed");
    // Without noText the dialog is a plain report; with one, a publish-as-is answer stands beside
    // it.
    QTest::newRow("the import's result") << QString() << true;
    QTest::newRow("the quality warnings' question") << u"العودة للتعديل"_s << false;
}

// The result of an import is read and closed with Enter, as its "حسنًا"; the question whether to publish a question
// as it is takes no answer from Enter.
void SourceQuestionImportFlowTest::theReportClosesWithEnterAndAQuestionWaitsForItsAnswer()
{
    QFETCH(QString, noText);
    QFETCH(bool, closed);
    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    SourceLinesDialog dialog(u"نتيجة الاستيراد"_s, {u"• تمت الإضافة: 2"_s}, 560, &parent, {},
                             noText.isEmpty() ? QString() : u"نشر كما هو"_s, noText);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Return closes the plain report as accepted. With two answers on offer it leaves the dialog
    // open, and the result stays QDialog::Rejected.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.isVisible(), !closed);
    QCOMPARE(dialog.result(), closed ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void SourceQuestionImportFlowTest::showsTheOptionsBesideTheirNotes()
{
    // A note about the options is checked against them in the dialog, and stays in view below a long text.
    AdminSourceQuestion question = sheetQuestion(u'b', 1);
    // A 3000-character text makes the scroll area necessary, so the test can check what stays
    // outside it.
    question.text = QString(3000, u'س');
    // The question goes through the real export and parse before preparation, the same path a
    // workbook row takes.
    const PreparedImportQuality prepared = SourceQuestionImport::prepareImportRows(
        AdminSourceQuestionsExcelService::parseBytes(AdminSourceQuestionsExcelService::exportBytes({question})).rows);
    QCOMPARE(prepared.issueCount(), 1);
    SourceImportPrompt prompt;
    prompt.kind = SourceImportPrompt::Kind::decision;
    prompt.position = 1;
    prompt.rowsWithNotes = 1;
    prompt.report = prepared.candidates.first().report;
    prompt.row = prepared.candidates.first().row;
    QWidget parent;
    parent.resize(900, 700);
    std::unique_ptr<SourceQuestionImportDialog> dialog(createImportPromptDialog(prompt, &parent));
    const auto *scroll = dialog->findChild<QScrollArea *>(u"dialogScroll"_s);
    QVERIFY(scroll);
    QStringList options;
    for (const QLabel *label : dialog->findChildren<QLabel *>(u"optionText"_s)) {
        options.append(label->text());
        // Options and answer sit outside the scroll area, in view beside the duplicate note
        // whatever the length of the text.
        QVERIFY(!scroll->isAncestorOf(label));
    }
    // Options are lettered, and the correct one carries a check mark after two spaces.
    QCOMPARE(options, (QStringList{u"الخيار أ: القاهرة  ✓"_s, u"الخيار ب: القاهرة"_s}));
    QVERIFY(!scroll->isAncestorOf(dialog->findChild<QLabel *>(u"answerText"_s)));

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QLabel *warning = nullptr;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text() == u"⛔ يوجد خيار مكرر في السؤال."_s)
            warning = label;
    }
    QVERIFY(warning);
    // Outside the scrolling part, inside the dialog, which fits the window it opens over.
    QVERIFY(!scroll->isAncestorOf(warning));
    QVERIFY(dialog->height() <= parent.height());
    QVERIFY(warning->isVisible());
    // The warning's rectangle, mapped into the dialog, must lie wholly inside it.
    QVERIFY(dialog->rect().contains(QRect(warning->mapTo(dialog.get(), QPoint()), warning->size())));
}

void SourceQuestionImportFlowTest::wordsTheDuplicatePrompt_data()
{
    QTest::addColumn<int>("ofLoaded");
    QTest::addColumn<int>("withinWorkbook");
    QTest::addColumn<QString>("text");

    // The nouns agree with each number: one and two without their digit, 3 to 10 in the plural, 11 on in the singular.
    QTest::newRow("one in the source")
        << 1 << 0
        << u"تم العثور على سؤال واحد موجود مسبقًا بنفس النص والمجال داخل هذا المصدر. كيف تريد التعامل معه؟"_s;
    QTest::newRow("all in the source")
        << 3 << 0
        << u"تم العثور على 3 أسئلة موجودة مسبقًا بنفس النص والمجال داخل هذا المصدر. كيف تريد التعامل معها؟"_s;
    QTest::newRow("eleven in the source")
        << 11 << 0
        << u"تم العثور على 11 سؤالًا موجودًا مسبقًا بنفس النص والمجال داخل هذا المصدر. كيف تريد التعامل معها؟"_s;
    QTest::newRow("all in the workbook")
        << 0 << 2
        << u"تم العثور على سؤالين يكرر كل منهما سؤالًا سابقًا بنفس النص والمجال داخل الملف نفسه. كيف تريد التعامل "
           u"معهما؟"_s;
    // With both kinds the total comes first and the split after: 1 + 4 gives 5.
    QTest::newRow("both") << 1 << 4
                          << u"تم العثور على 5 أسئلة مكررة بنفس النص والمجال (مع أسئلة هذا المصدر: 1، وداخل الملف "
                             u"نفسه: 4). كيف تريد التعامل معها؟"_s;
    // 60 + 40 gives 100, past ten, so the noun takes its singular form.
    QTest::newRow("a hundred") << 60 << 40
                               << u"تم العثور على 100 سؤال مكرر بنفس النص والمجال (مع أسئلة هذا المصدر: 60، وداخل "
                                  u"الملف نفسه: 40). كيف تريد التعامل معها؟"_s;
}

void SourceQuestionImportFlowTest::wordsTheDuplicatePrompt()
{
    QFETCH(int, ofLoaded);
    QFETCH(int, withinWorkbook);
    QFETCH(QString, text);

    const std::unique_ptr<SourceQuestionImportDialog> dialog(
        createDuplicatePolicyDialog(ImportDuplicateCount{ofLoaded, withinWorkbook}, nullptr));
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u" | "_s)));
}

void SourceQuestionImportFlowTest::appliesTheDuplicatePolicy_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<QStringList>("lines");

    // Skip keeps the stored answer and adds only the new twin. Replace overwrites the stored
    // answer and keeps the workbook's later copy. Cancelling or closing stores nothing and gives
    // no report.
    QTest::newRow("skip") << u"تجاهل المكرر"_s << 2 << u"القاهرة"_s << summary(1, 0, 2);
    QTest::newRow("replace") << u"استبدال المكرر"_s << 2 << u"دمشق"_s << summary(1, 2, 0);
    QTest::newRow("cancel") << u"إلغاء"_s << 1 << u"القاهرة"_s << QStringList();
    QTest::newRow("closed") << QString() << 1 << u"القاهرة"_s << QStringList();
}

void SourceQuestionImportFlowTest::appliesTheDuplicatePolicy()
{
    QFETCH(QString, answer);
    QFETCH(int, stored);
    QFETCH(QString, storedAnswer);
    QFETCH(QStringList, lines);

    Page page(m_admin->client(), newSource());
    AdminSourceQuestion existing = sheetQuestion(u'c', 1);
    existing.sourceType = page.sourceCode;
    // Saved through the repository under this source, keeping the returned id so the stored answer
    // can be read back.
    existing.id = awaitTask(page.repository.saveQuestion(existing));
    // Also put in the loaded list that the duplicate count compares against.
    page.setLoaded({existing});

    // The stored question again (other blanks and answer), and two new rows that repeat each other.
    AdminSourceQuestion again = sheetQuestion(u'c', 1);
    // Extra blanks and the other option marked correct, yet still the same text and category once
    // trimmed, so a duplicate of the stored question.
    again.text = u"  "_s + again.text + u" "_s;
    again.category = u" جغرافيا"_s;
    again.options = {{u"opt_1"_s, u"القاهرة"_s, false}, {u"opt_2"_s, u"دمشق"_s, true}};
    again.correct = u"دمشق"_s;
    // twin and twinAgain differ only by a trailing blank in the category.
    AdminSourceQuestion twin = sheetQuestion(u'c', 2);
    AdminSourceQuestion twinAgain = twin;
    twinAgain.category = u"جغرافيا "_s;
    page.answers = {answer};
    page.import(page.workbookOf({again, twin, twinAgain}));

    QCOMPARE(page.titles, QStringList{u"تم العثور على أسئلة مكررة"_s});
    // One repeats the source, one repeats a row of the workbook: the prompt says which is which.
    QVERIFY(page.dialogs.opened().first().texts.contains(
        u"تم العثور على سؤالين مكررين بنفس النص والمجال (مع أسئلة هذا المصدر: 1، وداخل الملف نفسه: 1). كيف تريد "
        u"التعامل معهما؟"_s));
    // The backend counts as the dialog does: a new row repeating an earlier one of the import is a duplicate too.
    QCOMPARE(storedCount(page.sourceCode), stored);
    // Reading correct by the saved id shows whether replace overwrote the stored question.
    QCOMPARE(m_database->query(u"SELECT correct FROM public.questions WHERE id = $1"_s, {existing.id})
                 .value(0)
                 .value(0)
                 .value_or(QString()),
             storedAnswer);
    QCOMPARE(page.results.size(), lines.isEmpty() ? 0 : 1);
    if (!lines.isEmpty())
        QCOMPARE(page.results.first().second, lines);
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
}

void SourceQuestionImportFlowTest::reportsFailedCalls_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("summaryShown");
    QTest::addColumn<QString>("message");

    // With only the reload refused, both rows are stored and the summary shows, then a note
    // follows.
    QTest::newRow("the reload fails: the summary, then the note")
        << u"GET /rest/v1/questions"_s << 2 << true << u"تمت العملية لكن تعذر تحديث قائمة الأسئلة."_s;
    // With the import call refused, nothing is stored and no summary appears; only the message's
    // prefix is compared, not the detail after it.
    QTest::newRow("the import call fails: its failure, nothing reloaded")
        << u"/rest/v1/rpc/admin_import_source_questions"_s << 0 << false << u"تعذر استيراد الملف: "_s;
}

void SourceQuestionImportFlowTest::reportsFailedCalls()
{
    QFETCH(QString, route);
    QFETCH(int, stored);
    QFETCH(bool, summaryShown);
    QFETCH(QString, message);

    // The proxy passes every route but the refused one, and the same admin signs in again through
    // it.
    RouteRefusingProxy proxy(m_backend->url(), {route});
    const std::unique_ptr<TestClient> admin = awaitTask(m_backend->signIn(m_adminUser, proxy.url()));
    // This Page uses the proxied client; the shared m_admin is untouched.
    Page page(admin->client(), newSource());
    page.import(page.workbook(u"cc"_s));

    QCOMPARE(storedCount(page.sourceCode), stored);
    QCOMPARE(page.controller->questions().size(), 0); // no list read after the import
    using Results = QList<std::pair<QString, QStringList>>;
    const Results expected = summaryShown ? Results{{resultTitle, summary(2, 0, 0)}} : Results();
    QCOMPARE(page.results, expected);
    QCOMPARE(page.messages.size(), 1);
    QVERIFY2(page.messages.first().startsWith(message), qPrintable(page.messages.first()));
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
}

void SourceQuestionImportFlowTest::refusesAnOversizedImportBeforeTheReview()
{
    // Rows with notes and long texts whose request would pass the backend's body cap: refused before any question.
    Page page(m_admin->client(), newSource());
    QList<AdminSourceQuestion> questions;
    // 420 rows of about 16000 characters each, with every other row warning, so the review would
    // have questions to ask.
    const QString filler(16000, u'ن');
    for (int i = 0; i < 420; ++i) {
        AdminSourceQuestion question = sheetQuestion(i % 2 ? u'w' : u'c', i);
        question.text = QString::number(i) + u" "_s + filler;
        questions.append(question);
    }
    const QString path = page.workbookOf(questions);
    // The file is parsed here as the import will parse it, to confirm the rows really exceed the
    // body cap; otherwise the refusal could come from something else.
    const AdminSourceExcelParseResult parsed = AdminSourceQuestionsExcelService::parseBytes([&path] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
    QCOMPARE(parsed.rows.size(), 420);
    QVERIFY(AdminSourceQuestionsRepository::importBodyBytes(page.sourceCode, parsed.rows, false)
            > AdminSourceQuestionsRepository::maxRpcBodyBytes);

    // A start answer is scripted but must go unused: the size refusal comes before any dialog.
    page.answers = {u"بدء المراجعة"_s};
    page.import(path);

    QCOMPARE(page.titles, QStringList());
    QCOMPARE(page.results,
             (QList<std::pair<QString, QStringList>>{
                 {notImported, {u"الملف أكبر من أن يُستورد دفعة واحدة؛ قسّمه إلى ملفات أصغر."_s}}}));
    QCOMPARE(storedCount(page.sourceCode), 0);
    QCOMPARE(page.busyChanges, (QList<bool>{true, false}));
}

void SourceQuestionImportFlowTest::reportsAFileThatCannotBeRead()
{
    Page page(m_admin->client(), newSource());
    // Two failures on one page: a path that does not exist, and a file that exists but is not the
    // zip archive an xlsx file is.
    const QString notAWorkbook = page.folder.filePath(u"broken.xlsx"_s);
    QFile file(notAWorkbook);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a zip archive");
    file.close();
    page.import(page.folder.filePath(u"missing.xlsx"_s));
    page.import(notAWorkbook);

    QCOMPARE(page.messages.size(), 2);
    QCOMPARE(page.messages.first(), u"تعذر استيراد الملف: ملف Excel غير موجود"_s);
    QVERIFY(page.messages.last().startsWith(u"تعذر استيراد الملف: "_s));
    // The second message keeps the prefix but carries no exception text.
    QVERIFY(!page.messages.last().contains(u"Exception"_s));
    QCOMPARE(page.results.size(), 0);
    // Each failed import still raises and drops busy.
    QCOMPARE(page.busyChanges, (QList<bool>{true, false, true, false}));
}

void SourceQuestionImportFlowTest::endsQuietlyWhenThePageGoes_data()
{
    QTest::addColumn<bool>("goneBeforeReading");
    QTest::addColumn<int>("goneAtDialog");
    QTest::addColumn<bool>("goneInEditor");

    // goneAtDialog counts this workbook's dialogs from 1: parse errors, review start, the
    // decision, then the duplicate question; the editor comes between the third and the fourth.
    QTest::newRow("before the file is read") << true << 0 << false;
    QTest::newRow("during the parse errors") << false << 1 << false;
    QTest::newRow("during the start of the review") << false << 2 << false;
    QTest::newRow("during a decision") << false << 3 << false;
    QTest::newRow("during the editor") << false << 0 << true;
    QTest::newRow("during the duplicate question") << false << 4 << false;
}

void SourceQuestionImportFlowTest::endsQuietlyWhenThePageGoes()
{
    QFETCH(bool, goneBeforeReading);
    QFETCH(int, goneAtDialog);
    QFETCH(bool, goneInEditor);

    // A workbook that asks every question: an unreadable row, a row with a note (edited into a copy of a loaded
    // question), so the import reaches the duplicate question. Whenever the page closes, nothing more happens.
    Page page(m_admin->client(), newSource());
    // The loaded copy gets a made-up id; it is never saved, only compared against.
    AdminSourceQuestion existing = sheetQuestion(u'c', 1);
    existing.id = u"loaded"_s;
    page.setLoaded({existing});
    // Leaving first means gone is already set, and the reset already queued, when the import
    // starts.
    if (goneBeforeReading)
        page.leave();
    page.goneAtDialog = goneAtDialog;
    page.answers = {u"متابعة بالبقية"_s, u"بدء المراجعة"_s, u"تعديل"_s, u"تجاهل المكرر"_s};
    // The edit turns the warning row into a copy of the loaded question; that copy is what raises
    // the duplicate question.
    page.edits = {[&page, goneInEditor, existing](AdminSourceQuestion question) {
        if (goneInEditor)
            page.leave();
        question.type = existing.type;
        question.text = existing.text;
        question.options = existing.options;
        question.correct = existing.correct;
        return std::optional(question);
    }};
    // ecw gives row 2 unreadable, row 3 clean and row 4 with a note.
    page.import(page.workbook(u"ecw"_s));

    QVERIFY(!page.controller);
    // No dialog after the one the page closed under (the editor opens from the third).
    QCOMPARE(page.titles.size(), goneBeforeReading ? 0 : goneInEditor ? 3 : goneAtDialog);
    // The editor is reached only when the page leaves in it or at the later duplicate question.
    QCOMPARE(page.edited.size(), goneInEditor || goneAtDialog == 4 ? 1 : 0);
    QCOMPARE(storedCount(page.sourceCode), 0);
    QCOMPARE(page.results.size(), 0);
    QCOMPARE(page.messages, QStringList());
    // Busy was raised, and no drop is recorded because the controller went first.
    QCOMPARE(page.busyChanges, QList<bool>{true});
}

// QTEST_MAIN builds a full application, since these tests show widgets.
QTEST_MAIN(SourceQuestionImportFlowTest)
#include "admin_source_questions_import_test.moc"
