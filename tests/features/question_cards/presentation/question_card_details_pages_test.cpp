/*
 * Drives QuestionCardDetailsPage and QuestionCardReviewPage end to end against a live test
 * backend, checking what they show, how a print run passes through the layout dialog and the print
 * dialog, and how each page copes with loads that fail or stall. Each test seeds its own card,
 * questions and entries under the scope and prefix made fresh in init, pushes a page on the
 * fixture's navigator, and answers dialogs through a handler set on the fixture's dialog service.
 * Proxies sit between a second signed-in session and the backend to refuse or hold chosen REST
 * routes, which produces failed and partial loads on demand. LaterTurn lets a test wait until work
 * the page queued has run before asserting that nothing happened. Screen grabs are written only
 * when an environment variable names a folder.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/domain/question_card_content.h"
#include "features/question_cards/presentation/printable_card_view.h"
#include "features/question_cards/presentation/question_card_details_page.h"
#include "features/question_cards/presentation/question_card_print_layout_dialog.h"
#include "features/question_cards/presentation/question_card_review_page.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/question_cards/print_probe.h"
#include "features/question_cards/question_cards_fixture.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_client.h"
#include "support/theme_pixels.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Passed to scopeCard as the time value of every card these tests seed.
constexpr qint64 thisYear = 1'760'000'000'000'000;

// The label of that name that the page shows (a page may keep one per state), else the first one.
QString labelText(QWidget *page, const QString &name)
{
    // A page may hold several labels sharing one object name, one per load state. Visibility is
    // judged relative to the page, so the answer does not depend on whether the top-level window
    // is itself shown.
    const QList<QLabel *> labels = page->findChildren<QLabel *>(name);
    for (const QLabel *label : labels) {
        if (label->isVisibleTo(page))
            return label->text();
    }
    // With no visible match the first found wins. With none at all a placeholder naming the label
    // comes back, so a failing comparison prints what was missing instead of dereferencing null.
    return labels.isEmpty() ? u"(no label %1)"_s.arg(name) : labels.first()->text();
}

// Finds the button by object name anywhere under the widget and clicks it programmatically. The
// two checks make a missing or disabled button fail with its name instead of crashing or clicking
// nothing.
void click(QWidget *page, const QString &name)
{
    auto *button = page->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isEnabled(), qPrintable(name));
    button->click();
}

// Saves two grabs into the folder named by ZELVORA_SCREEN_GRABS: one at the widget's current size
// and one at 720 by 768. With the variable unset or empty it returns at once, so normal runs
// neither wait nor write files.
void grabIfAsked(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    // The waits give layout and painting time to settle, first after the page's last change and
    // then after the resize, before each grab.
    QTest::qWait(300);
    widget.grab().save(folder + u'/' + name + u"-1366.png"_s);
    const QSize size = widget.size();
    widget.resize(720, 768);
    QTest::qWait(100);
    widget.grab().save(folder + u'/' + name + u"-720.png"_s);
    // Restoring the size keeps the test's later checks working on the layout they started with.
    widget.resize(size);
}

// One answer choice for seedQuestion. Its position in the list decides its letter id, and correct
// becomes the row's is_correct flag.
struct Option {
    QString text;
    bool correct = false;
};

// Reached on a turn of the event loop after every turn asked for before it was made, by a zero timer or a queued call:
// what the page does on such a turn (start a print run, resume a flow) it has done by then.
class LaterTurn
{
public:
    // The zero timer fires on a later turn, and its queued call lands one turn after that.
    // reached() therefore turns true only after work queued during the earlier turns has been
    // processed. Both steps belong to the application object, so they still run if the page under
    // test is destroyed meanwhile.
    LaterTurn()
    {
        QCoreApplication *application = QCoreApplication::instance();
        QTimer::singleShot(0, application, [application, reached = m_reached] {
            QMetaObject::invokeMethod(application, [reached] { *reached = true; }, Qt::QueuedConnection);
        });
    }

    bool reached() const { return *m_reached; }

private:
    // Shared with the queued lambda, so the flag it sets stays alive even when this object goes
    // out of scope before the event loop gets there.
    std::shared_ptr<bool> m_reached = std::make_shared<bool>(false);
};

} // namespace

// Fixture state is rebuilt in init for every test function and every data row, so each run works
// with its own teacher, scope, prefix, temporary folder and app.
class QuestionCardDetailsPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theDetailsShowTheCardAndPrintOnOpenPrintsTheChosenLayout();
    void nothingPrintsWithoutEntriesOrAfterAFailedLoad_data();
    void nothingPrintsWithoutEntriesOrAfterAFailedLoad();
    void aDismissedLayoutPrintsNothing();
    void aPrinterThatCannotBeOpenedIsReported();
    void closingThePageWhileCapturingEndsTheRunSilently();
    void everyEndOfARunGivesThePrintButtonBack_data();
    void everyEndOfARunGivesThePrintButtonBack();
    void theListsReloadCannotChangeWhatThePageShows();
    void aReviewWalksTheCardToItsCompletion();
    void aReviewShowsEachAnswerAndMarksItsOptions();
    void aReviewPutsDigitOnlyTextsWhereArabicStarts();
    void aReviewOfAnEmptyOrUnreadableCardSaysSo();
    void aReviewTakesAThemeChangedWhileItIsOpen();
    void aCardsQuestionsAreReadInOneRequestAndTheDetailsLoadUntilThen_data();
    void aCardsQuestionsAreReadInOneRequestAndTheDetailsLoadUntilThen();
    void questionsThatCannotBeReadLeaveTheCardShown_data();
    void questionsThatCannotBeReadLeaveTheCardShown();

private:
    // A card of the teacher's with one entry per question (answers "جواب n"); questions with ids in gone are not
    // written, so their entries find no question.
    QuestionCard seedCard(int entries, const QStringList &gone = {});
    void seedQuestion(const QString &id, const QString &text, QString type, const QString &correct,
                      const QList<Option> &options, const QString &unit = u"4"_s);
    QuestionCardDetailsPage *openDetails(const QuestionCard &card, bool printOnOpen,
                                         QuestionCardsController *controller = nullptr);
    // Layouts get the value; the print dialog prints into the file.
    void answerDialogs(int cardsPerSheet, const QString &file);

    // Connection to the test backend. It is made once in initTestCase and shared by all tests, and
    // seeding writes through it directly.
    std::unique_ptr<TestBackend> m_backend;
    // App under test, giving the window, navigator, dialog service and services. It is rebuilt for
    // each test.
    std::unique_ptr<ScreenTestFixture> m_app;
    // Controller for pages opened without one of their own. It talks to the backend through the
    // app's signed-in services.
    std::unique_ptr<QuestionCardsController> m_controller;
    // Per-test temporary folder that receives PDF output and rasterised pages.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Fresh for each test, so rows seeded by different tests are never read together.
    TestScope m_scope;
    // Leads every seeded id, for example prefix_card, prefix_q3 and prefix_e3.
    QString m_prefix;
    TestUser m_teacher;
    // Root page given to the app at start. Popping the last page a test pushed brings the
    // navigator back to it.
    QWidget *m_base = nullptr;
    // Counts layout dialogs seen by the dialog handlers. It is reset in init.
    int m_layoutDialogs = 0;
    // Print button text read while the print dialog is open, which shows what the button says in
    // the middle of a run.
    QString m_buttonWhilePrinting;
};

// A missing backend fails the whole run here, before any test tries to seed.
void QuestionCardDetailsPagesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

// The scope and prefix come first because seeding uses them. The window is shown and started on
// m_base before any test pushes a page over it.
void QuestionCardDetailsPagesTest::init()
{
    m_scope = TestScope::unique();
    m_prefix = uniqueCardPrefix();
    m_folder = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<ScreenTestFixture>(*m_backend);
    m_teacher = m_app->signInNewTeacher(*m_backend);
    m_controller = std::make_unique<QuestionCardsController>(
        std::make_shared<SupabaseQuestionCardsRepository>(m_app->services().backend()), m_app->services().backend());
    // Clears the counters and captures left by the previous test.
    m_layoutDialogs = 0;
    m_buttonWhilePrinting.clear();
    m_app->showWindow();
    m_base = new QWidget;
    m_app->start(m_base);
}

// The app is released before the controller that the test's pages were handed. m_folder stays
// until the next init replaces it.
void QuestionCardDetailsPagesTest::cleanup()
{
    m_app.reset();
    m_controller.reset();
}

// Writes one private question row owned by the teacher in the test scope. Its options are lettered
// from A by position, and its correct column is set explicitly. Example: three options become A, B
// and C, and only those built with correct true carry is_correct.
void QuestionCardDetailsPagesTest::seedQuestion(const QString &id, const QString &text, QString type,
                                                const QString &correct, const QList<Option> &options,
                                                const QString &unit)
{
    SeedQuestion seed;
    seed.id = id;
    seed.ownerId = m_teacher.id;
    seed.scope = m_scope;
    seed.text = text;
    seed.unit = unit;
    seed.type = std::move(type);
    seed.isPublic = false;
    QJsonArray rows;
    for (qsizetype i = 0; i < options.size(); ++i) {
        rows.append(QJsonObject{{u"id"_s, QString(QChar(char16_t(u'A' + i)))},
                                {u"text"_s, options.at(i).text},
                                {u"is_correct"_s, options.at(i).correct}});
    }
    seed.options = rows;
    // The correct column is inserted after seed.row() builds the row, so the test's value is the
    // one written, even when it disagrees with the flagged options.
    QJsonObject row = seed.row();
    row.insert(u"correct"_s, correct);
    // Waited on, so the question exists before any page reads it.
    awaitTask(m_backend->service().insert(RestQuery(u"questions"_s), QJsonArray{row}));
}

// Entry N gets id prefix_eN, points at prefix_qN and stores an answer made of a fixed word and N.
// A question whose id is in gone is not written, so its entry exists but finds no question.
// Example: seedCard(3, {prefix_q2}) writes questions q1 and q3 and all three entries.
QuestionCard QuestionCardDetailsPagesTest::seedCard(int entries, const QStringList &gone)
{
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_card"_s, thisYear);
    card.title = u"بطاقة المراجعة"_s;
    seedCards(*m_backend, {card});
    QList<QuestionCardEntry> rows;
    QList<OwnQuestion> questions;
    for (int order = 1; order <= entries; ++order) {
        const QString id = m_prefix + u"_q"_s + QString::number(order);
        if (!gone.contains(id))
            questions.append(OwnQuestion{id, u"1"_s, u"جواب "_s + QString::number(order), order});
        rows.append(QuestionCardEntry{m_prefix + u"_e"_s + QString::number(order), card.id, id, m_scope.subject,
                                      u"جواب "_s + QString::number(order), order});
    }
    // Each seeding call is skipped when its list is empty, which happens with zero entries or when
    // every question is gone.
    if (!questions.isEmpty())
        seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questions);
    if (!rows.isEmpty())
        seedEntries(*m_backend, rows);
    return card;
}

QuestionCardDetailsPage *QuestionCardDetailsPagesTest::openDetails(const QuestionCard &card, bool printOnOpen,
                                                                   QuestionCardsController *controller)
{
    // A null controller means the fixture's own. Tests that need a proxied session pass theirs.
    auto *page = new QuestionCardDetailsPage(card, controller ? *controller : *m_controller, printOnOpen,
                                             m_app->dialogs());
    // The push's task is detached, so the test goes on at once and waits for the page's state with
    // QTRY checks.
    detach(&m_app->navigator(), m_app->navigator().push(page));
    return page;
}

void QuestionCardDetailsPagesTest::answerDialogs(int cardsPerSheet, const QString &file)
{
    // Replaces any earlier handler. The layout dialog's result code becomes the number of cards
    // per sheet. A print dialog is pointed at a PDF file and accepted. Any other dialog is
    // rejected.
    m_app->dialogs().setDialogHandler([this, cardsPerSheet, file](QDialog *dialog) {
        if (qobject_cast<QuestionCardPrintLayoutDialog *>(dialog)) {
            ++m_layoutDialogs;
            return cardsPerSheet;
        }
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        if (!printDialog)
            return int(QDialog::Rejected);
        // Read while the print dialog is up, that is, during a run, and only when a details page
        // is on top.
        if (auto *page = qobject_cast<QuestionCardDetailsPage *>(m_app->navigator().currentPage()))
            m_buttonWhilePrinting = page->findChild<AppPrimaryButton *>(u"printButton"_s)->text();
        // PDF output into the given file lets the test inspect the printed sheets without a real
        // printer.
        printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        printDialog->printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
}

void QuestionCardDetailsPagesTest::theDetailsShowTheCardAndPrintOnOpenPrintsTheChosenLayout()
{
    // Thirty entries need more than one twelve-row slice, so the sheet count and the hidden-row
    // note can both be checked.
    const QuestionCard card = seedCard(30);
    const QString file = m_folder->filePath(u"card.pdf"_s);
    answerDialogs(2, file);
    QuestionCardDetailsPage *page = openDetails(card, true);
    // Waits for the file and for the run to end. The 20-second timeout leaves room for capturing
    // every slice and writing the PDF.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) && !page->state().isPrinting(), 20000);

    // Three slices of twelve, two to a landscape sheet.
    QCOMPARE(m_layoutDialogs, 1);
    // The first dialog opened is the layout dialog, identified by its title and its recommended
    // tag.
    QCOMPARE(m_app->dialogs().opened().first().title, u"تخطيط طباعة البطاقات"_s);
    QVERIFY(m_app->dialogs().opened().first().texts.contains(u"موصى به"_s));
    QCOMPARE(m_buttonWhilePrinting, u"جاري تجهيز الطباعة..."_s);
    const PrintedPdf pdf = readPdfInfo(file);
    // Worked: 30 entries in twelves make slices of 12, 12 and 6. Two slices per sheet need two
    // sheets, and the second holds only one.
    QCOMPARE(pdf.pages, 2);
    QCOMPARE(pdf.paperName, u"A4"_s);
    // Wider than tall means the sheets were printed in landscape.
    QVERIFY(pdf.pageSize.width() > pdf.pageSize.height());
    // The second sheet's lone card stands centred: white at the left and right quarters.
    const QImage second = rasterPage(file, 2, 30, m_folder->path());
    // 14.85 cm is half of the 29.7 cm width of landscape A4, the sheet's middle, where the centred
    // lone card must not be white.
    QVERIFY(sameColour(colourAtCm(second, 30, 3.0, 10.5), Qt::white));
    QVERIFY(!sameColour(colourAtCm(second, 30, 14.85, 1.2), Qt::white));

    // Back to the first twelve, with the note of the other 18.
    auto *button = page->findChild<AppPrimaryButton *>(u"printButton"_s);
    QCOMPARE(button->text(), u"طباعة A4"_s);
    QVERIFY(button->isEnabled());
    // After the run the page shows its first slice again: 12 rows starting at number 1, with 30 −
    // 12 = 18 rows hidden and the full count as the label.
    const PrintableCardData &shown = page->printableCard()->data();
    QCOMPARE(shown.rows.size(), 12);
    QCOMPARE(shown.rows.first().number, 1);
    QCOMPARE(shown.hidden, 18);
    QCOMPARE(shown.countLabel, u"30"_s);
    QCOMPARE(page->printableCard()->width(), printableCardMaxWidth);
    // Said once the sheets are written.
    QCOMPARE(AppMessageBar::of(page)->text(), u"اكتملت طباعة البطاقة."_s);
    QCOMPARE(AppMessageBar::of(page)->kind(), AppMessageBar::Kind::success);
    grabIfAsked(m_app->window(), u"question-card-details"_s);

    // The review button opens the review of the same card.
    click(page, u"reviewButton"_s);
    // QTRY, because the push of the new page may finish on a later turn.
    QTRY_VERIFY(qobject_cast<QuestionCardReviewPage *>(m_app->navigator().currentPage()));
}

void QuestionCardDetailsPagesTest::nothingPrintsWithoutEntriesOrAfterAFailedLoad_data()
{
    QTest::addColumn<bool>("failedLoad");
    QTest::newRow("no entries") << false;
    QTest::newRow("failed load") << true;
}

void QuestionCardDetailsPagesTest::nothingPrintsWithoutEntriesOrAfterAFailedLoad()
{
    QFETCH(bool, failedLoad);
    // With a failed load the card still has three entries, so only the refused route, not an empty
    // card, can explain the outcome.
    const QuestionCard card = seedCard(failedLoad ? 3 : 0);
    answerDialogs(1, m_folder->filePath(u"card.pdf"_s));

    // The card's entries cannot be read through this proxy.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/question_card_entries"_s});
    // The proxy refuses only the entries route, so signing in through it succeeds and only the
    // entries read fails.
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    // A second controller over the proxied session. m_controller stays on the direct connection
    // and serves the no-entries row.
    QuestionCardsController refused(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                    session->client());
    QuestionCardDetailsPage *page = openDetails(card, true, failedLoad ? &refused : nullptr);
    QTRY_VERIFY(!page->state().isLoading());
    const LaterTurn afterTheLoad; // a print run on opening starts on the turn after the load
    QTRY_VERIFY(afterTheLoad.reached());
    // No dialog at all: printing on open never even asked for a layout.
    QCOMPARE(m_app->dialogs().openedDialogs(), 0);
    auto *body = page->findChild<AppLoadStateStack *>(u"detailsBody"_s);
    // The failure text is a fixed prefix followed by the repository's own error, so only its start
    // is compared.
    if (failedLoad) {
        QVERIFY2(
            labelText(page, u"errorText"_s).startsWith(u"تعذر تحميل تفاصيل البطاقة: فشل في تحميل عناصر البطاقة: "_s),
            qPrintable(labelText(page, u"errorText"_s)));
        QCOMPARE(body->state(), AppLoadStateStack::State::failed);
    } else {
        QCOMPARE(body->state(), AppLoadStateStack::State::empty);
        QCOMPARE(labelText(page, u"emptyText"_s), u"لا توجد أسئلة مرتبطة بهذه البطاقة."_s);
    }
    // Pressing print does nothing either.
    page->printCard();
    const LaterTurn afterThePress;
    QTRY_VERIFY(afterThePress.reached());
    QVERIFY(!page->state().isPrinting());
    QCOMPARE(m_app->dialogs().openedDialogs(), 0);
}

void QuestionCardDetailsPagesTest::aDismissedLayoutPrintsNothing()
{
    // Five entries fit in one slice.
    const QuestionCard card = seedCard(5);
    QuestionCardDetailsPage *page = openDetails(card, false);
    QTRY_VERIFY(!page->state().isLoading());
    // The next dialog, the layout one, is rejected.
    m_app->dialogs().queueDialogResult(QDialog::Rejected);
    click(page, u"printButton"_s);
    // Only one dialog opens, because a dismissed layout ends the run before any print dialog.
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 1);
    QTRY_VERIFY(!page->state().isPrinting());
    QVERIFY(!page->state().isPrintMode());
    QCOMPARE(page->findChild<AppPrimaryButton *>(u"printButton"_s)->text(), u"طباعة A4"_s);
    // A dismissal is silent, and the message bar stays empty.
    QVERIFY(AppMessageBar::of(page)->text().isEmpty());

    // The dialog itself: a click on a tile answers its value, "إلغاء" and a click outside answer nothing.
    QuestionCardPrintLayoutDialog dialog(page);
    // Opened directly with QDialog::open, outside the fixture's dialog service, so the dialog's
    // own inputs decide its result.
    dialog.open();
    // Each finished signal carries the result code. A tile answers with its value, 4 here, and
    // cancelling gives Rejected.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.findChild<QWidget *>(u"layoutOption4"_s)->setFocus();
    QTest::mouseClick(dialog.findChild<QWidget *>(u"layoutOption4"_s), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 4);
    dialog.open();
    click(&dialog, u"cancelButton"_s);
    QCOMPARE(finished.last().first().toInt(), int(QDialog::Rejected));
    dialog.open();
    // A press on the page beneath counts as a click outside the open dialog and ends it with
    // Rejected, its third finish.
    QTest::mousePress(m_app->navigator().currentPage(), Qt::LeftButton);
    QCOMPARE(finished.size(), 3);
    QCOMPARE(finished.last().first().toInt(), int(QDialog::Rejected));
    grabIfAsked(dialog, u"question-card-print-layout"_s);
}

void QuestionCardDetailsPagesTest::aPrinterThatCannotBeOpenedIsReported()
{
    // Thirteen entries make two slices, of 12 and 1.
    const QuestionCard card = seedCard(13);
    // The folder does not exist, so the printer cannot open the output file. The layout dialog
    // answers four cards per sheet.
    answerDialogs(4, m_folder->filePath(u"no-such-folder/card.pdf"_s));
    QuestionCardDetailsPage *page = openDetails(card, false);
    QTRY_VERIFY(!page->state().isLoading());
    click(page, u"printButton"_s);
    // The expected message joins a fixed prefix, the exception tag and the error text.
    QTRY_COMPARE(AppMessageBar::of(page)->text(),
                 u"تعذر فتح الطباعة: Exception: تعذر بدء الكتابة إلى الطابعة أو الملف"_s);
    QVERIFY(!page->state().isPrinting());
    QCOMPARE(page->findChild<AppPrimaryButton *>(u"printButton"_s)->text(), u"طباعة A4"_s);
    // Even after the failure, the page is back on its first slice.
    QCOMPARE(page->printableCard()->data().rows.first().number, 1);
}

void QuestionCardDetailsPagesTest::closingThePageWhileCapturingEndsTheRunSilently()
{
    // Thirty entries leave slices still to capture when the page goes away.
    const QuestionCard card = seedCard(30);
    QuestionCardDetailsPage *page = openDetails(card, false);
    QTRY_VERIFY(!page->state().isLoading());
    // QPointer becomes null when the page is deleted, which is how the test sees that the pop
    // destroyed it.
    const QPointer<QuestionCardDetailsPage> watched(page);
    m_app->dialogs().setDialogHandler([this](QDialog *dialog) {
        // Any other dialog would be accepted, so a print dialog would have let the run go on. The
        // count below shows that none opened.
        if (!qobject_cast<QuestionCardPrintLayoutDialog *>(dialog))
            return int(QDialog::Accepted);
        ++m_layoutDialogs;
        // The teacher leaves as the first slice is being captured.
        QTimer::singleShot(0, &m_app->navigator(), [this] { m_app->navigator().pop(); });
        // Two cards per sheet is the layout dialog's answer.
        return 2;
    });
    click(page, u"printButton"_s);
    QTRY_VERIFY(!watched);
    const LaterTurn afterThePage; // the run, waiting for its next slice, resumes and ends
    QTRY_VERIFY(afterThePage.reached());
    QCOMPARE(m_layoutDialogs, 1);
    QCOMPARE(m_app->dialogs().openedDialogs(), 1); // no print dialog
    // The base page is back on top and shows no message from the abandoned run.
    QCOMPARE(m_app->navigator().currentPage(), m_base);
    QVERIFY(AppMessageBar::of(m_base)->text().isEmpty());
}

void QuestionCardDetailsPagesTest::everyEndOfARunGivesThePrintButtonBack_data()
{
    QTest::addColumn<bool>("covered"); // a page is opened over the details as the first slice is captured
    QTest::addColumn<QString>("printDialog"); // print, cancel, fail
    QTest::addColumn<bool>("layoutFails");
    QTest::addColumn<QString>("message");

    // Both thrown failures surface as this text: a fixed prefix, the exception tag and the error's
    // own message.
    const QString failed = u"تعذر فتح الطباعة: Exception: لا تتوفر طابعة"_s;
    const QString printed = u"اكتملت طباعة البطاقة."_s;
    // Each row gives: covered or not, the print dialog's outcome, whether the layout dialog
    // throws, and the message expected afterwards.
    QTest::newRow("printed") << false << u"print"_s << false << printed;
    QTest::newRow("covered/printed") << true << u"print"_s << false << printed;
    QTest::newRow("covered/print dialog cancelled") << true << u"cancel"_s << false << QString();
    QTest::newRow("covered/print dialog failed") << true << u"fail"_s << false << failed;
    QTest::newRow("print dialog cancelled") << false << u"cancel"_s << false << QString();
    // The layout dialog throws, so the run ends before any print dialog, and this row's print
    // outcome is never reached.
    QTest::newRow("layout choice failed") << false << u"print"_s << true << failed;
}

void QuestionCardDetailsPagesTest::everyEndOfARunGivesThePrintButtonBack()
{
    QFETCH(bool, covered);
    QFETCH(QString, printDialog);
    QFETCH(bool, layoutFails);
    QFETCH(QString, message);

    // Fourteen entries make slices of 12 and 2, so covering the page during the first still leaves
    // one to capture.
    const QuestionCard card = seedCard(14);
    const QString file = m_folder->filePath(u"card.pdf"_s);
    QuestionCardDetailsPage *page = openDetails(card, false);
    QTRY_VERIFY(!page->state().isLoading());
    // Made only for covered rows, and popped explicitly further down.
    QWidget *cover = covered ? new QWidget : nullptr;
    int printDialogs = 0;
    // Captures locals by reference. It is replaced near the end of the test, before those locals
    // go out of scope.
    m_app->dialogs().setDialogHandler([&, this](QDialog *dialog) {
        if (qobject_cast<QuestionCardPrintLayoutDialog *>(dialog)) {
            ++m_layoutDialogs;
            // Throwing from the handler makes opening the layout dialog fail with this error. When
            // covered, the cover is pushed from a zero timer, after this handler has returned.
            if (layoutFails)
                throw QuestionCardsError(u"لا تتوفر طابعة"_s);
            // The teacher opens another page as the first slice is being captured.
            if (covered)
                QTimer::singleShot(0, &m_app->navigator(),
                                   [this, cover] { detach(&m_app->navigator(), m_app->navigator().push(cover)); });
            // One card per sheet.
            return 1;
        }
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return int(QDialog::Rejected);
        ++printDialogs;
        // Thrown after the layout dialog succeeded, so the failure comes from the print dialog
        // step.
        if (printDialog == u"fail")
            throw QuestionCardsError(u"لا تتوفر طابعة"_s);
        // A cancelled print dialog is expected to leave no file and no message.
        if (printDialog == u"cancel")
            return int(QDialog::Rejected);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });

    click(page, u"printButton"_s);
    QTRY_VERIFY(!page->state().isPrinting());
    QCOMPARE(m_layoutDialogs, 1);
    // Covered or not, the run captured both slices and went on to the print dialog.
    QCOMPARE(printDialogs, layoutFails ? 0 : 1);
    // The PDF exists only when the print dialog was accepted and the layout step did not fail.
    QCOMPARE(QFile::exists(file), printDialog == u"print" && !layoutFails);
    // A covered run leaves the cover on top, and popping it brings the details page back.
    if (covered) {
        QCOMPARE(m_app->navigator().currentPage(), cover);
        m_app->navigator().pop();
    }
    QCOMPARE(m_app->navigator().currentPage(), page);
    // Whatever ended the run, the page leaves print mode, and its button is idle, enabled and not
    // loading, with the first slice shown.
    QVERIFY(!page->state().isPrintMode());
    auto *button = page->findChild<AppPrimaryButton *>(u"printButton"_s);
    QCOMPARE(button->text(), u"طباعة A4"_s);
    QVERIFY(button->isEnabled());
    QVERIFY(!button->isLoading());
    QCOMPARE(page->printableCard()->data().rows.first().number, 1);
    QCOMPARE(AppMessageBar::of(page)->text(), message);
    // Only a printed run reports success. A failure reports an error, and a cancel says nothing.
    if (!message.isEmpty()) {
        const bool printed = printDialog == u"print" && !layoutFails;
        QCOMPARE(AppMessageBar::of(page)->kind(), printed ? AppMessageBar::Kind::success : AppMessageBar::Kind::error);
    }

    // And a next run starts.
    m_app->dialogs().setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
    click(page, u"printButton"_s);
    // Now every dialog is rejected, just to see a new run open its layout dialog. Worked: a run
    // whose layout failed opened one dialog and the others opened two, layout and print. The new
    // run adds one more, giving 2 or 3.
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), (layoutFails ? 1 : 2) + 1);
}

void QuestionCardDetailsPagesTest::theListsReloadCannotChangeWhatThePageShows()
{
    // Fourteen entries make two slices.
    const QuestionCard card = seedCard(14);
    QuestionCardDetailsPage *page = openDetails(card, false);
    QTRY_VERIFY(!page->state().isLoading());
    QCOMPARE(page->state().entries().size(), 14);

    // The list reloads (the teacher has no active subject here), and the shared caches lose the card.
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    // The controller's cache no longer holds the card, yet the page keeps its own 14 entries and
    // two slices.
    QVERIFY(!m_controller->entriesByCardId().contains(card.id));
    QCOMPARE(page->state().entries().size(), 14);
    QCOMPARE(page->state().sliceCount(), 2);
    // Printing still opens the layout dialog from the page's own entries.
    page->printCard();
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 1);
}

void QuestionCardDetailsPagesTest::aReviewWalksTheCardToItsCompletion()
{
    // One entry: position 1 of 1, a full bar, the finish button, no way back.
    const QuestionCard card = seedCard(1);
    // Built from the card and the controller only, with no dialog service.
    auto *review = new QuestionCardReviewPage(card, *m_controller);
    detach(&m_app->navigator(), m_app->navigator().push(review));
    QTRY_VERIFY(!review->state().isLoading());
    QCOMPARE(labelText(review, u"positionText"_s), u"1 من 1"_s);
    auto *bar = review->findChild<QProgressBar *>(u"progressBar"_s);
    // One of one fills the bar.
    QCOMPARE(bar->value(), bar->maximum());
    auto *next = review->findChild<AppPrimaryButton *>(u"nextButton"_s);
    QCOMPARE(next->text(), u"إنهاء المراجعة"_s);
    QVERIFY(!review->findChild<AppSecondaryButton *>(u"previousButton"_s)->isEnabled());
    QCOMPARE(labelText(review, u"typeBadge"_s), u"أكمل الفراغ"_s);
    // The expected question text is a fixed word followed by the question's id.
    QCOMPARE(labelText(review, u"questionText"_s), u"سؤال "_s + m_prefix + u"_q1"_s);
    grabIfAsked(m_app->window(), u"question-card-review"_s);

    // On the last entry, next completes the walk instead of moving on.
    click(review, u"nextButton"_s);
    QVERIFY(review->state().isCompleted());
    QCOMPARE(labelText(review, u"completedText"_s),
             u"راجعت سؤالًا واحدًا من البطاقة. هذه المرحلة للمراجعة فقط ولا تسجل درجات أو نتائج."_s);
    grabIfAsked(m_app->window(), u"question-card-review-done"_s);
    // Restarting returns to the first entry with its answer hidden.
    click(review, u"restartButton"_s);
    QVERIFY(!review->state().isCompleted());
    QCOMPARE(review->state().entryIndex(), 0);
    QVERIFY(!review->state().isAnswerVisible());

    // Completes again, then leaves through the button on the completion screen.
    click(review, u"nextButton"_s);
    const QPointer<QuestionCardReviewPage> watched(review);
    click(review, u"backToCardButton"_s);
    QTRY_VERIFY(!watched);
    // The page was pushed straight over the base page, so leaving it lands there.
    QCOMPARE(m_app->navigator().currentPage(), m_base);
}

void QuestionCardDetailsPagesTest::aReviewShowsEachAnswerAndMarksItsOptions()
{
    // Seeded by hand instead of with seedCard, so each question can have its own type, options and
    // correct answer.
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_card"_s, thisYear);
    seedCards(*m_backend, {card});
    // 1: blank stored answer, marked by text equal to the question's answer. 2: a flagged option whose text differs
    // from the stored answer. 3: its question is gone, blank answer. 4: gone, stored answer.
    seedQuestion(m_prefix + u"_q1"_s, u"ما عاصمة مصر؟"_s, u"multiple_choice"_s, u" القاهرة "_s,
                 {{u"الجيزة"_s}, {u"القاهرة "_s}, {u"أسوان"_s}});
    seedQuestion(m_prefix + u"_q2"_s, u"ما أكبر كوكب؟"_s, u"multiple_choice"_s, u"المشتري"_s,
                 {{u"زحل"_s, true}, {u"المريخ"_s}});
    // Entries in orders 1 to 4, with stored answers that are blank, different from the flagged
    // option, empty, and padded with spaces.
    seedEntries(
        *m_backend,
        {QuestionCardEntry{m_prefix + u"_e1"_s, card.id, m_prefix + u"_q1"_s, m_scope.subject, u"  "_s, 1},
         QuestionCardEntry{m_prefix + u"_e2"_s, card.id, m_prefix + u"_q2"_s, m_scope.subject, u"المريخ"_s, 2},
         QuestionCardEntry{m_prefix + u"_e3"_s, card.id, m_prefix + u"_gone3"_s, m_scope.subject, QString(), 3},
         QuestionCardEntry{m_prefix + u"_e4"_s, card.id, m_prefix + u"_gone4"_s, m_scope.subject, u" محفوظة "_s, 4}});

    auto *review = new QuestionCardReviewPage(card, *m_controller);
    detach(&m_app->navigator(), m_app->navigator().push(review));
    QTRY_VERIFY(!review->state().isLoading());
    // Collects the texts of visible option tiles that the page flagged with the markedCorrect
    // property. Hidden tiles are ignored.
    const auto marked = [review] {
        QStringList texts;
        for (QWidget *tile : review->findChildren<QWidget *>(u"option"_s)) {
            if (tile->isVisibleTo(review) && tile->property("markedCorrect").toBool())
                texts.append(tile->findChild<QLabel *>(u"optionText"_s)->text());
        }
        return texts;
    };

    QCOMPARE(labelText(review, u"typeBadge"_s), u"اختيار من متعدد"_s);
    QCOMPARE(labelText(review, u"unitBadgeText"_s), u"الوحدة 4"_s);
    QCOMPARE(labelText(review, u"subjectBadge"_s), m_scope.subject);
    // Nothing is marked until the answer is shown.
    QCOMPARE(marked(), QStringList());
    click(review, u"showAnswerButton"_s);
    // The blank stored answer falls back to the question's correct column, shown trimmed. The
    // option whose text matches it once trimmed is marked, though it was never flagged is_correct.
    QCOMPARE(labelText(review, u"answerText"_s), u"القاهرة"_s);
    QCOMPARE(marked(), QStringList{u"القاهرة "_s});
    grabIfAsked(m_app->window(), u"question-card-review-answer"_s);

    click(review, u"nextButton"_s);
    // Moving on hides the answer again.
    QVERIFY(!review->state().isAnswerVisible());
    click(review, u"showAnswerButton"_s);
    QCOMPARE(labelText(review, u"answerText"_s), u"المريخ"_s);
    // Both the flagged option and the option matching the stored answer are marked, in option
    // order.
    QCOMPARE(marked(), (QStringList{u"زحل"_s, u"المريخ"_s}));
    // Back to the first: its answer hidden again.
    click(review, u"previousButton"_s);
    QCOMPARE(review->state().entryIndex(), 0);
    QVERIFY(!review->state().isAnswerVisible());
    QCOMPARE(marked(), QStringList());

    click(review, u"nextButton"_s);
    click(review, u"nextButton"_s);
    // Entry 3's question is gone: a generic type badge, no unit badge, the fallback question text
    // and no options.
    QCOMPARE(labelText(review, u"typeBadge"_s), u"سؤال"_s);
    QVERIFY(review->findChild<QWidget *>(u"unitBadge"_s)->isHidden());
    QCOMPARE(labelText(review, u"questionText"_s), u"تعذر العثور على نص السؤال المرتبط بهذه البطاقة."_s);
    QCOMPARE(marked(), QStringList());
    click(review, u"showAnswerButton"_s);
    // A blank stored answer with no question behind it shows a fixed placeholder.
    QCOMPARE(labelText(review, u"answerText"_s), u"غير محددة"_s);
    click(review, u"nextButton"_s);
    click(review, u"showAnswerButton"_s);
    // Entry 4 shows its stored answer with the surrounding spaces trimmed.
    QCOMPARE(labelText(review, u"answerText"_s), u"محفوظة"_s);
    QCOMPARE(labelText(review, u"positionText"_s), u"4 من 4"_s);
}

void QuestionCardDetailsPagesTest::aReviewPutsDigitOnlyTextsWhereArabicStarts()
{
    // A card of its own, with the _digits suffix.
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_digits"_s, thisYear);
    seedCards(*m_backend, {card});
    // The question text, the answer and two of the options hold no letters. The third option is
    // Arabic and serves as the comparison.
    seedQuestion(m_prefix + u"_qd"_s, u"15 + 3"_s, u"multiple_choice"_s, u"+2"_s,
                 {{u"+2"_s}, {u"-3"_s}, {u"ثمانية"_s}});
    seedEntries(*m_backend,
                {QuestionCardEntry{m_prefix + u"_ed"_s, card.id, m_prefix + u"_qd"_s, m_scope.subject, u"+2"_s, 1}});

    auto *review = new QuestionCardReviewPage(card, *m_controller);
    detach(&m_app->navigator(), m_app->navigator().push(review));
    QTRY_VERIFY(!review->state().isLoading());
    click(review, u"showAnswerButton"_s);

    // A text without a strong letter sits at the right of this right-to-left page, as the Arabic one does.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    // Drops the vertical bits but keeps AlignAbsolute, so a plain AlignRight, which Qt mirrors in
    // a right-to-left layout, does not compare equal.
    const auto horizontal = [](const QLabel *label) {
        return label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    };
    QCOMPARE(horizontal(review->findChild<QLabel *>(u"questionText"_s)), right);
    QCOMPARE(horizontal(review->findChild<QLabel *>(u"answerText"_s)), right);
    QStringList texts;
    for (QWidget *tile : review->findChildren<QWidget *>(u"option"_s)) {
        const QLabel *text = tile->findChild<QLabel *>(u"optionText"_s);
        texts.append(text->text());
        QCOMPARE(horizontal(text), right);
    }
    // The options keep their seeded order.
    QCOMPARE(texts, (QStringList{u"+2"_s, u"-3"_s, u"ثمانية"_s}));
}

void QuestionCardDetailsPagesTest::aReviewOfAnEmptyOrUnreadableCardSaysSo()
{
    // With zero entries the page shows its empty message, not a failure.
    const QuestionCard empty = seedCard(0);
    auto *review = new QuestionCardReviewPage(empty, *m_controller);
    detach(&m_app->navigator(), m_app->navigator().push(review));
    QTRY_VERIFY(!review->state().isLoading());
    QCOMPARE(labelText(review, u"messageTitle"_s), u"لا توجد أسئلة للمراجعة"_s);
    QCOMPARE(labelText(review, u"messageText"_s), u"هذه البطاقة لا تحتوي حاليًا على أسئلة مرتبطة بها."_s);

    // The same refusal of the entries route used for the details page, now applied to
    // QuestionCardReviewPage.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/question_card_entries"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsController refused(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                    session->client());
    // The same empty card through the refusing controller: the entries read fails first, so the
    // failure message shows instead of the empty one.
    auto *failed = new QuestionCardReviewPage(empty, refused);
    detach(&m_app->navigator(), m_app->navigator().push(failed));
    QTRY_VERIFY(!failed->state().isLoading());
    QCOMPARE(labelText(failed, u"messageTitle"_s), u"تعذر بدء المراجعة"_s);
    QVERIFY2(labelText(failed, u"messageText"_s).startsWith(u"تعذر تحميل أسئلة المراجعة: فشل في تحميل عناصر البطاقة"_s),
             qPrintable(labelText(failed, u"messageText"_s)));
    m_app->closeWindow();
}

void QuestionCardDetailsPagesTest::aReviewTakesAThemeChangedWhileItIsOpen()
{
    const QuestionCard card = seedCard(1);
    auto *review = new QuestionCardReviewPage(card, *m_controller);
    detach(&m_app->navigator(), m_app->navigator().push(review));
    QTRY_VERIFY(!review->state().isLoading());
    // Waiting until the window is exposed means the page has been painted, so its pixels can be
    // counted.
    QVERIFY(QTest::qWaitForWindowExposed(review));
    // The current theme's colours, read from the page's palette.
    const AppThemeTokens before = AppThemeTokens::fromPalette(review->palette());
    QVERIFY(ThemePixels::countIn(*review, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    // The theme changes while the page is open.
    ThemePixels::changeTheme(*review, next);

    // The position, the badges and the entry's number, on the question shown before the change.
    QCOMPARE(review->state().entryIndex(), 0);
    // No pixel of the old theme remains and the new theme's colours appear, with the page still on
    // its first entry.
    QCOMPARE(ThemePixels::countIn(*review, before), 0);
    QVERIFY(ThemePixels::countIn(*review, next) > 0);
}

void QuestionCardDetailsPagesTest::aCardsQuestionsAreReadInOneRequestAndTheDetailsLoadUntilThen_data()
{
    // Both pages read entries and then questions, so both can be held at the same point.
    QTest::addColumn<bool>("review");
    QTest::newRow("details") << false;
    QTest::newRow("review") << true;
}

void QuestionCardDetailsPagesTest::aCardsQuestionsAreReadInOneRequestAndTheDetailsLoadUntilThen()
{
    QFETCH(bool, review);
    // Question 7 is left unwritten, so 29 of the 30 entries find their question.
    const QString gone = m_prefix + u"_q7"_s;
    const QuestionCard card = seedCard(30, {gone});
    HoldingProxy proxy(m_backend->url());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsController controller(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                       session->client());
    // The proxy holds answers to question reads, and answerHeld fires once one is held.
    proxy.holdRequestsTo("/rest/v1/questions?");
    QSignalSpy held(&proxy, &HoldingProxy::answerHeld);
    // Either page is built on the proxied controller and pushed the same way.
    QWidget *page = review ? static_cast<QWidget *>(new QuestionCardReviewPage(card, controller))
                           : static_cast<QWidget *>(new QuestionCardDetailsPage(card, controller, false, m_app->dialogs()));
    detach(&m_app->navigator(), m_app->navigator().push(page));
    // The first load-state stack under the page, whichever page it is.
    auto *body = page->findChild<AppLoadStateStack *>();
    QVERIFY(body);

    // The entries are in, the questions' answer is held: the page still says it is loading.
    QTRY_VERIFY(!held.isEmpty());
    // The entries are already in the controller's cache while the questions are still held.
    QVERIFY(controller.entriesByCardId().contains(card.id));
    QCOMPARE(body->state(), AppLoadStateStack::State::loading);
    // Clearing the held route before releasing lets any later question request pass straight
    // through.
    proxy.holdRequestsTo(QByteArray());
    proxy.release();
    QTRY_COMPARE(body->state(), AppLoadStateStack::State::loaded);
    // One read for the 29 questions (Qt may ask again for the one whose answer was held).
    const int reads = proxy.requestsTo("GET /rest/v1/questions?");
    QVERIFY2(reads <= 2, qPrintable(QString::number(reads)));

    // In entry order, the one no longer there with the fallback text and its stored answer.
    if (review) {
        QCOMPARE(labelText(page, u"questionText"_s), u"سؤال "_s + m_prefix + u"_q1"_s);
        // Six steps from position 1 reach entry 7, whose question is gone.
        for (int i = 1; i < 7; ++i)
            click(page, u"nextButton"_s);
        QCOMPARE(labelText(page, u"positionText"_s), u"7 من 30"_s);
        QCOMPARE(labelText(page, u"questionText"_s), QuestionCardContent::missingQuestionText);
    } else {
        const PrintableCardData &shown = static_cast<QuestionCardDetailsPage *>(page)->printableCard()->data();
        // The first slice has 12 rows. Row index 6 is entry 7, shown with the fallback text and
        // its stored answer.
        QCOMPARE(shown.rows.size(), 12);
        QCOMPARE(shown.rows.at(0).question, u"سؤال "_s + m_prefix + u"_q1"_s);
        QCOMPARE(shown.rows.at(6).question, QuestionCardContent::missingQuestionText);
        QCOMPARE(shown.rows.at(6).answer, u"جواب 7"_s);
        QCOMPARE(shown.rows.at(11).question, u"سؤال "_s + m_prefix + u"_q12"_s);
    }
}

void QuestionCardDetailsPagesTest::questionsThatCannotBeReadLeaveTheCardShown_data()
{
    QTest::addColumn<bool>("review");
    QTest::newRow("details, printing on open") << false;
    QTest::newRow("review") << true;
}

// The entries are read, their questions cannot be: the card shows with its stored answers and the failure is told,
// instead of a failure in the page's place.
void QuestionCardDetailsPagesTest::questionsThatCannotBeReadLeaveTheCardShown()
{
    QFETCH(bool, review);
    // Three entries, one slice.
    const QuestionCard card = seedCard(3);
    answerDialogs(1, m_folder->filePath(u"card.pdf"_s));
    // Refuses the questions route only, so the entries still load.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/questions"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsController refused(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                    session->client());
    QWidget *page = review ? static_cast<QWidget *>(new QuestionCardReviewPage(card, refused))
                           : static_cast<QWidget *>(new QuestionCardDetailsPage(card, refused, true, m_app->dialogs()));
    detach(&m_app->navigator(), m_app->navigator().push(page));
    auto *body = page->findChild<AppLoadStateStack *>();
    // The body reaches loaded, not failed, even though the questions could not be read.
    QTRY_COMPARE(body->state(), AppLoadStateStack::State::loaded);
    // The failure appears in the message bar as an error, starting with the repository's fixed
    // prefix.
    QVERIFY2(AppMessageBar::of(page)->text().startsWith(u"فشل في تحميل عناصر البطاقة: "_s),
             qPrintable(AppMessageBar::of(page)->text()));
    QCOMPARE(AppMessageBar::of(page)->kind(), AppMessageBar::Kind::error);

    if (review) {
        // Every question is unreadable, so even the first entry shows the fallback text with its
        // stored answer.
        QCOMPARE(labelText(page, u"positionText"_s), u"1 من 3"_s);
        QCOMPARE(labelText(page, u"questionText"_s), QuestionCardContent::missingQuestionText);
        click(page, u"showAnswerButton"_s);
        QCOMPARE(labelText(page, u"answerText"_s), u"جواب 1"_s);
    } else {
        const PrintableCardData &shown = static_cast<QuestionCardDetailsPage *>(page)->printableCard()->data();
        QCOMPARE(shown.rows.size(), 3);
        QCOMPARE(shown.rows.at(2).question, QuestionCardContent::missingQuestionText);
        QCOMPARE(shown.rows.at(2).answer, u"جواب 3"_s);
        // Texts it could not read are not printed by themselves.
        const LaterTurn afterTheLoad;
        QTRY_VERIFY(afterTheLoad.reached());
        // Printing on open was asked for, yet no dialog opened.
        QCOMPARE(m_app->dialogs().openedDialogs(), 0);
    }
}

// QTEST_MAIN creates the application object the widget tests need and runs the private slots in
// declaration order. The moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(QuestionCardDetailsPagesTest)
#include "question_card_details_pages_test.moc"
