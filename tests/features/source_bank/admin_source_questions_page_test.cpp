// The page of a managed source's curated questions, offscreen against the real backend with its dialogs scripted: the
// pager, the search and category filter, the toolbar's gating while a write is out, the editor with its quality review
// and a failed save, deletion, delete all and the quality audit. The filter and the audit's report lines are also
// checked on the controller alone, and the editor's form on the dialog alone.
#include "app/page_wiring.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/presentation/admin_source_question_dialog.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/admin_source_questions_page.h"
#include "features/source_bank/presentation/source_question_import_dialogs.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "support/holding_proxy.h"
#include "support/requests_in_flight.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "support/theme_pixels.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A write's task with its result left out, so that writes of every kind make one table.
template <typename T>
QCoro::Task<> untilDone(QCoro::Task<T> task)
{
    // Awaiting the typed task runs the write to its end. Its value is then dropped, so a delete, a
    // delete-all and a save can all be held as one QCoro::Task<> and chosen between at run time. T
    // must be constructible into a const local.
    [[maybe_unused]] const T result = co_await std::move(task);
}

// The overload for tasks that carry no value, since a void result cannot be stored in a local. For
// a QCoro::Task<> argument this non-template is an exact match and is picked over the template.
QCoro::Task<> untilDone(QCoro::Task<> task)
{
    co_await std::move(task);
}

// A full set of four option texts for the editor's four multiple-choice rows. Tests that pass
// correctIndex 0 make the first city the correct one.
const QStringList fourCities{u"طوكيو"_s, u"بكين"_s, u"سيول"_s, u"بانكوك"_s};

// One import row in the JSON shape sent by the repository's importQuestions: a published, easy
// fill-blank question with an empty question_id, an empty unit and no options. Tests number the
// rows from 2 upward (index + 2), one number per row in the batch.
QJsonObject blankRow(int rowNumber, const QString &text, const QString &category, const QString &correct = u"جواب"_s)
{
    return QJsonObject{{u"row_number"_s, rowNumber},        {u"question_id"_s, QString()}, {u"category"_s, category},
                       {u"difficulty"_s, u"easy"_s},        {u"unit"_s, QString()},        {u"text"_s, text},
                       {u"type"_s, u"fill_blank"_s},        {u"options"_s, QJsonArray()},  {u"correct"_s, correct},
                       {u"review_status"_s, u"published"_s}};
}

// A question held only in memory, handed to the controller through replaceQuestions or to a
// dialog, and never sent to the backend. Only id, category, text, fill-blank type and correct are
// set; every other field keeps AdminSourceQuestion's defaults.
AdminSourceQuestion listed(const QString &id, const QString &text, const QString &category, const QString &correct)
{
    AdminSourceQuestion question;
    question.id = id;
    question.category = category;
    question.text = text;
    question.type = QuestionType::fillBlank;
    question.correct = correct;
    return question;
}

// Keeps the list's order, so comparing its result checks both which questions are shown and where
// each one stands.
QStringList textsOf(const QList<AdminSourceQuestion> &questions)
{
    QStringList texts;
    for (const AdminSourceQuestion &question : questions)
        texts.append(question.text);
    return texts;
}

// The editor's form as an administrator fills it: the four option rows and the radio for multiple choice.
void fillChoice(AdminSourceQuestionDialog *dialog, const QString &category, const QString &text,
                const QStringList &options, int correctIndex)
{
    // The fields are found by object name. A renamed field gives nullptr and the test crashes
    // here, so these names are part of what the dialog must keep.
    dialog->findChild<QLineEdit *>(u"categoryField"_s)->setText(category);
    dialog->findChild<QPlainTextEdit *>(u"textField"_s)->setPlainText(text);
    auto *type = dialog->findChild<QComboBox *>(u"typeBox"_s);
    // The type is chosen by its item data rather than its position, so a reordered type box still
    // gets multiple choice.
    type->setCurrentIndex(type->findData(int(QuestionType::multipleChoice)));
    // Every option row is written. options.value(row) gives an empty string past the list's end,
    // so a two-item list clears rows 3 and 4.
    for (int row = 0; row < AdminSourceQuestionDialog::optionRows; ++row)
        dialog->findChild<QLineEdit *>(u"option"_s + QString::number(row + 1))->setText(options.value(row));
    // The radios are numbered from 1 while correctIndex counts from 0. For example, correctIndex 2
    // clicks "correctRadio3", the radio of the third row.
    dialog->findChild<QToolButton *>(u"correctRadio"_s + QString::number(correctIndex + 1))->click();
}

// Gives an empty string when no badge has that name, so a missing chip shows up as a mismatch in
// QCOMPARE instead of a crash.
QString badgeText(const QWidget *page, const QString &name)
{
    const auto *badge = page->findChild<AppBadge *>(name);
    return badge ? badge->text() : QString();
}

// Same as badgeText, but for a plain QLabel. A missing label reads as empty text.
QString labelText(const QWidget *widget, const QString &name)
{
    const auto *label = widget->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}


// For a person to look at: the widget at the walk's three window sizes, when ZELVORA_SCREEN_GRABS names a folder.
void grabAtThreeSizesIfAsked(QWidget &widget, const QString &name)
{
    // With the variable unset, the helper returns before resizing anything, so a normal run keeps
    // its window size and makes no files.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    // Each grab's file name carries only the width. The three sizes have different widths (1366,
    // 1100, 900), so no grab overwrites another.
    for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
        widget.resize(size);
        // Waits until the window really has the new size. If it never does, QTRY_COMPARE fails the
        // test and returns from this helper.
        QTRY_COMPARE(widget.size(), size);
        // Flushes the pending layout requests so the grab shows the layout computed for this size,
        // not the one for the size before it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        widget.grab().save(folder + u'/' + name + u'-' + QString::number(size.width()) + u".png"_s);
    }
}

// A dialog as it opens, at its own size.
void grabDialogIfAsked(QWidget &dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    // The dialog is shown and waited on until exposed, so it has a native window and a finished
    // layout before it is grabbed.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    dialog.grab().save(folder + u'/' + name + u".png"_s);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. initTestCase runs once first, and
// each *_data slot feeds rows to the test of the same name. The first group checks the controller
// and the editor dialog on their own; the later group opens the page against the backend.
class AdminSourceQuestionsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Prepares the backend, the database link, one administrator and the download folder, which
    // every later test of the class shares.
    void initTestCase();

    // The controller's filter, signals and audit lines, and the editor's form. These tests use the
    // controller or dialog directly with in-memory questions, with no page and no stored rows.
    void filtersBySearchAndTrimmedCategory_data();
    void filtersBySearchAndTrimmedCategory();
    void listChangedComesOnlyWhenTheCardsChange();
    void auditLinesCountAndCutTheFlaggedQuestions();
    void submitBuildsTheQuestionOrRefuses_data();
    void submitBuildsTheQuestionOrRefuses();
    void editorOpensWithTheStoredAnswer();
    void closingTheEditorWithEditsAsksFirst();

    // From here on, each test makes its own source in the database and opens the page on it
    // through open().
    void pagesFortyAtATimeAndClampsAfterADeletion();
    void anEmptySourceAndTheBusyFlagGateTheToolbar();
    void eachWriteHoldsTheBusyFlagUntilItsAnswer_data();
    void eachWriteHoldsTheBusyFlagUntilItsAnswer();
    void theCategoryFallsBackWhenItsLastQuestionGoes();
    void theQualityReviewDecidesWhatIsSaved_data();
    void theQualityReviewDecidesWhatIsSaved();
    void savedCopiesTakeTheirPlaceInTheList();
    void aFailedSaveReopensTheEditorWithWhatWasEntered();
    void aSaveIntoASourceDeletedMeanwhileSaysItIsGone();
    void cardsNameTheUnitOnceAndAStoppedSourceIsNotInTheGames();
    void aStoredDifficultyOutsideTheThreeIsRefusedAndKept();
    void cancelledConfirmationsSendNothing();
    void deleteAllEmptiesTheSource();
    void aPartialDeleteAllShowsItsLinesAndReloads();
    void theAuditLeavesChipsUntilTheListChanges();
    void workbooksReportWhereTheyWent();
    void theSourcesSectionOpensThisPageAndAFailedLoadShowsItsCard();
    void theToolbarImportsAWorkbookIntoTheList();
    void aPageClosedDuringTheImportCallReadsNothingMore();
    void thePageTakesAThemeChangedWhileItIsOpen();

private:
    // How the page reaches the backend: directly, through a proxy that refuses the routes it is told, or through one
    // that holds them.
    enum class Link { direct, refusing, holding };

    // Everything one opened page needs. open()'s dialog handler captures it by reference, so an
    // Opened must outlive its app. Members are destroyed in reverse order, so the app goes before
    // the proxies it talks through.
    struct Opened {
        std::unique_ptr<RouteRefusingProxy> proxy;
        std::unique_ptr<HoldingProxy> holding;
        std::unique_ptr<ScreenTestFixture> app;
        // A QPointer, so a page deleted during a test reads as null instead of dangling.
        QPointer<AdminSourceQuestionsPage> page;
        QStringList editorTitles;
        QList<QStringList> shownLines; // title, then the lines, of each lines dialog
        QList<bool> answers; // for the lines dialogs that ask; none left: no
        QList<std::function<void(AdminSourceQuestionDialog *)>> edits; // one per editor opening; none left: cancel
        QStringList importAnswers; // the button pressed in each of the import's own dialogs; none left: closed
        std::function<void()> onImportDialog;
    };
    // Writes a workbook of clean questions into the download folder and returns its path, ready to
    // queue as the file picker's answer.
    QString importWorkbook(const QStringList &texts);
    // Inserts a new source with a fresh code and returns that code. The same code is the
    // source_type of the source's questions, which storedCount counts by.
    QString newSource(const QString &name = u"مصدر الاختبار"_s);
    // Seeds questions through the backend as the signed-in administrator, before or while a page
    // is open.
    void addQuestions(const QString &code, const QList<QJsonObject> &rows);
    // Opens the page on a source in a fresh app, reached by the chosen link, with its dialogs
    // answered from opened's scripts.
    void open(Opened &opened, const QString &code, const QString &name = u"مصدر الاختبار"_s, Link link = Link::direct,
              bool enabled = true);
    // Counts the rows in public.questions that belong to the source, read straight from the
    // database rather than from the page.
    int storedCount(const QString &code);

    // Made once in initTestCase and shared by every test. Each test's own app and proxies point at
    // this backend's url.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // The administrator's own client, used by addQuestions to seed rows. It is separate from the
    // sign-in each opened app makes.
    std::unique_ptr<TestClient> m_adminClient;
    TestUser m_admin;
    // The folder for templates, exports and test workbooks. QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_downloads;
};

