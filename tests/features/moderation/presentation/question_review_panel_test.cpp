/*
 * Runs the question review panel and its dialogs as a QtTest suite against a live test backend.
 * initTestCase gets the backend once for the whole run. init gives each test a fresh ReviewFixture
 * that files its own reports. showPanel signs a viewer in and hosts the panel in a fixed 1000×760
 * box, and cleanup tears down the host, then the app, then any source rows a test added. Dialogs
 * are answered through the screen fixture's dialog handler instead of by a user, while the note
 * dialog and the comparison layout are also built alone, with no backend behind them.
 */
#include "app/page_wiring.h"
#include "features/moderation/presentation/question_review_page.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "features/moderation/presentation/review_card_list.h"
#include "features/moderation/presentation/review_comparison.h"
#include "features/moderation/presentation/review_dialogs.h"
#include "features/moderation/review_fixture.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "support/screen_test_fixture.h"
#include "support/second_gateway.h"
#include "support/theme_pixels.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QGlyphRun>
#include <QMultiMap>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Each private slot is one test. QtTest calls initTestCase once, then init and cleanup around
// every test and around every row of a test that has a _data slot.
class QuestionReviewPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aQueuePastTheRowCapArrivesWholeInAnAdminBox();
    void aDecisionReloadsAndShowsItsMessage();
    void aDecisionKeepsTheReviewerWhereTheyWere();
    void theSnapshotsOptionsAndAnswerReadInTheirOwnOrder();
    void degreesAndSignsReadInOrderInTheDetailsAndTheBoxes();
    void aCuratedQuestionsReportIsUpheldOrDismissedOnly();
    void aRefusedDecisionShowsWhyAndKeepsTheQueue();
    void aRequiredNoteKeepsTheDialogOpen();
    // A _data slot fills a table of rows, and QtTest runs the test of the same name once per row,
    // reading the columns with QFETCH.
    void aBlankRequiredNoteIsSaidToBeNeededUnderIt_data();
    void aBlankRequiredNoteIsSaidToBeNeededUnderIt();
    void closingWithATypedNoteAsksFirst_data();
    void closingWithATypedNoteAsksFirst();
    void aNoteStandsAtTheRightInItsOwnOrder_data();
    void aNoteStandsAtTheRightInItsOwnOrder();
    void selfApprovalIsRefusedByTheEligibilityCheck();
    void theHistoryIsEmptyOrDated();
    void theComparisonStandsSideBySideFrom780_data();
    void theComparisonStandsSideBySideFrom780();
    void theReviewPageRefusesATeacher();
    void theQueueTakesAThemeChangedWhileItIsOpen();

private:
    // Builds a new ScreenTestFixture each time, passing url straight to it, so a test can point
    // the app at another gateway, such as a row-capped one.
    void showPanel(const TestUser &viewer, ModerationAccessSnapshot access, QUrl url = {});
    // Returns null both when the report's card has not been made and when the card has no button
    // of that name, so tests use a null result to prove a button is absent.
    QAbstractButton *button(const QString &reportId, const QString &name);
    // Answers the next note dialogs with these texts, pressing "متابعة" once each.
    void answerNotes(QStringList notes);

    // Created once in initTestCase and shared by every test, unlike the fixture below.
    std::unique_ptr<TestBackend> m_backend;
    // Replaced in init before each test, so reports filed by one test are not the next test's
    // fixture.
    std::unique_ptr<ReviewFixture> m_fixture;
    // Set only by showPanel or by a test that builds its own fixture; cleanup resets both it and
    // the host.
    std::unique_ptr<ScreenTestFixture> m_app;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host through its layout; it is only a pointer, cleared in cleanup once the host
    // is gone.
    QuestionReviewPanel *m_panel = nullptr;
    QStringList m_sourceCodes; // deleted when the test ends: the sources table is shared by every test of the run
};