void AdminSourceQuestionsPageTest::initTestCase()
{
    // fromEnvironment gives null when no backend was started. Failing here ends initTestCase, and
    // Qt Test then runs none of the other tests.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // awaitTask blocks until the coroutine finishes. The administrator is created once and signed
    // in by every page the tests open.
    m_admin = awaitTask(m_backend->createAdmin());
    m_adminClient = awaitTask(m_backend->signIn(m_admin));
    // QTemporaryDir can fail to create its folder. Without it, template, export and workbook
    // writes would all fail later in less clear ways.
    QVERIFY(m_downloads.isValid());
}

QString AdminSourceQuestionsPageTest::newSource(const QString &name)
{
    // A unique code per call, so sources from earlier tests or runs never share questions with
    // this one.
    const QString code = TestDatabase::uniqueName(u"sbp"_s);
    // Inserted straight into the database as a custom source, bypassing the app, so the page sees
    // a source it did not create.
    m_database->query(u"INSERT INTO public.question_sources (code, name_ar, source_type) VALUES ($1, $2, 'custom')"_s,
                      {code, name});
    return code;
}

void AdminSourceQuestionsPageTest::addQuestions(const QString &code, const QList<QJsonObject> &rows)
{
    // Uses the same repository import call the app has, with the admin's client. awaitTask waits
    // for the backend's answer, so the rows are stored before the page loads or refreshes.
    AdminSourceQuestionsRepository repository(m_adminClient->client());
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    awaitTask(repository.importQuestions(code, array, false));
}

int AdminSourceQuestionsPageTest::storedCount(const QString &code)
{
    // Takes the first column of the first row. A null cell becomes an empty string through
    // value_or, and that gives 0 through toInt.
    return m_database->query(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code})
        .value(0)
        .value(0)
        .value_or(QString())
        .toInt();
}

void AdminSourceQuestionsPageTest::open(Opened &opened, const QString &code, const QString &name, Link link,
                                       bool enabled)
{
    // Left empty for Link::direct. For the two proxy links it becomes the proxy's own url, which
    // forwards to the backend.
    QUrl url;
    if (link == Link::refusing) {
        // The refusing proxy starts with no refused routes, so the first load goes through. Tests
        // call refuse() or answer() after open() returns.
        opened.proxy = std::make_unique<RouteRefusingProxy>(m_backend->url(), QStringList());
        url = opened.proxy->url();
    } else if (link == Link::holding) {
        // The holding proxy lets every request pass until a test names a route with
        // holdRequestsBefore. It also counts the requests it sees.
        opened.holding = std::make_unique<HoldingProxy>(m_backend->url());
        url = opened.holding->url();
    }
    opened.app = std::make_unique<ScreenTestFixture>(*m_backend, url);
    opened.app->signIn(m_admin);
    // Answers every modal dialog the page shows, in place of a person, and returns the dialog's
    // result code. Each script list is used up from its front, one entry per dialog, and an empty
    // list means cancel or no.
    opened.app->dialogs().setDialogHandler([&opened](QDialog *dialog) -> int {
        // An editor opening records its title. With no scripted edit left it is cancelled;
        // otherwise the edit fills the form and submit() runs the form's own checks.
        if (auto *editor = qobject_cast<AdminSourceQuestionDialog *>(dialog)) {
            opened.editorTitles.append(editor->windowTitle());
            if (opened.edits.isEmpty())
                return QDialog::Rejected;
            opened.edits.takeFirst()(editor);
            editor->submit();
            // Whatever submit() left is the result. A form that refuses its input stays Rejected,
            // which is how a scripted edit that clears the category ends the editor loop.
            return editor->result();
        }
        // onImportDialog runs before any button is pressed. The page-closing test deletes the page
        // from here, while the import's dialog is still open.
        if (qobject_cast<SourceQuestionImportDialog *>(dialog)) {
            if (opened.onImportDialog)
                opened.onImportDialog();
            const QString answer = opened.importAnswers.isEmpty() ? QString() : opened.importAnswers.takeFirst();
            // Presses the button whose text equals the next scripted answer. An empty answer, or
            // one that matches no button, closes the dialog as Rejected.
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                if (!answer.isEmpty() && button->text() == answer) {
                    button->click();
                    return dialog->result();
                }
            }
            return QDialog::Rejected;
        }
        // Each lines dialog is recorded as its title followed by its lines. A dialog that asks
        // uses up one scripted answer and is accepted only when that answer is true; one that only
        // reports is accepted without using one.
        if (auto *lines = qobject_cast<SourceLinesDialog *>(dialog)) {
            opened.shownLines.append(QStringList{lines->windowTitle()} + lines->lines());
            if (lines->asksAQuestion() && (opened.answers.isEmpty() || !opened.answers.takeFirst()))
                return QDialog::Rejected;
            return QDialog::Accepted;
        }
        // Any other dialog type is declined.
        return QDialog::Rejected;
    });
    // The source is built in memory, and the page shows its name and enabled flag as given. The
    // stopped-source test opens the same stored source once with enabled false.
    AdminQuestionSource source;
    source.code = code;
    source.nameAr = name;
    source.enabled = enabled;
    // Keeps the app's backend and dialogs but puts in the app's scripted file picker, and a
    // download folder that always answers with the temporary folder.
    const SourceBankPagesServices wired = sourceBankPagesServices(opened.app->services());
    const QString folder = m_downloads.path();
    const SourceBankPagesServices services{wired.backend, wired.dialogs, opened.app->files(),
                                           [folder] { return std::optional<QString>(folder); }};
    // The page is created without a parent and handed to the app to show.
    opened.page = new AdminSourceQuestionsPage(services, source);
    opened.app->start(opened.page);
    // Waits up to 20 s for the first load. It then checks that no error was set, so each test
    // starts from a loaded list.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.page->controller().isLoading(), 20000);
    QVERIFY(!opened.page->controller().errorText());
}

// Every row filters the same four questions: one category stored with spaces around it, one answer
// in Latin capitals, and one category made only of spaces. The category "all" stands for no
// filter.
void AdminSourceQuestionsPageTest::filtersBySearchAndTrimmedCategory_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("all/nothing typed") << QString() << u"all"_s
                                       << QStringList{u"عاصمة اليابان"_s, u"عاصمة فرنسا"_s, u"كوكب أحمر"_s,
                                                      u"سؤال بلا مجال"_s};
    QTest::newRow("category/stored with spaces")
        << QString() << u"جغرافيا"_s << QStringList{u"عاصمة اليابان"_s, u"عاصمة فرنسا"_s};
    QTest::newRow("category/and search") << u"فرنسا"_s << u"جغرافيا"_s << QStringList{u"عاصمة فرنسا"_s};
    // The search is trimmed and matched without regard to case, and it also looks in the answer: "
    // PARIS " finds the question whose answer is "Paris".
    QTest::newRow("search/blanks and Latin capitals find the answer")
        << u"  PARIS "_s << u"all"_s << QStringList{u"عاصمة فرنسا"_s};
    QTest::newRow("search/the category's text") << u"علوم"_s << u"all"_s << QStringList{u"كوكب أحمر"_s};
    QTest::newRow("search/no match") << u"قمر"_s << u"all"_s << QStringList();
    // A category that no question has does not empty the list. It filters as "all".
    QTest::newRow("category/not among them reads as all")
        << QString() << u"تاريخ"_s
        << QStringList{u"عاصمة اليابان"_s, u"عاصمة فرنسا"_s, u"كوكب أحمر"_s, u"سؤال بلا مجال"_s};
}

void AdminSourceQuestionsPageTest::filtersBySearchAndTrimmedCategory()
{
    QFETCH(QString, search);
    QFETCH(QString, category);
    QFETCH(QStringList, texts);

    ScreenTestFixture app;
    // A default source and no page. replaceQuestions sets the list without any request, so the
    // controller's backend is never called here.
    AdminSourceQuestionsController controller(AdminQuestionSource{}, app.services().backend());
    controller.replaceQuestions({listed(u"1"_s, u"عاصمة اليابان"_s, u" جغرافيا "_s, u"طوكيو"_s),
                                 listed(u"2"_s, u"عاصمة فرنسا"_s, u"جغرافيا"_s, u"Paris"_s),
                                 listed(u"3"_s, u"كوكب أحمر"_s, u"علوم"_s, u"المريخ"_s),
                                 listed(u"4"_s, u"سؤال بلا مجال"_s, u"   "_s, u"جواب"_s)});
    // Categories are trimmed and merged: " جغرافيا " and "جغرافيا" make one entry, and the
    // all-blank category is left out. That gives 2 of the 4 questions' 3 different category
    // values.
    QCOMPARE(controller.categories(), (QStringList{u"جغرافيا"_s, u"علوم"_s}));
    QCOMPARE(controller.stats().categoryCount, 2);
    // Category first, then search. Both filters apply together to one list.
    controller.setSelectedCategory(category);
    controller.setSearchText(search);
    QCOMPARE(textsOf(controller.filteredQuestions()), texts);
}

void AdminSourceQuestionsPageTest::listChangedComesOnlyWhenTheCardsChange()
{
    ScreenTestFixture app;
    const QString folder = m_downloads.path();
    // createTemplate writes a file, so this controller is given the temporary folder as its
    // download folder.
    AdminSourceQuestionsController controller(AdminQuestionSource{}, app.services().backend(),
                                              [folder] { return std::optional<QString>(folder); });
    QStringList heard;
    connect(&controller, &AdminSourceQuestionsController::listChanged, &controller,
            [&heard] { heard.append(u"list"_s); });
    connect(&controller, &AdminSourceQuestionsController::changed, &controller, [&heard] { heard.append(u"state"_s); });

    controller.replaceQuestions({listed(u"1"_s, u"عاصمة اليابان"_s, u"جغرافيا"_s, u"طوكيو"_s),
                                 listed(u"2"_s, u"كوكب أحمر"_s, u"علوم"_s, u"المريخ"_s)});
    QCOMPARE(heard, (QStringList{u"list"_s, u"state"_s})); // the cards first, then what they enable
    heard.clear();
    awaitTask(controller.createTemplate()); // busy, then idle again
    QCOMPARE(heard, (QStringList{u"state"_s, u"state"_s}));
    heard.clear();
    // Each filter setter changes the shown cards, so each one emits the list signal and then the
    // state signal.
    controller.setSearchText(u"كوكب"_s);
    controller.setSelectedCategory(u"علوم"_s);
    QCOMPARE(heard, (QStringList{u"list"_s, u"state"_s, u"list"_s, u"state"_s}));
    heard.clear();
    controller.runAudit(); // the cards carry the audit's chips
    QCOMPARE(heard, (QStringList{u"list"_s, u"state"_s}));
}

// Each question lands in exactly one count: one with an error counts as an error even if it also
// has warnings. Worked through: a (error and warning), b and 23 others (warnings), and one clean
// question give 26 = 1 clean + 1 error + 24 warnings.
void AdminSourceQuestionsPageTest::auditLinesCountAndCutTheFlaggedQuestions()
{
    const QuestionQualityIssue error{u"few_options"_s, QuestionQualitySeverity::error, u"خيارات قليلة"_s};
    const QuestionQualityIssue warning{u"answer_too_long"_s, QuestionQualitySeverity::warning, u"إجابة طويلة"_s};
    QList<AdminSourceQuestion> questions;
    QList<QuestionQualityReport> reports;
    // Exactly 70 characters, kept whole in its line. seventyOne, one longer, is cut to 70 with an
    // ellipsis added.
    const QString seventy = QString(69, u'س') + u"ص"_s;
    const QString seventyOne = seventy + u"ع"_s;
    questions.append(listed(u"a"_s, seventy, u"عام"_s, u"ج"_s));
    reports.append(QuestionQualityReport{{error, warning}});
    questions.append(listed(u"b"_s, seventyOne, u"عام"_s, u"ج"_s));
    reports.append(QuestionQualityReport{{warning}});
    questions.append(listed(u"clean"_s, u"سؤال سليم"_s, u"عام"_s, u"ج"_s));
    reports.append(QuestionQualityReport());
    for (int index = 0; index < 23; ++index) {
        questions.append(listed(QString::number(index), u"ملاحظة "_s + QString::number(index), u"عام"_s, u"ج"_s));
        reports.append(QuestionQualityReport{{warning}});
    }

    const QStringList lines = AdminSourceQuestionsController::auditLines(questions, reports);
    QCOMPARE(lines.mid(0, 5),
             (QStringList{u"إجمالي الأسئلة: 26"_s, u"أسئلة سليمة آليًا: 1"_s, u"أسئلة بها أخطاء بنيوية: 1"_s,
                          u"أسئلة بها تنبيهات تحريرية: 24"_s, u"— أول الملاحظات —"_s}));
    // Twenty issue lines after the five header lines. Question a gives only its first issue, b
    // gives one line, and the cap leaves room for the 18 notes numbered 0 to 17.
    QCOMPARE(lines.size(), 5 + 20);
    QCOMPARE(lines.at(5), seventy + u" — خيارات قليلة"_s);
    QCOMPARE(lines.at(6), seventy + u"… — إجابة طويلة"_s);
    QCOMPARE(lines.last(), u"ملاحظة 17 — إجابة طويلة"_s);

    // With no flagged question there is no heading for the notes, only the four counts.
    const QStringList clean = AdminSourceQuestionsController::auditLines({questions.at(2)}, {reports.at(2)});
    QCOMPARE(clean,
             (QStringList{u"إجمالي الأسئلة: 1"_s, u"أسئلة سليمة آليًا: 1"_s, u"أسئلة بها أخطاء بنيوية: 0"_s,
                          u"أسئلة بها تنبيهات تحريرية: 0"_s}));
}

// Option rows are trimmed, empty or blank rows are dropped, and the kept ones are renumbered
// opt_1, opt_2 in form order. The radio refers to the form's row: the radio on row 3, with row 2
// empty, marks opt_2.
void AdminSourceQuestionsPageTest::submitBuildsTheQuestionOrRefuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("correctIndex");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("savedOptions");
    QTest::addColumn<QString>("correct");

    QTest::newRow("choice/rows 1 and 3, radio on 3")
        << QStringList{u" طوكيو "_s, QString(), u"بكين"_s, u"  "_s} << 2 << QString()
        << QStringList{u"opt_1:طوكيو:0"_s, u"opt_2:بكين:1"_s} << u"بكين"_s;
    QTest::newRow("choice/four rows, radio on 1")
        << fourCities << 0 << QString()
        << QStringList{u"opt_1:طوكيو:1"_s, u"opt_2:بكين:0"_s, u"opt_3:سيول:0"_s, u"opt_4:بانكوك:0"_s} << u"طوكيو"_s;
    // The radio on row 2, which is empty, is refused with a message, and nothing is built.
    QTest::newRow("refused/radio on an empty row")
        << QStringList{u"طوكيو"_s, QString(), u"بكين"_s, QString()} << 1
        << u"الخيار الصحيح المحدد فارغ؛ اختر خيارًا مكتوبًا"_s << QStringList() << QString();
    // A single filled row is refused, since at least two options are needed.
    QTest::newRow("refused/one option") << QStringList{u"طوكيو"_s, QString(), QString(), QString()} << 0
                                        << u"أدخل خيارين على الأقل"_s << QStringList() << QString();
}

void AdminSourceQuestionsPageTest::submitBuildsTheQuestionOrRefuses()
{
    QFETCH(QStringList, options);
    QFETCH(int, correctIndex);
    QFETCH(QString, refusal);
    QFETCH(QStringList, savedOptions);
    QFETCH(QString, correct);

    // A fixed clock, so the new question's createdAt and updatedAt can be compared exactly.
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 30));
    // An add dialog for the source code "src", with no question to edit.
    AdminSourceQuestionDialog dialog(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add,
                                     [now] { return now; });
    QStringList messages;
    connect(&dialog, &AdminSourceQuestionDialog::messageRequested, &dialog,
            [&messages](const QString &text) { messages.append(text); });
    // Spaces around the category and the text, to check that both are trimmed in the finished
    // question.
    fillChoice(&dialog, u" جغرافيا "_s, u" ما عاصمة اليابان؟ "_s, options, correctIndex);
    dialog.submit();

    // A refusal sends one message, leaves no finished question and keeps the result Rejected.
    if (!refusal.isEmpty()) {
        QCOMPARE(messages, QStringList{refusal});
        QVERIFY(!dialog.finishedQuestion());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        return;
    }
    QVERIFY(messages.isEmpty());
    const std::optional<AdminSourceQuestion> question = dialog.finishedQuestion();
    QVERIFY(question);
    QStringList saved;
    for (const QuestionOption &option : question->options)
        saved.append(option.id + u':' + option.text + u':' + QString::number(int(option.isCorrect)));
    QCOMPARE(saved, savedOptions);
    QCOMPARE(question->correct, correct);
    QCOMPARE(question->category, u"جغرافيا"_s);
    QCOMPARE(question->text, u"ما عاصمة اليابان؟"_s);
    QCOMPARE(question->sourceType, u"src"_s);
    // fillChoice never touches the difficulty, so medium is the form's starting value. New
    // questions are published and have no id until the backend gives one.
    QCOMPARE(question->difficulty, u"medium"_s);
    QCOMPARE(question->reviewStatus, u"published"_s);
    QVERIFY(question->id.isEmpty());
    // A new question is stamped by the clock it was given.
    QCOMPARE(question->createdAt, now);
    QCOMPARE(question->updatedAt, now);
}