void QuestionReviewPanelTest::initTestCase()
{
    // A null backend means none was started; QFAIL inside initTestCase stops every test of the
    // run.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionReviewPanelTest::init()
{
    m_fixture = std::make_unique<ReviewFixture>(*m_backend);
}

void QuestionReviewPanelTest::cleanup()
{
    // The host goes first, taking the panel with it, before the fixture whose services the panel
    // was built from.
    m_host.reset();
    m_panel = nullptr;
    m_app.reset();
    // Each code is deleted with a bound parameter; without this, rows would stay in the shared
    // table for later tests.
    for (const QString &code : std::as_const(m_sourceCodes))
        m_fixture->database.query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

void QuestionReviewPanelTest::showPanel(const TestUser &viewer, ModerationAccessSnapshot access, QUrl url)
{
    m_app = std::make_unique<ScreenTestFixture>(*m_backend, url);
    m_app->signIn(viewer);
    // As the admin panel hosts it: a box 760 px high, nothing around it.
    m_host = std::make_unique<QWidget>();
    // The fixed size is what the first test checks when it compares the panel's height to 760.
    m_host->setFixedSize(1000, 760);
    auto *layout = new QVBoxLayout(m_host.get());
    // Zero margins let the panel take the whole box, so its height equals the host's.
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new QuestionReviewPanel(moderationPagesServices(m_app->services()), std::move(access));
    layout->addWidget(m_panel);
    m_host->show();
    // Waits for the first load to finish, so every test starts with the queue already read.
    QTRY_VERIFY(!m_panel->controller().isLoading());
}

QAbstractButton *QuestionReviewPanelTest::button(const QString &reportId, const QString &name)
{
    // cardOf gives null for rows whose card is not made, as the list makes cards only for what is
    // in view.
    QWidget *card = m_panel->cardOf(reportId);
    return card ? card->findChild<QAbstractButton *>(name) : nullptr;
}

void QuestionReviewPanelTest::answerNotes(QStringList notes)
{
    // Replaces any earlier handler. The lambda is mutable so takeFirst can consume its own copy of
    // the notes, one per note dialog. Other dialogs, and note dialogs after the list runs out, are
    // rejected. It returns the dialog's own result after submit, so a note the dialog refuses
    // still counts as not accepted.
    m_app->dialogs().setDialogHandler([notes](QDialog *dialog) mutable {
        auto *noteDialog = qobject_cast<ReviewNoteDialog *>(dialog);
        if (!noteDialog || notes.isEmpty())
            return int(QDialog::Rejected);
        noteDialog->field()->setPlainText(notes.takeFirst());
        noteDialog->submit();
        return noteDialog->result();
    });
}

// Gives an empty string when the widget is null or holds no label of that name, so a missing label
// fails the comparison instead of crashing.
QString labelIn(QWidget *widget, const QString &name)
{
    auto *label = widget ? widget->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QString();
}

void QuestionReviewPanelTest::aQueuePastTheRowCapArrivesWholeInAnAdminBox()
{
    QStringList texts;
    // Twenty-five reports, more than the twenty rows the gateway below will return in one reply.
    for (int i = 0; i < 25; ++i)
        texts.append(u"سؤال رقم %1"_s.arg(i));
    const QStringList ids = m_fixture->fileReports(texts);
    // A second gateway on the same backend with a cap of 20 rows per reply; its url replaces the
    // default one for this panel only.
    SecondGateway capped(*m_backend, {u"--max-rows"_s, u"20"_s});
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id}, capped.url());

    QCOMPARE(m_panel->height(), 760);
    // Twenty-five of twenty-five although each reply holds at most 20, so the whole queue was read
    // past the cap.
    QCOMPARE(labelIn(m_panel, u"countText"_s), u"المعروض 25 من 25"_s);
    QCOMPARE(m_panel->findChild<QWidget *>(u"queueArea"_s)->isVisible(), true);
    QVERIFY(m_panel->findChild<QWidget *>(u"queueArea"_s)->height() > 300);
    // Only the cards in view are made.
    const qsizetype made = m_panel->cardList().cards().size();
    // Strictly between 0 and 25: some cards exist, but not one per report.
    QVERIFY2(made > 0 && made < 25, qPrintable(QString::number(made)));
    QWidget *first = m_panel->cardOf(ids.first());
    QVERIFY(first);
    QCOMPARE(labelIn(first, u"questionText"_s), texts.first());

    // A keystroke narrows the cards shown; it makes none again.
    const QHash<qsizetype, QWidget *> before = m_panel->cardList().cards();
    // The padding matters: with the trailing space kept, "سؤال رقم 7" would not match, and "رقم
    // 17" is not matched because "1" stands between "رقم " and "7". So "1 من 25" shows the search
    // is trimmed and matches only report 7.
    m_panel->findChild<QLineEdit *>(u"searchField"_s)->setText(u"  رقم 7 "_s);
    QCOMPARE(labelIn(m_panel, u"countText"_s), u"المعروض 1 من 25"_s);
    QCOMPARE(m_panel->cardList().rows().size(), 1);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(m_panel->cardList().cards().value(it.key()), it.value());
    // A text no report holds turns the load stack to its empty state instead of showing an empty
    // list.
    m_panel->findChild<QLineEdit *>(u"searchField"_s)->setText(u"لا يوجد"_s);
    QVERIFY(labelIn(m_panel, u"emptyText"_s) == u"لا توجد بلاغات ضمن نطاق صلاحيتك"_s);
    QCOMPARE(m_panel->findChild<AppLoadStateStack *>(u"queueArea"_s)->state(), AppLoadStateStack::State::empty);
}

void QuestionReviewPanelTest::aDecisionReloadsAndShowsItsMessage()
{
    // Filed as awaiting_review, so the card has a comparison to show, checked just below.
    const QString reportId = m_fixture->fileReports({u"سؤال الكواكب"_s}, u"awaiting_review"_s).first();
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    QWidget *card = m_panel->cardOf(reportId);
    QVERIFY(card);
    QVERIFY(card->findChild<QWidget *>(u"comparison"_s));
    // The spy starts after the first load, so it counts only the reload that follows the decision.
    QSignalSpy lists(&m_panel->controller(), &QuestionReviewController::listChanged);

    // One blank note, consumed by the single dialog that the approval opens.
    answerNotes({QString()}); // an approval may go without a note
    button(reportId, u"approveButton"_s)->click();
    // While it is sent, only the history stays open.
    QVERIFY(m_panel->controller().isBusy());
    QVERIFY(!button(reportId, u"requestChangesButton"_s)->isEnabled());
    QVERIFY(!button(reportId, u"messageButton"_s)->isEnabled());
    QVERIFY(button(reportId, u"historyButton"_s)->isEnabled());
    QTRY_COMPARE(AppMessageBar::of(m_panel)->text(), u"تم حفظ قرار المراجعة"_s);
    // One list change: the decision reloads the queue once, not once per widget.
    QCOMPARE(lists.size(), 1);
    QCOMPARE(m_fixture->status(reportId), u"resolved"_s);
    // Closed now, so gone from the open reports; the counters follow.
    QCOMPARE(labelIn(m_panel, u"emptyText"_s), u"لا توجد بلاغات ضمن نطاق صلاحيتك"_s);
    // Nothing is shown and the second figure still reads 1.
    QCOMPARE(labelIn(m_panel, u"countText"_s), u"المعروض 0 من 1"_s);
}

// After a decision the queue is read again; the reviewer stays where they were, the next report where the decided
// one stood, rather than back at the top.
void QuestionReviewPanelTest::aDecisionKeepsTheReviewerWhereTheyWere()
{
    QStringList texts;
    for (int i = 0; i < 12; ++i)
        texts.append(u"سؤال المراجعة %1"_s.arg(i));
    m_fixture->fileReports(texts, u"awaiting_review"_s);
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    ReviewCardList &list = m_panel->cardList();
    // rows() holds indexes into controller().reports(), so a row position is mapped through it to
    // the report's id.
    const auto reportAt = [this, &list](qsizetype row) {
        return m_panel->controller().reports().at(list.rows().at(row)).id;
    };
    const QString decided = reportAt(3);
    const QString next = reportAt(4);
    // Scrolls so the fourth row heads the view; the scroll bar above zero proves the list really
    // moved.
    list.showRow(list.rows().at(3));
    QVERIFY(list.verticalScrollBar()->value() > 0);
    QCOMPARE(list.shownRows().first(), list.rows().at(3));

    answerNotes({QString()});
    button(decided, u"approveButton"_s)->click();
    QTRY_COMPARE(AppMessageBar::of(m_panel)->text(), u"تم حفظ قرار المراجعة"_s);
    // Twelve reports less the one resolved leaves eleven rows.
    QCOMPARE(list.rows().size(), 11);
    QVERIFY(list.verticalScrollBar()->value() > 0);
    QVERIFY(!list.shownRows().isEmpty());
    // The first row in view is now the report that stood just after the decided one.
    QCOMPARE(m_panel->controller().reports().at(list.shownRows().first()).id, next);
}

void QuestionReviewPanelTest::theSnapshotsOptionsAndAnswerReadInTheirOwnOrder()
{
    const QString reportId = m_fixture->fileReports({u"سؤال الإشارات"_s}, u"awaiting_review"_s).first();
    // jsonb "||" merges the given keys into the stored snapshot, replacing its options and correct
    // answer while keeping its other keys.
    m_fixture->database.execute(
        u"UPDATE public.question_reports SET proposed_snapshot = proposed_snapshot || '{\"options\": [{\"text\": "
        u"\"+2\"}, {\"text\": \"-3\"}], \"correct\": \"+2\"}'::jsonb WHERE id = '%1'"_s.arg(reportId));
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    QWidget *card = m_panel->cardOf(reportId);
    QVERIFY(card);
    // Each option beside its bullet at the page's side, and the answer after its caption, read as typed.
    QStringList options;
    for (const QLabel *line : card->findChildren<QLabel *>(u"snapshotOption"_s))
        options.append(line->text());
    // Each option is compared with isolated applied, so "+2" keeps its sign before the digit
    // inside the right-to-left label.
    QCOMPARE(options, (QStringList{u"• "_s + isolated(u"+2"_s), u"• "_s + isolated(u"-3"_s)}));
    QStringList answers;
    for (const QLabel *answer : card->findChildren<QLabel *>(u"snapshotAnswer"_s))
        answers.append(answer->text());
    QVERIFY(answers.contains(u"الإجابة: "_s + isolated(u"+2"_s)));
    // The grab is saved only when the environment variable names a folder; otherwise nothing is
    // written.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        m_host->grab().save(folder + u"/review-panel-1000x760.png"_s);
}