// Escape, "إلغاء" or the window's close would drop what was typed: with edits the editor asks first, and staying keeps
// them; untouched, it closes at once.
void AdminSourceQuestionsPageTest::closingTheEditorWithEditsAsksFirst()
{
    // The discard question is a stub. It counts its calls and answers with discard, which starts
    // false, meaning stay in the editor.
    int asked = 0;
    bool discard = false;
    const auto ask = [&asked, &discard]() -> QCoro::Task<bool> {
        ++asked;
        co_return discard;
    };
    AdminSourceQuestionDialog untouched(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    untouched.setDiscardQuestion(ask);
    QSignalSpy untouchedClosed(&untouched, &QDialog::rejected);
    untouched.show();
    // Escape on a form with no edits closes it at once, without asking.
    QTest::keyClick(&untouched, Qt::Key_Escape);
    QCOMPARE(untouchedClosed.size(), 1);
    QCOMPARE(asked, 0);

    AdminSourceQuestionDialog edited(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    edited.setDiscardQuestion(ask);
    QSignalSpy editedClosed(&edited, &QDialog::rejected);
    edited.show();
    fillChoice(&edited, u"جغرافيا"_s, u"ما عاصمة اليابان؟"_s, {u"طوكيو"_s, u"كيوتو"_s}, 0);
    QVERIFY(edited.hasEdits());
    // With edits, Escape asks first. The answer false keeps the dialog open and emits no rejected
    // signal.
    QTest::keyClick(&edited, Qt::Key_Escape);
    QCOMPARE(asked, 1);
    QCOMPARE(editedClosed.size(), 0);
    QVERIFY(edited.isVisible());
    // The same question answered true lets reject() close the dialog.
    discard = true;
    edited.reject(); // as "إلغاء" does
    QCOMPARE(asked, 2);
    QCOMPARE(editedClosed.size(), 1);
}

void AdminSourceQuestionsPageTest::editorOpensWithTheStoredAnswer()
{
    AdminSourceQuestion trueFalse = listed(u"tf"_s, u"الأرض كروية"_s, u"علوم"_s, u"خطأ"_s);
    trueFalse.type = QuestionType::trueFalse;
    // The stored correct option is the second one, so the dialog's true/false answer reads false
    // and only the false choice is selected.
    trueFalse.options = {{u"true"_s, u"صح"_s, false}, {u"false"_s, u"خطأ"_s, true}};
    AdminSourceQuestionDialog trueFalseDialog(u"src"_s, trueFalse, AdminSourceQuestionDialog::Purpose::edit);
    QCOMPARE(trueFalseDialog.windowTitle(), u"تعديل سؤال المصدر"_s);
    QVERIFY(!trueFalseDialog.trueFalseAnswer());
    QVERIFY(trueFalseDialog.findChild<SourceTrueFalseChoice *>(u"falseChoice"_s)->isSelected());
    QVERIFY(!trueFalseDialog.findChild<SourceTrueFalseChoice *>(u"trueChoice"_s)->isSelected());

    AdminSourceQuestion blank = listed(u"fb"_s, u"أكمل: عاصمة مصر ..."_s, u"جغرافيا"_s, u"القاهرة"_s);
    blank.difficulty = u"legendary"_s; // stored outside the three: kept as it is
    AdminSourceQuestionDialog blankDialog(u"src"_s, blank, AdminSourceQuestionDialog::Purpose::edit);
    QCOMPARE(blankDialog.findChild<QLineEdit *>(u"correctField"_s)->text(), u"القاهرة"_s);
    // Four items: the three levels plus the stored value that is none of them, kept so that
    // opening and saving does not change it.
    QCOMPARE(blankDialog.findChild<QComboBox *>(u"difficultyBox"_s)->count(), 4);
    QCOMPARE(blankDialog.findChild<QComboBox *>(u"difficultyBox"_s)->currentText(), u"legendary"_s);
    blankDialog.submit();
    QCOMPARE(blankDialog.finishedQuestion()->difficulty, u"legendary"_s);
    QCOMPARE(blankDialog.finishedQuestion()->id, u"fb"_s);

    // Six stored options, the fifth correct: the first four show, no row is marked, and saving waits for a choice.
    AdminSourceQuestion six = listed(u"six"_s, u"ما عاصمة اليابان؟"_s, u"جغرافيا"_s, u"أوساكا"_s);
    six.type = QuestionType::multipleChoice;
    for (const QString &text : fourCities + QStringList{u"أوساكا"_s, u"هانوي"_s})
        six.options.append({u"o"_s + text, text, text == u"أوساكا"_s});
    AdminSourceQuestionDialog sixDialog(u"src"_s, six, AdminSourceQuestionDialog::Purpose::edit);
    QStringList messages;
    connect(&sixDialog, &AdminSourceQuestionDialog::messageRequested, &sixDialog,
            [&messages](const QString &text) { messages.append(text); });
    QCOMPARE(sixDialog.findChild<QLineEdit *>(u"correctField"_s)->text(), QString());
    QCOMPARE(sixDialog.findChild<QLineEdit *>(u"option4"_s)->text(), u"بانكوك"_s);
    // The correct option is the fifth, past the four rows shown, so no radio is marked and
    // submitting is refused with the empty-correct message.
    QCOMPARE(sixDialog.correctIndex(), 4);
    sixDialog.submit();
    QCOMPARE(messages, QStringList{u"الخيار الصحيح المحدد فارغ؛ اختر خيارًا مكتوبًا"_s});

    // The type changes and back: the options are still there.
    auto *type = sixDialog.findChild<QComboBox *>(u"typeBox"_s);
    type->setCurrentIndex(type->findData(int(QuestionType::fillBlank)));
    sixDialog.findChild<QLineEdit *>(u"correctField"_s)->setText(u"طوكيو"_s);
    type->setCurrentIndex(type->findData(int(QuestionType::multipleChoice)));
    QCOMPARE(sixDialog.findChild<QLineEdit *>(u"option1"_s)->text(), u"طوكيو"_s);
    // After row 1 is chosen, the save keeps only the four shown rows and takes row 1's text as the
    // answer.
    sixDialog.setCorrectIndex(0);
    sixDialog.submit();
    QCOMPARE(sixDialog.finishedQuestion()->options.size(), 4);
    QCOMPARE(sixDialog.finishedQuestion()->correct, u"طوكيو"_s);

    // The form's own checks stand under their fields.
    AdminSourceQuestionDialog empty(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    // The add title, unlike the edit title checked at the top of this test.
    QCOMPARE(empty.windowTitle(), u"إضافة سؤال للمصدر"_s);
    auto *emptyType = empty.findChild<QComboBox *>(u"typeBox"_s);
    emptyType->setCurrentIndex(emptyType->findData(int(QuestionType::fillBlank)));
    empty.submit();
    QVERIFY(!empty.finishedQuestion());
    // All three field messages come from one submit, so every failing field is reported at once.
    QCOMPARE(labelText(&empty, u"categoryError"_s), u"حدد مجال السؤال"_s);
    QCOMPARE(labelText(&empty, u"textError"_s), u"أدخل نص السؤال"_s);
    QCOMPARE(labelText(&empty, u"correctError"_s), u"أدخل الإجابة الصحيحة"_s);
}

void AdminSourceQuestionsPageTest::pagesFortyAtATimeAndClampsAfterADeletion()
{
    const QString code = newSource();
    QList<QJsonObject> rows;
    // 41 questions make one full page of 40 and a second page of 1.
    for (int index = 0; index < 41; ++index)
        rows.append(blankRow(index + 2, u"سؤال رقم "_s + QString::number(index), u"عام"_s));
    addQuestions(code, rows);
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    auto *topPager = page->findChild<QWidget *>(u"topPager"_s);
    auto *bottomPager = page->findChild<QWidget *>(u"bottomPager"_s);

    QCOMPARE(page->cards().size(), 40);
    QVERIFY(topPager->isVisible() && bottomPager->isVisible());
    // The range label counts from 1, so the second page reads 41–41 of 41.
    QCOMPARE(labelText(topPager, u"pagerRange"_s), u"عرض 1–40 من 41"_s);
    QCOMPARE(labelText(bottomPager, u"pagerPosition"_s), u"1 / 2"_s);
    QVERIFY(!topPager->findChild<QToolButton *>(u"previousPage"_s)->isEnabled());
    bottomPager->findChild<QToolButton *>(u"nextPage"_s)->click();
    QCOMPARE(page->cards().size(), 1);
    QCOMPARE(labelText(topPager, u"pagerRange"_s), u"عرض 41–41 من 41"_s);
    QCOMPARE(labelText(topPager, u"pagerPosition"_s), u"2 / 2"_s);
    QVERIFY(!topPager->findChild<QToolButton *>(u"nextPage"_s)->isEnabled());

    // The last card of page 2 goes: 40 remain on one page, which is shown.
    opened.app->dialogs().queueConfirmAnswer(true);
    // Deletes the only card on page 2. The controller's shown page clamps back to 0 because page 1
    // no longer exists, and a single page hides both pagers.
    awaitTask(page->confirmDelete(page->cards().first()->question()));
    QCOMPARE(page->messageBar()->text(), u"تم حذف السؤال"_s);
    QCOMPARE(storedCount(code), 40);
    QCOMPARE(page->controller().shownPage(), 0);
    QCOMPARE(page->cards().size(), 40);
    QVERIFY(!topPager->isVisible() && !bottomPager->isVisible());

    // Typing on a later page shows the first page of the new result.
    page->controller().replaceQuestions(page->controller().questions() + page->controller().questions().mid(0, 5));
    page->controller().setPage(1);
    QCOMPARE(page->controller().shownPage(), 1);
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"سؤال"_s);
    QCOMPARE(page->controller().shownPage(), 0);
    QCOMPARE(labelText(topPager, u"pagerPosition"_s), u"1 / 2"_s);
}

void AdminSourceQuestionsPageTest::anEmptySourceAndTheBusyFlagGateTheToolbar()
{
    const QString code = newSource();
    Opened opened;
    // Through the holding proxy, so a deletion can be held mid-request. Nothing is held at open.
    open(opened, code, u"مصدر الاختبار"_s, Link::holding);
    AdminSourceQuestionsPage *page = opened.page;
    const auto enabledOf = [page](const QString &name) {
        return page->findChild<QAbstractButton *>(name)->isEnabled();
    };

    QCOMPARE(badgeText(page, u"totalChip"_s), u"الإجمالي: 0"_s);
    QCOMPARE(badgeText(page, u"categoryCountChip"_s), u"المجالات: 0"_s);
    QVERIFY(!page->findChild<QWidget *>(u"auditChip"_s)->isVisible());
    QVERIFY(page->findChild<QWidget *>(u"emptyState"_s)->isVisible());
    QCOMPARE(labelText(page, u"emptyHint"_s), u"أضف سؤالًا يدويًا أو استورد ملف Excel."_s);
    QVERIFY(!page->findChild<QWidget *>(u"topPager"_s)->isVisible());
    // These actions need no questions, so they are enabled on an empty source.
    for (const QString &name : {u"addQuestion"_s, u"importExcel"_s, u"templateExcel"_s, u"refresh"_s})
        QVERIFY2(enabledOf(name), qPrintable(name));
    // These actions work on existing questions, so an empty source disables them.
    for (const QString &name : {u"exportExcel"_s, u"deleteAll"_s, u"qualityAudit"_s})
        QVERIFY2(!enabledOf(name), qPrintable(name));

    addQuestions(code,
                 {blankRow(2, u"ما عاصمة مصر؟"_s, u" تاريخ "_s, u"القاهرة"_s),
                  blankRow(3, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    // The refresh runs asynchronously, so the cards are waited for rather than read at once.
    page->findChild<QAbstractButton *>(u"refresh"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 2, 20000);
    for (const QString &name : {u"exportExcel"_s, u"deleteAll"_s, u"qualityAudit"_s})
        QVERIFY2(enabledOf(name), qPrintable(name));
    QCOMPARE(badgeText(page, u"categoryCountChip"_s), u"المجالات: 2"_s);
    auto *categories = page->findChild<QComboBox *>(u"categoryBox"_s);
    // The "all" entry plus the two categories, with " تاريخ " listed trimmed.
    QCOMPARE(categories->count(), 3);
    QCOMPARE(categories->itemText(0), u"كل المجالات"_s);

    // A deletion waiting on the backend holds the page's writes.
    opened.holding->holdRequestsBefore("POST /rest/v1/rpc/admin_delete_source_question");
    // The match is looked up before the delete starts, while the list still has both questions.
    const QList<AdminSourceQuestion> &questions = page->controller().questions();
    const auto capital = std::find_if(questions.cbegin(), questions.cend(), [](const AdminSourceQuestion &question) {
        return question.text == u"ما عاصمة مصر؟"_s;
    });
    QVERIFY(capital != questions.cend());
    // The task is created here and awaited only after the checks below. Those checks therefore see
    // the busy state that starting the delete puts on the toolbar and the cards.
    QCoro::Task<> deleting = page->controller().deleteQuestion(*capital);
    for (const QString &name : {u"addQuestion"_s, u"importExcel"_s, u"templateExcel"_s, u"exportExcel"_s,
                                u"deleteAll"_s, u"qualityAudit"_s, u"refresh"_s})
        QVERIFY2(!enabledOf(name), qPrintable(name));
    QVERIFY(!page->cards().first()->findChild<QAbstractButton *>(u"editQuestion"_s)->isEnabled());
    QVERIFY(!page->cards().first()->findChild<QAbstractButton *>(u"deleteQuestion"_s)->isEnabled());
    // Search and filter stay usable.
    QVERIFY(page->findChild<QLineEdit *>(u"searchField"_s)->isEnabled());
    QVERIFY(categories->isEnabled());
    // Filtering still works while busy, and the filtered card's edit button stays disabled.
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"نهر"_s);
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(!page->cards().first()->findChild<QAbstractButton *>(u"editQuestion"_s)->isEnabled());
    // Release lets the held request through to the backend. awaitTask then runs the delete to its
    // end.
    opened.holding->release();
    awaitTask(std::move(deleting));
    QVERIFY(!page->controller().isBusy());
    // One card remains because the search for the river question is still typed, and that question
    // was not the one deleted.
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(page->cards().first()->findChild<QAbstractButton *>(u"editQuestion"_s)->isEnabled());
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"غير موجود"_s);
    // A filter that hides everything gets a different hint than an empty source does.
    QCOMPARE(labelText(page, u"emptyHint"_s), u"غيّر البحث أو المرشحات الحالية."_s);
}

// Each write of the controller holds the busy flag from its start until its answer has come, whoever started it.
void AdminSourceQuestionsPageTest::eachWriteHoldsTheBusyFlagUntilItsAnswer_data()
{
    // Each row names the write to start, the route the proxy holds, and the texts, sorted, that
    // the list should show once the write has finished.
    QTest::addColumn<QString>("write");
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QStringList>("texts"); // the list once the write is done

    QTest::newRow("one question") << u"delete"_s << QByteArray("POST /rest/v1/rpc/admin_delete_source_question")
                                  << QStringList{u"ما أكبر محيط؟"_s};
    QTest::newRow("every question") << u"delete all"_s
                                    << QByteArray("POST /rest/v1/rpc/admin_delete_all_source_questions")
                                    << QStringList();
    QTest::newRow("a save") << u"save"_s << QByteArray("POST /rest/v1/rpc/admin_save_source_question")
                            << QStringList{u"ما أطول نهر في العالم؟"_s, u"ما أكبر محيط؟"_s};
}

void AdminSourceQuestionsPageTest::eachWriteHoldsTheBusyFlagUntilItsAnswer()
{
    QFETCH(QString, write);
    QFETCH(QByteArray, route);
    QFETCH(QStringList, texts);

    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s)});
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::holding);
    AdminSourceQuestionsController &controller = opened.page->controller();
    const auto river = std::find_if(
        controller.questions().cbegin(), controller.questions().cend(),
        [](const AdminSourceQuestion &question) { return question.text == u"ما أطول نهر؟"_s; });
    QVERIFY(river != controller.questions().cend());
    AdminSourceQuestion changed = *river;
    changed.text = u"ما أطول نهر في العالم؟"_s;
    // The spy tells when the request has really reached the proxy and is held there, not just that
    // the task has started.
    QSignalSpy held(opened.holding.get(), &HoldingProxy::requestHeld);
    opened.holding->holdRequestsBefore(route);

    // Every branch wraps its write in untilDone, so all three kinds of write give the same task
    // type.
    const auto start = [&]() -> QCoro::Task<> {
        if (write == u"delete"_s)
            return untilDone(controller.deleteQuestion(*river));
        if (write == u"delete all"_s)
            return untilDone(controller.deleteAll());
        return untilDone(controller.saveQuestion(changed, false));
    };
    QCoro::Task<> running = start();
    // Busy is checked only once the request is held, so the flag is seen while the write is
    // actually waiting on the backend.
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);
    QVERIFY(controller.isBusy());
    for (const QString &name : {u"addQuestion"_s, u"importExcel"_s, u"deleteAll"_s, u"refresh"_s})
        QVERIFY2(!opened.page->findChild<QAbstractButton *>(name)->isEnabled(), qPrintable(name));

    opened.holding->release();
    awaitTask(std::move(running));
    QVERIFY(!controller.isBusy());
    QVERIFY(opened.page->findChild<QAbstractButton *>(u"refresh"_s)->isEnabled());
    // Sorted, because this test checks which questions remain, not their order.
    QStringList shown = textsOf(controller.questions());
    shown.sort();
    QCOMPARE(shown, texts);
}