// The report's details and the boxes before and after the correction read "الخيار C°100 يساوي (F°212)" and
// "(F = 100°C°212)؟"; an option "C°100 ماء سائل".
void QuestionReviewPanelTest::degreesAndSignsReadInOrderInTheDetailsAndTheBoxes()
{
    const QString reportId = m_fixture->fileReports({u"سؤال الحرارة"_s}, u"awaiting_review"_s).first();
    // Details, question text and an option each mix a left-to-right unit such as "100°C" into
    // Arabic, with the equation placed inside brackets.
    m_fixture->database.execute(
        u"UPDATE public.question_reports SET details = 'الخيار 100°C يساوي (212°F)', proposed_snapshot = "
        u"proposed_snapshot || '{\"text\": \"هل (212°F = 100°C)؟\", \"options\": [{\"text\": \"100°C ماء سائل\"}, "
        u"{\"text\": \"-5 درجات\"}], \"correct\": \"100°C ماء سائل\"}'::jsonb WHERE id = '%1'"_s.arg(reportId));
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    QWidget *card = m_panel->cardOf(reportId);
    QVERIFY(card);
    // As a right-to-left line lays out what the label draws: each run left to right where it was written.
    const auto shown = [](const QLabel *label) {
        const QString text = isolatedLines(label->text());
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        QMultiMap<qreal, QChar> byPosition;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QList<QGlyphRun> runs = line.glyphRuns(int(i), 1);
            if (text.at(i).category() != QChar::Other_Format && !runs.isEmpty() && !runs.first().positions().isEmpty())
                byPosition.insert(runs.first().positions().first().x(), text.at(i));
        }
        QString visual;
        for (const QChar c : std::as_const(byPosition))
            visual += c;
        return visual;
    };
    const QLabel *details = card->findChild<QLabel *>(u"detailsText"_s);
    QVERIFY(details);
    // Both units appear as written, digits before the degree sign and letter, instead of being
    // split or reversed.
    QVERIFY2(shown(details).contains(u"100°C"_s) && shown(details).contains(u"212°F"_s), qPrintable(shown(details)));
    bool equation = false;
    for (const QLabel *text : card->findChildren<QLabel *>(u"snapshotText"_s))
        equation = equation || shown(text).contains(u"212°F = 100°C"_s);
    QVERIFY(equation);
    QStringList options;
    for (const QLabel *line : card->findChildren<QLabel *>(u"snapshotOption"_s)) {
        // Only the two options filed above are kept, found by their Arabic words, whatever other
        // options the snapshot holds.
        if (line->text().contains(u"درجات"_s) || line->text().contains(u"سائل"_s))
            options.append(shown(line));
    }
    QCOMPARE(options.size(), 2);
    for (const QString &option : std::as_const(options)) {
        // The bullet at the right end, the unit after its number, the minus before its 5.
        QVERIFY2(option.endsWith(u'•'), qPrintable(option));
        QVERIFY2(option.contains(u"100°C"_s) || option.contains(u"-5"_s), qPrintable(option));
    }
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        m_host->grab().save(folder + u"/review-panel-degrees.png"_s);
}

void QuestionReviewPanelTest::aCuratedQuestionsReportIsUpheldOrDismissedOnly()
{
    // A source's question, with no owner, reported by a teacher: it waits for the administrators.
    const QString code = TestDatabase::uniqueName(u"panel_source"_s);
    const QString text = TestDatabase::uniqueName(u"سؤال مصدر"_s);
    const QString questionId = uniqueQuestionId();
    // Added to the cleanup list before the insert, so the row is deleted even if a later step of
    // this test fails.
    m_sourceCodes.append(code);
    m_fixture->database.query(u"INSERT INTO public.question_sources (code, name_ar) VALUES ($1, 'مصدر')"_s, {code});
    // owner_id is NULL and source_type is the new source's code, making the question one with no
    // owner.
    m_fixture->database.query(
        u"INSERT INTO public.questions (id, owner_id, source_type, is_public, stage, grade, period, subject, text, "
        "type, correct, source_review_status) VALUES ($1, NULL, $2, true, $3, $4, $5, $6, $7, 'fill_blank', 'نعم', "
        "'published')"_s,
        {questionId, code, m_fixture->scope.stage, m_fixture->scope.grade, m_fixture->scope.period,
         m_fixture->scope.subject, text});
    // The report is filed through the REST service as the fixture's reporter, and selecting "id"
    // returns the new row's id.
    RestQuery reports(u"question_reports"_s);
    reports.select(u"id"_s);
    const QJsonArray filed = awaitTask(
        m_backend->service().insert(std::move(reports),
                                    QJsonObject{{u"question_id"_s, questionId},
                                                {u"reporter_id"_s, m_fixture->reporter.id},
                                                {u"reason"_s, u"wrong_answer"_s}}));
    const QString reportId = filed.first().toObject().value(u"id"_s).toString();
    const TestUser admin = awaitTask(m_backend->createAdmin());
    showPanel(admin, {true, false, false, admin.id});
    // Searching for the question's unique text brings its card into view among the cards that are
    // made.
    m_panel->controller().setSearch(text);
    QTRY_VERIFY(m_panel->cardOf(reportId));

    QCOMPARE(button(reportId, u"approveButton"_s)->text(), u"اعتماد البلاغ وإيقاف السؤال"_s);
    QVERIFY(button(reportId, u"dismissButton"_s));
    // With no owner there is no one to ask for changes or to message, so both buttons are absent.
    QVERIFY(!button(reportId, u"requestChangesButton"_s));
    QVERIFY(!button(reportId, u"messageButton"_s));

    answerNotes({QString()});
    button(reportId, u"approveButton"_s)->click();
    QTRY_COMPARE(AppMessageBar::of(m_panel)->text(), u"تم حفظ قرار المراجعة"_s);
    QCOMPARE(m_fixture->status(reportId), u"resolved"_s);
    // The approval also turns the question inactive; the query returns rows of optional cells,
    // read here as text.
    QCOMPARE(m_fixture->database.query(u"SELECT is_active::text FROM public.questions WHERE id = $1"_s, {questionId})
                 .first()
                 .first(),
             std::optional<QString>(u"false"_s));
}

void QuestionReviewPanelTest::aRefusedDecisionShowsWhyAndKeepsTheQueue()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}).first();
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    // Another reviewer closes it meanwhile.
    m_fixture->database.execute(
        u"UPDATE public.question_reports SET status = 'dismissed' WHERE id = '%1'"_s.arg(reportId));
    QSignalSpy lists(&m_panel->controller(), &QuestionReviewController::listChanged);

    answerNotes({u"سبب واضح"_s});
    button(reportId, u"dismissButton"_s)->click();
    QTRY_VERIFY(AppMessageBar::of(m_panel)->text().startsWith(u"تعذر تنفيذ قرار المراجعة: "_s));
    QCOMPARE(AppMessageBar::of(m_panel)->kind(), AppMessageBar::Kind::error);
    // No list change: a refused decision leaves the queue as it was instead of reloading it.
    QCOMPARE(lists.size(), 0);
    QVERIFY(!m_panel->controller().isBusy());
    // The buttons are enabled again, so the reviewer can try once more.
    QVERIFY(button(reportId, u"dismissButton"_s)->isEnabled());
}

void QuestionReviewPanelTest::aRequiredNoteKeepsTheDialogOpen()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}).first();
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    bool stayedOpen = false;
    // Captures stayedOpen by reference so the test can read it after the handler returns.
    m_app->dialogs().setDialogHandler([&stayedOpen](QDialog *dialog) {
        auto *noteDialog = qobject_cast<ReviewNoteDialog *>(dialog);
        // Spaces and a line break only, which counts as blank.
        noteDialog->field()->setPlainText(u" \n "_s);
        noteDialog->submit();
        // A result of 0 is not Accepted, and an empty optional note means the dialog did not take
        // the blank text.
        stayedOpen = noteDialog->result() == 0 && !noteDialog->note();
        return int(QDialog::Rejected); // then closed by tapping outside
    });
    button(reportId, u"requestChangesButton"_s)->click();
    // One dialog opened for the single click; a refused note did not open a second one.
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 1);
    QVERIFY(stayedOpen);
    QCOMPARE(m_fixture->status(reportId), u"reported"_s);
    QVERIFY(!m_panel->controller().isBusy());
}

void QuestionReviewPanelTest::aBlankRequiredNoteIsSaidToBeNeededUnderIt_data()
{
    // asked picks a note request below; said is the message expected under a blank note, left
    // empty where the note is optional.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("said");
    const QString note = u"الملاحظة مطلوبة لهذا القرار"_s;
    QTest::newRow("decision/request changes") << u"request changes"_s << note;
    QTest::newRow("decision/dismiss") << u"dismiss"_s << note;
    QTest::newRow("decision/dismiss, curated") << u"dismiss curated"_s << note;
    QTest::newRow("message to the owner") << u"message"_s << u"الرسالة مطلوبة"_s;
    QTest::newRow("self approval's reason") << u"self approval"_s << u"سبب الاعتماد الاستثنائي مطلوب"_s;
    QTest::newRow("decision/approve, optional") << u"approve"_s << QString();
}