void AdminSourceQuestionsPageTest::theCategoryFallsBackWhenItsLastQuestionGoes()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما عاصمة مصر؟"_s, u" تاريخ "_s, u"القاهرة"_s),
                  blankRow(3, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(4, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    auto *categories = page->findChild<QComboBox *>(u"categoryBox"_s);
    const int history = categories->findText(u"تاريخ"_s);
    QVERIFY(history > 0);
    categories->setCurrentIndex(history);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the test
    // emits it to act as the administrator choosing the category.
    Q_EMIT categories->activated(history);
    QCOMPARE(page->cards().size(), 1); // the category stored with spaces is found under its entry

    opened.app->dialogs().queueConfirmAnswer(true);
    // Deleting the category's only question removes its entry. The selection falls back to "all"
    // (count 2: "all" plus the other category), and both remaining questions show again.
    awaitTask(page->confirmDelete(page->cards().first()->question()));
    QCOMPARE(page->controller().selectedCategory(), u"all"_s);
    QCOMPARE(categories->currentText(), u"كل المجالات"_s);
    QCOMPARE(categories->count(), 2);
    QCOMPARE(page->cards().size(), 2);
}

void AdminSourceQuestionsPageTest::theQualityReviewDecidesWhatIsSaved_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    // 1 publishes despite the warnings, 0 goes back to editing, and -1 means no publish question
    // is asked.
    QTest::addColumn<int>("publish"); // -1: not asked
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<bool>("saved");

    QTest::newRow("clean/saved without a question") << u"ما عاصمة اليابان؟"_s << fourCities << -1 << false << true;
    QTest::newRow("warnings/published as it is") << u"ما عاصمة اليابان طوكيو"_s << fourCities << 1 << false << true;
    QTest::newRow("warnings/back to editing") << u"ما عاصمة اليابان طوكيو"_s << fourCities << 0 << false << false;
    // These options give a blocking issue. It is reported without any question, and saving is
    // never offered.
    QTest::newRow("blocking/never saved")
        << u"ما ملك الغابة؟"_s << QStringList{u"أسد"_s, u"اسد"_s, u"نمر"_s, QString()} << -1 << true << false;
}

void AdminSourceQuestionsPageTest::theQualityReviewDecidesWhatIsSaved()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(int, publish);
    QFETCH(bool, blocking);
    QFETCH(bool, saved);

    const QString code = newSource();
    Opened opened;
    open(opened, code);
    // The publish answer is queued only for the rows where a question is expected. An unused
    // answer would be left over in the list.
    if (publish >= 0)
        opened.answers.append(publish == 1);
    QString reopenedWith;
    // The first opening fills the form with the row's text and options and marks the first option
    // correct.
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) { fillChoice(dialog, u"جغرافيا"_s, text, options, 0); });
    // A second opening, if any, only reads what the editor shows and is then cancelled.
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) {
        reopenedWith = dialog->findChild<QPlainTextEdit *>(u"textField"_s)->toPlainText();
        dialog->findChild<QLineEdit *>(u"categoryField"_s)->clear(); // refused by the form: the dialog stays open
    });

    // The add flow runs to its end within this await: the editor, the quality review and any
    // reopening.
    awaitTask(opened.page->openQuestionDialog(std::nullopt));

    // No yes/no confirmation goes through the dialog presenter. The review speaks only through
    // lines dialogs.
    QCOMPARE(opened.app->dialogs().questions().size(), 0);
    // One lines dialog when there are warnings to decide on or a blocking issue, and none for a
    // clean question.
    QCOMPARE(opened.shownLines.size(), publish >= 0 || blocking ? 1 : 0);
    if (publish >= 0) {
        QCOMPARE(opened.shownLines.first().first(), u"تنبيهات جودة السؤال"_s);
        QVERIFY(opened.shownLines.first().at(1).startsWith(u"• "_s));
    }
    if (blocking) {
        QCOMPARE(opened.shownLines.first().first(), u"يلزم تعديل السؤال قبل الحفظ"_s);
        QVERIFY(opened.shownLines.first().at(1).startsWith(u"⛔ "_s));
    }
    QCOMPARE(storedCount(code), saved ? 1 : 0);
    QCOMPARE(opened.page->controller().questions().size(), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(opened.editorTitles, QStringList{u"إضافة سؤال للمصدر"_s});
        QCOMPARE(opened.page->messageBar()->text(), u"تمت إضافة السؤال ونشره"_s);
    } else {
        // Refused before saving: the editor opens again with what was entered.
        QCOMPARE(opened.editorTitles, (QStringList{u"إضافة سؤال للمصدر"_s, u"إضافة سؤال للمصدر"_s}));
        QCOMPARE(reopenedWith, text);
    }
    QVERIFY(!opened.page->controller().isBusy());
}