// "متابعة" on a blank required note says why it does nothing, right under the note; the words go once a note is
// typed. An optional note closes blank.
void QuestionReviewPanelTest::aBlankRequiredNoteIsSaidToBeNeededUnderIt()
{
    QFETCH(QString, asked);
    QFETCH(QString, said);
    // The curated dismissal passes true as the second argument; each key matches one "asked" value
    // of the data rows.
    const QHash<QString, ReviewNoteRequest> requests{
        {u"request changes"_s, reviewNoteRequest(ReviewDecision::requestChanges)},
        {u"dismiss"_s, reviewNoteRequest(ReviewDecision::dismissReport)},
        {u"dismiss curated"_s, reviewNoteRequest(ReviewDecision::dismissReport, true)},
        {u"message"_s, reviewerMessageRequest()},
        {u"self approval"_s, selfOverrideReasonRequest()},
        {u"approve"_s, reviewNoteRequest(ReviewDecision::approveCorrection)},
    };
    // Built and shown alone, with no panel or fixture, since only the dialog's own behaviour is
    // checked.
    ReviewNoteDialog dialog(requests.value(asked));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPlainTextEdit *field = dialog.field();
    auto *proceed = dialog.findChild<QAbstractButton *>(u"continueButton"_s);
    QVERIFY(proceed);
    field->setPlainText(u" \n "_s);
    QTest::mouseClick(proceed, Qt::LeftButton);
    QLabel *missing = dialog.missingLabel();
    // An optional note accepts blank and yields an empty string, not an empty optional, with the
    // message left hidden.
    if (said.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.note(), std::optional<QString>(QString()));
        QVERIFY(missing->isHidden());
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.note());
    QCOMPARE(missing->text(), said);
    // Retried until the label has area on screen, since it appears only after the layout runs.
    QTRY_VERIFY(!missing->visibleRegion().isEmpty());
    // Between the note and the buttons, a few pixels under the note, once the dialog has made room for it.
    const auto gapUnderTheNote = [&] {
        // Top of the label minus bottom of the field, both mapped to the dialog: a field ending at
        // y 200 and a label at 204 gives 4, inside the 0 to 8 allowed.
        return missing->mapTo(&dialog, QPoint(0, 0)).y() - field->mapTo(&dialog, QPoint(0, field->height())).y();
    };
    QTRY_VERIFY2(gapUnderTheNote() >= 0 && gapUnderTheNote() <= 8,
                 qPrintable(u"%1 px under the note"_s.arg(gapUnderTheNote())));
    // The label ends no lower than the top of the continue button.
    QVERIFY(missing->mapTo(&dialog, QPoint(0, missing->height())).y() <= proceed->mapTo(&dialog, QPoint(0, 0)).y());
    QVERIFY(field->hasFocus());

    // Typed, the words go, and the room they took with them.
    const int withTheWords = dialog.height();
    field->setPlainText(u"السبب"_s);
    QVERIFY(missing->isHidden());
    // The dialog shrinks by at least the label's height once the message hides.
    QTRY_VERIFY(dialog.height() <= withTheWords - missing->height());
    QTest::mouseClick(proceed, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.note(), std::optional<QString>(u"السبب"_s));
}

void QuestionReviewPanelTest::closingWithATypedNoteAsksFirst_data()
{
    // typed goes in the field, drop is the queued answer to the confirm question, questions is how
    // many confirmations are expected and closed is whether Escape closed the dialog.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("typed/keep editing") << u"سبب القرار"_s << false << 1 << false;
    QTest::newRow("typed/drop it") << u"سبب القرار"_s << true << 1 << true;
    QTest::newRow("blank") << u"  "_s << false << 0 << true;
}

// Escape drops a typed note only after the question the staff's other dialogs ask; a blank one goes at once.
void QuestionReviewPanelTest::closingWithATypedNoteAsksFirst()
{
    QFETCH(QString, typed);
    QFETCH(bool, drop);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}).first();
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    // Queued before the dialog opens; in the blank row no question is asked and the answer goes
    // unused.
    m_app->dialogs().queueConfirmAnswer(drop);
    std::optional<bool> closedByEscape;
    QString kept;
    m_app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *noteDialog = qobject_cast<ReviewNoteDialog *>(dialog);
        if (!noteDialog)
            return int(QDialog::Rejected);
        // Shown and awaited before the key is sent, so Escape reaches a window that is exposed.
        noteDialog->show();
        if (!QTest::qWaitForWindowExposed(noteDialog))
            return int(QDialog::Rejected);
        noteDialog->field()->setPlainText(typed);
        // The question is answered as it is asked: what Escape did is done when the key has been handled.
        QTest::keyClick(noteDialog->field(), Qt::Key_Escape);
        // Read before the handler returns Rejected, as the dialog's state right after Escape.
        closedByEscape = !noteDialog->isVisible();
        kept = noteDialog->field()->toPlainText();
        return int(QDialog::Rejected); // then closed another way, as the test ends
    });
    button(reportId, u"dismissButton"_s)->click();
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 1);
    QVERIFY(closedByEscape);
    QCOMPARE(*closedByEscape, closed);
    // Counts the confirm questions asked: one when text was typed, none when it was blank.
    QCOMPARE(m_app->dialogs().questions().size(), questions);
    if (questions > 0)
        QCOMPARE(m_app->dialogs().questions().first().title, u"تعديلات غير محفوظة"_s);
    // The field still holds the typed text in each row, including the one whose note was dropped.
    QCOMPARE(kept, typed);
    QCOMPARE(m_fixture->status(reportId), u"reported"_s);
}

void QuestionReviewPanelTest::aNoteStandsAtTheRightInItsOwnOrder_data()
{
    QTest::addColumn<QString>("note");
    // reading is the paragraph direction expected from the text: digits, signs or Latin give left
    // to right, and a leading Arabic word gives right to left.
    QTest::addColumn<Qt::LayoutDirection>("reading");
    QTest::newRow("a sum") << u"15 + 3"_s << Qt::LeftToRight;
    QTest::newRow("a sign first") << u"+2"_s << Qt::LeftToRight;
    QTest::newRow("latin") << u"Paris"_s << Qt::LeftToRight;
    QTest::newRow("arabic with digits") << u"الناتج 15 + 3"_s << Qt::RightToLeft;
}

// The note fields of the staff dialogs read a text of digits, signs or Latin letters in its own order ("15 + 3",
// never "3 + 15"), at the page's side, and keep it as typed.
void QuestionReviewPanelTest::aNoteStandsAtTheRightInItsOwnOrder()
{
    QFETCH(QString, note);
    QFETCH(Qt::LayoutDirection, reading);
    // Installed on the application so the dialog's field takes the app's input conventions before
    // it is built.
    AppInputConventions::install(*QCoreApplication::instance());
    ReviewNoteDialog dialog({u"ملاحظة"_s, u"اكتب الملاحظة"_s, false});
    dialog.resize(480, 320);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPlainTextEdit *field = dialog.field();
    field->setPlainText(note);

    const QTextBlock block = field->document()->firstBlock();
    // The block's direction follows its content, as the data rows expect.
    QCOMPARE(block.textDirection(), reading);
    // The edge of the text where reading starts (left to right: where it ends) stands at the field's right.
    QTextCursor edge(block);
    // The edge where reading starts in a right-to-left block, or where it ends in a left-to-right
    // one; either way the edge that should sit at the right.
    edge.movePosition(reading == Qt::LeftToRight ? QTextCursor::EndOfBlock : QTextCursor::StartOfBlock);
    const int x = field->cursorRect(edge).x();
    // Within 24 px of the viewport's right side.
    QVERIFY2(x > field->viewport()->width() - 24,
             qPrintable(u"at x %1 of %2"_s.arg(x).arg(field->viewport()->width())));

    dialog.submit();
    // The submitted note equals the typed text exactly, with no marks added for its direction.
    QCOMPARE(dialog.note(), std::optional<QString>(note));
}

void QuestionReviewPanelTest::selfApprovalIsRefusedByTheEligibilityCheck()
{
    // The subject has its own moderator: somebody else can review the super administrator's question.
    const TestUser superAdmin = awaitTask(m_backend->createUser(QJsonObject{{u"role"_s, u"super_admin"_s}}));
    const QString reportId = m_fixture->fileReports({u"سؤالي"_s}, u"awaiting_review"_s, superAdmin.id).first();
    showPanel(superAdmin, {true, true, false, superAdmin.id});
    QWidget *card = m_panel->cardOf(reportId);
    // The card marks the question as the viewer's own and offers no plain approve button.
    QVERIFY(card->findChild<QWidget *>(u"ownQuestionNotice"_s));
    QVERIFY(!button(reportId, u"approveButton"_s));

    // The self-approval runs the eligibility check first; being refused, it opens no dialog.
    button(reportId, u"selfOverrideButton"_s)->click();
    QTRY_COMPARE(AppMessageBar::of(m_panel)->text(),
                 u"لا يمكن الاعتماد الذاتي ما دام يوجد مدير أو مشرف آخر مؤهل لمراجعة هذا السؤال."_s);
    // No dialog and no confirm question, and the report keeps its status.
    QCOMPARE(m_app->dialogs().openedDialogs(), 0);
    QVERIFY(m_app->dialogs().questions().isEmpty());
    QCOMPARE(m_fixture->status(reportId), u"awaiting_review"_s);
}