void AdminSourceQuestionsPageTest::savedCopiesTakeTheirPlaceInTheList()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s),
                  blankRow(4, u"ما أعلى جبل؟"_s, u"جغرافيا"_s, u"إيفرست"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    const QStringList before = textsOf(page->controller().questions());
    // The middle of the three, to check that an edited question keeps its place in the list.
    const AdminSourceQuestion middle = page->controller().questions().at(1);

    QString shownAnswer;
    // Records the answer the editor opened with, then changes both the text and the answer.
    opened.edits.append([&shownAnswer](AdminSourceQuestionDialog *dialog) {
        shownAnswer = dialog->findChild<QLineEdit *>(u"correctField"_s)->text();
        dialog->findChild<QPlainTextEdit *>(u"textField"_s)->setPlainText(u"ما أعمق بحيرة في العالم؟"_s);
        dialog->findChild<QLineEdit *>(u"correctField"_s)->setText(u"بايكال"_s);
    });
    awaitTask(page->openQuestionDialog(middle));
    QCOMPARE(opened.editorTitles, QStringList{u"تعديل سؤال المصدر"_s});
    QCOMPARE(shownAnswer, middle.correct);
    QCOMPARE(page->messageBar()->text(), u"تم حفظ السؤال ونشره"_s);
    QStringList edited = before;
    edited[1] = u"ما أعمق بحيرة في العالم؟"_s;
    QCOMPARE(textsOf(page->controller().questions()), edited);
    // The same id, so the save updated the stored row rather than adding a copy.
    QCOMPARE(page->controller().questions().at(1).id, middle.id);
    QCOMPARE(storedCount(code), 3);

    opened.edits.append([](AdminSourceQuestionDialog *dialog) {
        fillChoice(dialog, u"جغرافيا"_s, u"ما عاصمة اليابان؟"_s, fourCities, 0);
    });
    // A new question goes to the front of the list and of the cards, with an id from the backend.
    awaitTask(page->openQuestionDialog(std::nullopt));
    QCOMPARE(page->controller().questions().size(), 4);
    QCOMPARE(page->controller().questions().first().text, u"ما عاصمة اليابان؟"_s);
    QVERIFY(!page->controller().questions().first().id.isEmpty());
    QCOMPARE(page->cards().first()->question().text, u"ما عاصمة اليابان؟"_s);
    QCOMPARE(storedCount(code), 4);
}

void AdminSourceQuestionsPageTest::aFailedSaveReopensTheEditorWithWhatWasEntered()
{
    const QString code = newSource();
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::refusing);
    // Refused after open(), so the page loads normally and only the save fails.
    opened.proxy->refuse(u"/rest/v1/rpc/admin_save_source_question"_s);
    QStringList reopened;
    QString shownWhileReopened;
    QString shownInTheEditor;
    // The first opening fills every field, including the unit, so the reopened form can be checked
    // field by field.
    opened.edits.append([](AdminSourceQuestionDialog *dialog) {
        fillChoice(dialog, u"جغرافيا"_s, u"ما عاصمة اليابان؟"_s, fourCities, 0);
        dialog->findChild<QLineEdit *>(u"unitField"_s)->setText(u"الوحدة الثانية"_s);
    });
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) {
        shownWhileReopened = opened.page->messageBar()->text();
        // The message bar lies under the modal editor: the reason shows in the editor too.
        shownInTheEditor = dialog->problemLabel()->isHidden() ? QString() : dialog->problemLabel()->text();
        grabDialogIfAsked(*dialog, u"source-editor-failed-save"_s);
        reopened = {dialog->findChild<QLineEdit *>(u"categoryField"_s)->text(),
                    dialog->findChild<QLineEdit *>(u"unitField"_s)->text(),
                    dialog->findChild<QPlainTextEdit *>(u"textField"_s)->toPlainText(),
                    dialog->findChild<QLineEdit *>(u"option4"_s)->text(), QString::number(dialog->correctIndex())};
        dialog->findChild<QLineEdit *>(u"categoryField"_s)->clear(); // cancelled below: the form refuses it
    });

    awaitTask(opened.page->openQuestionDialog(std::nullopt));
    // The failed save's message is already on the bar when the editor comes back.
    QVERIFY2(shownWhileReopened.startsWith(u"تعذر حفظ السؤال: "_s), qPrintable(shownWhileReopened));
    QCOMPARE(shownInTheEditor, shownWhileReopened);
    // Category, unit, text, the fourth option and the marked row all return as they were entered.
    QCOMPARE(reopened, (QStringList{u"جغرافيا"_s, u"الوحدة الثانية"_s, u"ما عاصمة اليابان؟"_s, u"بانكوك"_s, u"0"_s}));
    // Two openings: the failed save reopens the editor once, and that second opening ends because
    // the form refuses the cleared category.
    QCOMPARE(opened.editorTitles.size(), 2);
    QVERIFY(opened.page->controller().questions().isEmpty());
    QVERIFY(!opened.page->controller().isBusy());
    QCOMPARE(storedCount(code), 0);
}

void AdminSourceQuestionsPageTest::aSaveIntoASourceDeletedMeanwhileSaysItIsGone()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    // A copy of the stored question, taken before the source is deleted.
    const AdminSourceQuestion stored = page->controller().questions().first();

    // Another administrator deletes the source, and its questions with it, while this one edits.
    opened.edits.append([&](AdminSourceQuestionDialog *) {
        // The source is deleted in the database while the editor is open, so the save that follows
        // reaches a source that is gone.
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    });
    awaitTask(page->openQuestionDialog(stored));
    const QString gone = u"لم يعد هذا المصدر موجودًا، فقد حُذف مع أسئلته. ارجع إلى قائمة المصادر."_s;
    QCOMPARE(opened.editorTitles.size(), 1); // nothing left to save into: the editor does not come back
    QCOMPARE(page->messageBar()->text(), u"تعذر حفظ السؤال: "_s + gone);
    QVERIFY(page->controller().isSourceGone());
    QCOMPARE(page->controller().errorText(), std::optional<QString>(gone));
    QVERIFY(page->controller().questions().isEmpty());
    // With the source gone, adding is disabled along with the emptied list.
    QVERIFY(!page->findChild<QAbstractButton *>(u"addQuestion"_s)->isEnabled());

    // "تحديث" offers no empty bank of the deleted source: it says again that the source is gone.
    awaitTask(page->load());
    // Reloading gives the same gone message rather than an empty list.
    QCOMPARE(page->controller().errorText(), std::optional<QString>(gone));
    QVERIFY(page->cards().isEmpty());
    grabAtThreeSizesIfAsked(opened.app->window(), u"source-gone"_s);
}

void AdminSourceQuestionsPageTest::cardsNameTheUnitOnceAndAStoppedSourceIsNotInTheGames()
{
    const QString code = newSource();
    // One unit written as a name, and one as a bare number.
    QJsonObject named = blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s);
    named.insert(u"unit"_s, u"الوحدة الأولى"_s);
    QJsonObject numbered = blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s);
    numbered.insert(u"unit"_s, u"3"_s);
    addQuestions(code, {named, numbered});
    // The same stored source is opened twice, once running and once stopped. Each pass makes a
    // fresh Opened, destroyed at the end of the pass.
    for (const bool enabled : {true, false}) {
        Opened opened;
        open(opened, code, u"مصدر الاختبار"_s, Link::direct, enabled);
        QStringList units;
        QStringList availability;
        for (SourceQuestionCard *card : opened.page->cards()) {
            units.append(card->findChild<AppBadge *>(u"unitChip"_s)->text());
            availability.append(card->findChild<QLabel *>(u"availableLabel"_s)->text());
        }
        units.sort();
        // A bare number is shown with a word put before it; a named unit is shown as stored.
        QCOMPARE(units, (QStringList{u"الوحدة 3"_s, u"الوحدة الأولى"_s}));
        const QString said = enabled ? u"متاح في الألعاب"_s : u"غير متاح في الألعاب: المصدر متوقف"_s;
        QCOMPARE(availability, (QStringList{said, said}));
        if (!enabled)
            grabAtThreeSizesIfAsked(opened.app->window(), u"source-stopped"_s);
    }
}