void QuestionReviewPanelTest::theHistoryIsEmptyOrDated()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}).first();
    // Events for this report are deleted so the history starts empty.
    m_fixture->database.execute(
        u"DELETE FROM public.question_moderation_events WHERE report_id = '%1'"_s.arg(reportId));
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    QStringList shown;
    // Gathers every label's text from the history dialog and accepts it, so the test can look for
    // the empty-history text and the event's fields.
    m_app->dialogs().setDialogHandler([&shown](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            shown.append(label->text());
        return int(QDialog::Accepted);
    });
    button(reportId, u"historyButton"_s)->click();
    // openedDialogs keeps counting across clicks, so the second opening below is compared with 2.
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 1);
    QVERIFY2(shown.contains(u"لا توجد أحداث مسجلة"_s), qPrintable(shown.join(u" | "_s)));

    // Noon of the 5th of March, so that any machine's time zone keeps the day.
    m_fixture->database.execute(
        u"INSERT INTO public.question_moderation_events (report_id, action, note, created_at) "
        u"VALUES ('%1', 'reviewer_message', 'شكرًا <b>لك</b>', '2026-03-05 12:00:00+00')"_s.arg(reportId));
    shown.clear();
    button(reportId, u"historyButton"_s)->click();
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 2);
    // Set left to right, so that the day stays first in the right-to-left dialog.
    QVERIFY2(shown.contains(u"\u206605/03/2026\u2069"_s), qPrintable(shown.join(u" | "_s)));
    // The note's text arrives as stored, angle brackets included.
    QVERIFY(shown.contains(u"شكرًا <b>لك</b>"_s));
    QVERIFY(!shown.contains(u"لا توجد أحداث مسجلة"_s));
}

void QuestionReviewPanelTest::theComparisonStandsSideBySideFrom780_data()
{
    // The rows sit on either side of the 780 px threshold, with 780 itself side by side.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("width: 780 side by side") << 780 << true;
    QTest::newRow("width: 779 stacked") << 779 << false;
    QTest::newRow("width: 1100 side by side") << 1100 << true;
}

void QuestionReviewPanelTest::theComparisonStandsSideBySideFrom780()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    QWidget host;
    // A right-to-left host, so "before" should take the right half.
    host.setLayoutDirection(Qt::RightToLeft);
    auto *before = new QLabel(u"قبل التصحيح"_s);
    auto *after = new QLabel(u"بعد التصحيح"_s);
    ReviewComparison comparison(before, after, &host);
    // Sized to its own heightForWidth, so the layout is judged at the height it asks for.
    comparison.resize(width, comparison.heightForWidth(width));
    host.show();
    // Equal y for both labels means side by side, different y means stacked.
    QCOMPARE(before->y() == after->y(), sideBySide);
    if (sideBySide) {
        QVERIFY(before->x() > after->x()); // the reading start is the right
        // Each half takes the width less the gap, divided by two with integer division.
        QCOMPARE(before->width(), (width - ReviewComparison::gap) / 2);
    } else {
        QVERIFY(before->y() < after->y());
        // Stacked, each label takes the full width.
        QCOMPARE(before->width(), width);
    }
}

void QuestionReviewPanelTest::theReviewPageRefusesATeacher()
{
    // Its own app fixture and no showPanel, since the page, not the panel, decides access.
    m_app = std::make_unique<ScreenTestFixture>(*m_backend);
    m_app->signIn(m_fixture->reporter);
    auto *page = new QuestionReviewPage(moderationPagesServices(m_app->services()));
    m_app->start(page);
    QTRY_VERIFY(!page->isLoading());
    QVERIFY(page->findChild<QWidget *>(u"reviewAccessDenied"_s));
    QCOMPARE(labelIn(page, u"deniedText"_s), u"لا توجد صلاحية لمراجعة الأسئلة لهذا الحساب"_s);
    // A denied page builds no panel at all.
    QVERIFY(!page->findChild<QuestionReviewPanel *>());

    // The same fixture signs in as the moderator, and a new page is built for that account.
    m_app->signIn(m_fixture->moderator);
    auto *moderatorPage = new QuestionReviewPage(moderationPagesServices(m_app->services()));
    m_app->start(moderatorPage);
    QTRY_VERIFY(!moderatorPage->isLoading());
    QVERIFY(moderatorPage->findChild<QuestionReviewPanel *>());
}

void QuestionReviewPanelTest::theQueueTakesAThemeChangedWhileItIsOpen()
{
    const QStringList ids = m_fixture->fileReports({u"سؤال الألوان"_s});
    showPanel(m_fixture->moderator, {false, false, true, m_fixture->moderator.id});
    QVERIFY(m_panel->cardOf(ids.first()));
    // Tokens read from the host's palette before the change, to count pixels painted with the old
    // theme.
    const AppThemeTokens before = AppThemeTokens::fromPalette(m_host->palette());
    // The old theme is on screen before the switch, so the zero after it means something.
    QVERIFY(ThemePixels::countIn(*m_host, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    // Changed while the panel is showing, not before it is built.
    ThemePixels::changeTheme(*m_host, next);

    // The open-reports counter and the open report's chip and tile among them.
    QCOMPARE(ThemePixels::countIn(*m_host, before), 0);
    QVERIFY(ThemePixels::countIn(*m_host, next) > 0);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(QuestionReviewPanelTest)
#include "question_review_panel_test.moc"