void AdminSourceQuestionsPageTest::aStoredDifficultyOutsideTheThreeIsRefusedAndKept()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    // Written straight into the database, past the app's checks, so the stored difficulty is
    // outside the three levels.
    m_database->query(u"UPDATE public.questions SET source_difficulty = 'legendary' WHERE source_type = $1"_s, {code});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    const AdminSourceQuestion stored = page->controller().questions().first();
    QCOMPARE(stored.difficulty, u"legendary"_s);
    // The card's chip falls back to one of the three level labels, while the loaded question keeps
    // the stored value.
    QCOMPARE(page->cards().first()->findChild<AppBadge *>(u"difficultyChip"_s)->text(), u"متوسط"_s);

    QString reopenedDifficulty;
    QString shownWhileReopened;
    // The first opening saves without change, and the backend refuses the unknown difficulty. The
    // second opening reads the kept value, then picks the third level so the save goes through.
    opened.edits.append([](AdminSourceQuestionDialog *) {}); // saved unchanged
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) {
        shownWhileReopened = page->messageBar()->text();
        reopenedDifficulty = dialog->difficulty();
        dialog->findChild<QComboBox *>(u"difficultyBox"_s)->setCurrentIndex(2); // "صعب"
    });
    awaitTask(page->openQuestionDialog(stored));
    QVERIFY2(shownWhileReopened.startsWith(u"تعذر حفظ السؤال: "_s), qPrintable(shownWhileReopened));
    QCOMPARE(reopenedDifficulty, u"legendary"_s);
    QCOMPARE(page->messageBar()->text(), u"تم حفظ السؤال ونشره"_s);
    // Both the list and the database hold the new level after the second save.
    QCOMPARE(page->controller().questions().first().difficulty, u"hard"_s);
    QCOMPARE(m_database->query(u"SELECT source_difficulty FROM public.questions WHERE source_type = $1"_s, {code})
                 .value(0)
                 .value(0)
                 .value_or(QString()),
             u"hard"_s);
}

void AdminSourceQuestionsPageTest::cancelledConfirmationsSendNothing()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s)});
    Opened opened;
    // Both delete routes are refused, so any request that reached them would be counted by
    // refusedCount.
    open(opened, code, u"مصدر الجغرافيا"_s, Link::refusing);
    opened.proxy->refuse(u"/rest/v1/rpc/admin_delete_source_question"_s);
    opened.proxy->refuse(u"/rest/v1/rpc/admin_delete_all_source_questions"_s);
    AdminSourceQuestionsPage *page = opened.page;

    // No confirm answer is queued, so both confirmations come back declined. refusedCount stays 0,
    // which shows that no request was sent.
    awaitTask(page->confirmDelete(page->controller().questions().first()));
    awaitTask(page->confirmDeleteAll());
    const QList<FakeDialogPresenter::Question> &asked = opened.app->dialogs().questions();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).title, u"حذف السؤال"_s);
    QCOMPARE(asked.at(0).message, u"سيُحذف السؤال من هذا المصدر نهائيًا. هل تريد المتابعة؟"_s);
    QCOMPARE(asked.at(1).title, u"حذف جميع أسئلة المصدر"_s);
    // The delete-all message carries the count, 2, and the source's name as opened.
    QCOMPARE(asked.at(1).message,
             u"سيتم حذف 2 سؤالًا من مصدر «مصدر الجغرافيا» فقط. لن تتأثر أسئلة أي مصدر آخر، ولا "
             u"يمكن التراجع عن الحذف. هل تريد المتابعة؟"_s);
    QCOMPARE(asked.at(1).yesText, u"حذف الكل"_s);
    QCOMPARE(opened.proxy->refusedCount(), 0);
    QCOMPARE(page->controller().questions().size(), 2);

    // A failed single deletion keeps the list and says why.
    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDelete(page->controller().questions().first()));
    QVERIFY2(page->messageBar()->text().startsWith(u"تعذر حذف السؤال: "_s), qPrintable(page->messageBar()->text()));
    QCOMPARE(page->controller().questions().size(), 2);
    // Delete-all is refused in the same way. The list and the stored rows are left as they were.
    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteAll());
    QVERIFY2(page->messageBar()->text().startsWith(u"تعذر حذف جميع الأسئلة: "_s),
             qPrintable(page->messageBar()->text()));
    QCOMPARE(page->controller().questions().size(), 2);
    QVERIFY(!page->controller().isBusy());
    QCOMPARE(storedCount(code), 2);
}

void AdminSourceQuestionsPageTest::deleteAllEmptiesTheSource()
{
    const QString code = newSource(u"مصدر العلوم"_s);
    QList<QJsonObject> rows;
    // 57 questions, split between two categories by odd and even index.
    for (int index = 0; index < 57; ++index)
        rows.append(
            blankRow(index + 2, u"سؤال علوم "_s + QString::number(index), index % 2 ? u"أحياء"_s : u"فيزياء"_s));
    addQuestions(code, rows);
    const QString other = newSource();
    // A second source with one question, to check that delete-all touches only this one.
    addQuestions(other, {blankRow(2, u"سؤال مصدر آخر"_s, u"عام"_s)});
    Opened opened;
    open(opened, code, u"مصدر العلوم"_s);
    AdminSourceQuestionsPage *page = opened.page;
    // A category and a later page are chosen first, so the test can check that both are reset by
    // the emptying.
    page->controller().setSelectedCategory(u"أحياء"_s);
    page->controller().setPage(1);

    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteAll());
    // The count in the message is all 57 questions, not just the ones the chosen category showed.
    QCOMPARE(page->messageBar()->text(), u"تم حذف 57 سؤالًا من مصدر مصدر العلوم."_s);
    QVERIFY(page->controller().questions().isEmpty());
    QCOMPARE(page->controller().selectedCategory(), u"all"_s);
    QCOMPARE(page->controller().requestedPage(), 0);
    QVERIFY(page->cards().isEmpty());
    QCOMPARE(labelText(page, u"emptyHint"_s), u"أضف سؤالًا يدويًا أو استورد ملف Excel."_s);
    QCOMPARE(storedCount(code), 0);
    QCOMPARE(storedCount(other), 1);
}

void AdminSourceQuestionsPageTest::aPartialDeleteAllShowsItsLinesAndReloads()
{
    const QString code = newSource();
    QList<QJsonObject> rows;
    for (int index = 0; index < 12; ++index)
        rows.append(blankRow(index + 2, u"سؤال للحذف "_s + QString::number(index), u"عام"_s));
    addQuestions(code, rows);
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::refusing);
    // A backend without the delete-all procedure: the page's ids go one by one, and ten of them are gone already.
    opened.proxy->answer(u"/rest/v1/rpc/admin_delete_all_source_questions"_s, 404,
                         R"({"code":"PGRST202","message":"Could not find the function"})");
    // A copy of the list, taken before ten of its rows are deleted behind the page's back.
    const QList<AdminSourceQuestion> loaded = opened.page->controller().questions();
    QStringList goneIds;
    for (int index = 0; index < 10; ++index)
        goneIds.append(loaded.at(index).id);
    // The ten ids are joined with commas and split again in SQL, so one query removes them.
    m_database->query(u"DELETE FROM public.questions WHERE id::text = ANY(string_to_array($1, ','))"_s,
                      {goneIds.join(u',')});
    // A question added from elsewhere, which the page has not loaded.
    addQuestions(code, {blankRow(2, u"سؤال أضيف من مكان آخر"_s, u"عام"_s)});

    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(opened.page->confirmDeleteAll());
    QCOMPARE(opened.shownLines.size(), 1);
    const QStringList lines = opened.shownLines.first();
    // Going one id at a time, the 2 remaining loaded rows are deleted and the 10 already gone
    // fail. The new question is not among the page's ids.
    QCOMPARE(lines.mid(0, 3), (QStringList{u"نتيجة حذف الكل"_s, u"• تم الحذف: 2"_s, u"• تعذر حذف: 10"_s}));
    // Eight more lines after the counts, one per failed question, for the ten failures.
    QCOMPARE(lines.size(), 3 + 8);
    QVERIFY2(lines.at(3).startsWith(u"• السؤال "_s), qPrintable(lines.at(3)));
    // Read again: what was deleted is no longer offered for editing or deletion.
    QCOMPARE(textsOf(opened.page->controller().questions()), QStringList{u"سؤال أضيف من مكان آخر"_s});
    QVERIFY(!opened.page->controller().isBusy());
}

void AdminSourceQuestionsPageTest::theAuditLeavesChipsUntilTheListChanges()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر في أفريقيا؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما الجواب؟"_s, u"جغرافيا"_s, u"واحد اثنان ثلاثة أربعة خمسة"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    // The backend stores no question with a blocking issue; one read from older rows may still have them.
    page->controller().replaceQuestions(page->controller().questions()
                                        + QList{listed(u"old"_s, u"ما الجواب هنا؟"_s, u"جغرافيا"_s, u" "_s)});
    // Before any audit, the cards have no quality chip.
    for (const SourceQuestionCard *card : page->cards())
        QCOMPARE(card->findChild<QWidget *>(u"qualityChip"_s), nullptr);

    awaitTask(page->showQualityAudit());
    QCOMPARE(opened.shownLines.size(), 1);
    const QStringList lines = opened.shownLines.first();
    // Three questions: one clean, one with an error (the appended one) and one with a warning (the
    // long answer), followed by the notes heading.
    QCOMPARE(
        lines.mid(0, 6),
        (QStringList{u"تقرير فحص جودة المصدر"_s, u"• إجمالي الأسئلة: 3"_s, u"• أسئلة سليمة آليًا: 1"_s,
                     u"• أسئلة بها أخطاء بنيوية: 1"_s, u"• أسئلة بها تنبيهات تحريرية: 1"_s, u"• — أول الملاحظات —"_s}));
    // The title, four counts and the heading, then one line for each of the two flagged questions.
    QCOMPARE(lines.size(), 8);
    // The audit chip counts the 2 questions that need review, errors and warnings together.
    QCOMPARE(badgeText(page, u"auditChip"_s), u"آخر فحص: تحتاج مراجعة: 2"_s);
    QVERIFY(page->findChild<QWidget *>(u"auditChip"_s)->isVisible());
    QStringList chips;
    for (const SourceQuestionCard *card : page->cards())
        chips.append(card->chipTexts().last());
    chips.sort();
    QCOMPARE(chips, (QStringList{u"أخطاء بنيوية 1"_s, u"الجودة جيدة"_s, u"تنبيهات جودة 1"_s}));
    QVERIFY(!page->controller().isBusy());

    opened.app->dialogs().queueConfirmAnswer(true);
    // A deletion changes the list, so the cards drop their audit chips and the audit chip is
    // hidden.
    awaitTask(page->confirmDelete(page->controller().questions().first()));
    QCOMPARE(page->messageBar()->text(), u"تم حذف السؤال"_s);
    QCOMPARE(page->cards().size(), 2);
    for (const SourceQuestionCard *card : page->cards())
        QCOMPARE(card->findChild<QWidget *>(u"qualityChip"_s), nullptr);
    QVERIFY(!page->findChild<QWidget *>(u"auditChip"_s)->isVisible());
}

void AdminSourceQuestionsPageTest::workbooksReportWhereTheyWent()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    Opened opened;
    // The slash in the name cannot appear in a file name. The template's name has an underscore in
    // its place.
    open(opened, code, u"مصدر/الخرائط"_s);
    awaitTask(opened.page->createTemplate());
    const QString templatePath = QDir(m_downloads.path()).filePath(u"نموذج_استيراد_مصدر_الخرائط.xlsx"_s);
    QVERIFY(QFile::exists(templatePath));
    QVERIFY2(opened.page->messageBar()->text().startsWith(u"تم إنشاء نموذج Excel في: "_s),
             qPrintable(opened.page->messageBar()->text()));
    // The path in the message is wrapped by isolateLeftToRight. The check accepts either the
    // native-separator form or the form as built.
    QVERIFY(opened.page->messageBar()->text().contains(isolateLeftToRight(QDir::toNativeSeparators(templatePath)))
            || opened.page->messageBar()->text().contains(isolateLeftToRight(templatePath)));
    awaitTask(opened.page->exportExcel());
    QVERIFY2(opened.page->messageBar()->text().startsWith(u"تم تصدير الأسئلة إلى: "_s),
             qPrintable(opened.page->messageBar()->text()));
    QVERIFY(!opened.page->controller().isBusy());
}

void AdminSourceQuestionsPageTest::theSourcesSectionOpensThisPageAndAFailedLoadShowsItsCard()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    // This proxy refuses the question reads from the start, so the page's first load fails.
    RouteRefusingProxy proxy(m_backend->url(), {u"GET /rest/v1/questions"_s});
    ScreenTestFixture app(*m_backend, proxy.url());
    app.signIn(m_admin);
    AdminQuestionSource source;
    source.code = code;
    source.nameAr = u"مصدر الأنهار"_s;
    source.enabled = false;
    // The page is made by the admin pages' wiring, as the sources section does, and not through
    // open().
    QWidget *made = adminPagesServices(app.services()).sourceQuestionsPage(source);
    auto *page = qobject_cast<AdminSourceQuestionsPage *>(made);
    QVERIFY(page);
    app.start(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->controller().isLoading(), 20000);
    // The failed load shows its error card in the body's stacked widget instead of the list.
    QCOMPARE(page->findChild<QStackedWidget *>(u"body"_s)->currentWidget()->findChild<QLabel *>(u"errorText"_s)->text(),
             u"تعذر تحميل أسئلة هذا المصدر. تأكد من تنفيذ SQL الخاص بـ Batch 34 ثم أعد المحاولة."_s);
    QVERIFY(page->cards().isEmpty());
    // The header is still filled from the source passed in: stopped status, code and title.
    QCOMPARE(badgeText(page, u"statusBadge"_s), u"المصدر متوقف"_s);
    QCOMPARE(labelText(page, u"sourceCode"_s), u"الرمز: "_s + code);
    bool titled = false;
    for (const QLabel *label : page->findChildren<QLabel *>())
        titled = titled || label->text() == u"إدارة أسئلة مصدر الأنهار"_s;
    QVERIFY(titled);
}

void AdminSourceQuestionsPageTest::thePageTakesAThemeChangedWhileItIsOpen()
{
    const QString code = newSource();
    QJsonObject choice = blankRow(2, u"ما عاصمة مصر؟"_s, u"تاريخ"_s, u"القاهرة"_s);
    choice.insert(u"type"_s, u"multiple_choice"_s);
    // A multiple-choice question with a marked correct option, so the card shows the
    // correct-option widget.
    choice.insert(u"options"_s,
                  QJsonArray{QJsonObject{{u"id"_s, u"a"_s}, {u"text"_s, u"القاهرة"_s}, {u"is_correct"_s, true}},
                             QJsonObject{{u"id"_s, u"b"_s}, {u"text"_s, u"الجيزة"_s}, {u"is_correct"_s, false}}});
    addQuestions(code, {choice});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(page->findChild<QWidget *>(u"correctOption"_s));
    const AppThemeTokens before = AppThemeTokens::fromPalette(page->palette());
    // Some pixels are in the current theme's colours, so a count of 0 after the change means every
    // widget repainted.
    QVERIFY(ThemePixels::countIn(*page, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    ThemePixels::changeTheme(*page, next);

    QCOMPARE(ThemePixels::countIn(*page, before), 0);
    QVERIFY(ThemePixels::countIn(*page, next) > 0);
}

// Defines main to run the class's slots. The moc include at the end of the file is needed because
// this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(AdminSourceQuestionsPageTest)
// A workbook of clean multiple-choice questions of the category "جغرافيا", one per text.
QString AdminSourceQuestionsPageTest::importWorkbook(const QStringList &texts)
{
    QList<AdminSourceQuestion> questions;
    for (const QString &text : texts) {
        AdminSourceQuestion question;
        question.category = u"جغرافيا"_s;
        question.difficulty = u"easy"_s;
        question.text = text;
        // Two options with the first correct, the same for every text. Only the texts differ
        // between the workbook's questions.
        question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
        question.correct = u"القاهرة"_s;
        questions.append(question);
    }
    // Kept for the whole program, so each workbook written in a run gets a new file name in the
    // shared folder.
    static int made = 0;
    const QString path = QDir(m_downloads.path()).filePath(u"import_%1.xlsx"_s.arg(++made));
    QFile file(path);
    // qFatal stops the whole test program, since a test without its workbook could not go on.
    if (!file.open(QIODevice::WriteOnly) || file.write(AdminSourceQuestionsExcelService::exportBytes(questions)) <= 0)
        qFatal("cannot write the workbook");
    return path;
}

void AdminSourceQuestionsPageTest::theToolbarImportsAWorkbookIntoTheList()
{
    const QString code = newSource();
    // The stored question repeats the workbook's first text, so the import meets one duplicate.
    addQuestions(code, {blankRow(2, u"ما عاصمة الدولة رقم 1؟"_s, u"جغرافيا"_s, u"القاهرة"_s)});
    Opened opened;
    open(opened, code);
    opened.app->files().queueAnswer(
        importWorkbook({u"ما عاصمة الدولة رقم 1؟"_s, u"ما عاصمة الدولة رقم 2؟"_s, u"ما عاصمة الدولة رقم 3؟"_s}));
    // The import's own dialog is answered with the ignore-duplicates button.
    opened.importAnswers = {u"تجاهل المكرر"_s};

    auto *importButton = opened.page->findChild<QAbstractButton *>(u"importExcel"_s);
    QVERIFY(importButton && importButton->isEnabled());
    importButton->click();
    // Waits for the summary dialog, and shows the message bar's text if it never comes.
    QTRY_VERIFY2_WITH_TIMEOUT(!opened.shownLines.isEmpty(), qPrintable(opened.page->messageBar()->text()), 20000);
    const QStringList summary = opened.shownLines.constLast();
    QCOMPARE(summary.value(0), u"نتيجة الاستيراد"_s);
    // Two new questions added and the one duplicate ignored, giving three stored in total.
    QVERIFY2(summary.contains(u"• تمت الإضافة: 2"_s) && summary.contains(u"• تم تجاهل المكرر: 1"_s),
             qPrintable(summary.join(u" | "_s)));
    // The busy flag may outlast the summary dialog, so it is waited on.
    QTRY_VERIFY(!opened.page->controller().isBusy());
    QCOMPARE(storedCount(code), 3);
    QCOMPARE(opened.page->controller().questions().size(), 3);
    QCOMPARE(opened.page->cards().size(), 3);
}

void AdminSourceQuestionsPageTest::aPageClosedDuringTheImportCallReadsNothingMore()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما عاصمة الدولة رقم 1؟"_s, u"جغرافيا"_s, u"القاهرة"_s)});
    Opened opened;
    // A holding link, used here only for its request count.
    open(opened, code, u"مصدر الاختبار"_s, Link::holding); // holds nothing: counts the reads
    opened.app->files().queueAnswer(importWorkbook({u"ما عاصمة الدولة رقم 1؟"_s, u"ما عاصمة الدولة رقم 2؟"_s}));
    // The duplicate policy is answered as the page closes: the import call still goes, then the flow stops.
    opened.importAnswers = {u"استبدال المكرر"_s};
    // deleteLater removes the page once control returns to the event loop, after the import dialog
    // has been answered.
    opened.onImportDialog = [&opened] { opened.page->deleteLater(); };

    opened.page->findChild<QAbstractButton *>(u"importExcel"_s)->click();
    // Waits until the page object is really gone.
    QTRY_VERIFY_WITH_TIMEOUT(opened.page.isNull(), 20000);
    // The reads made so far. No later read should be added to this count.
    const int reads = opened.holding->requestsTo("GET /rest/v1/questions");
    // Replacing the duplicate and adding one new question gives 2 stored.
    QTRY_COMPARE_WITH_TIMEOUT(storedCount(code), 2, 20000);
    // Once the call's answer is in, the flow has run as far as it goes.
    QTRY_COMPARE_WITH_TIMEOUT(requestsRunning(opened.app->services().backend()), 0, 20000);
    // No further read after the page closed, and no summary dialog was shown.
    QCOMPARE(opened.holding->requestsTo("GET /rest/v1/questions"), reads);
    QVERIFY(opened.shownLines.isEmpty());
}

#include "admin_source_questions_page_test.moc"
