/*
 * Drives the card-game settings page against a running test backend and checks what the page shows
 * and what its start and save buttons do. Each test opens a fresh signed-in window through
 * ScreenTestFixture, seeds the teacher's own questions and sometimes a saved CardGameSettings,
 * then builds the page with openPage, which waits until the controller has loaded both the
 * settings and the question source. Widgets are found by object name, so the tests depend on names
 * such as "source:my" or "questionCount:30" and not on layout. init makes a new scope, catalog
 * entry and teacher for every test, so questions seeded by one test never count in another.
 */
#include "app/app_services.h"
#include "app/page_wiring.h"
#include "features/games/data/cards/card_game_settings_store.h"
#include "features/games/presentation/cards/card_flip_game_page.h"
#include "features/games/presentation/cards/card_sequential_game_page.h"
#include "features/games/presentation/cards/setup/card_game_settings_controller.h"
#include "features/games/presentation/cards/setup/card_game_settings_page.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

// The backend is made once for the whole run; the fixture and the per-test scope, teacher and
// prefix are made again for each test.
class CardGameSettingsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fails every test at once when no backend was started, since each of them talks to it.
    void initTestCase();
    void init();
    void cleanup();

    void showsTheSavedChoiceFittedToTheQuestionsAvailable();
    void unitChipsFilterAndAllClearsThem();
    void startSavesSilentlyAndOpensTheModesPage_data();
    void startSavesSilentlyAndOpensTheModesPage();
    void startWhileSignedOutOpensNoGame();
    void aFailingSourceLoadShowsItsMessageAtTheTop();
    void editsUpdateTheShownWidgetsInPlace();
    void savingLeavesFocusAndPageWhereTheyWere();

private:
    // An empty url talks to the backend directly; the tests that pass a RouteRefusingProxy url
    // send requests through it instead.
    void openFixture(const QUrl &url = {},
                     ScreenTestFixture::Preferences preferences = ScreenTestFixture::Preferences::writable);
    // Own questions of the teacher's subject in units "1" and "2" taken in turn.
    void seedOwnQuestions(int count);
    // Uses the preferences of m_app's services, so it needs openFixture first, and it must come
    // before openPage for the page to open on the saved choices.
    void saveSettings(const CardGameSettings &settings);
    void openPage();
    template <typename T>
    T *child(const QString &name) const
    {
        // Warns with the name before returning null, so a check that fails afterwards can be
        // traced to the widget that was not found.
        T *found = m_page->findChild<T *>(name);
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }
    // The window at each size, when grabs are asked for; scrolled to the end, past the scope's made-up name, when
    // the end is what the grab shows.
    void grabIfAsked(const QString &name, bool atTheEnd)
    {
        // Nothing is grabbed unless the environment variable names a folder.
        const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        if (folder.isEmpty())
            return;
        // Each name gives three files named by width, for example
        // "cards-setup-sequential-900.png".
        for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
            m_app->window().resize(size);
            QCoreApplication::processEvents();
            if (atTheEnd) {
                // Scrolled again after every resize, because the new size changes the scroll bar's
                // maximum.
                QScrollBar *bar = child<QScrollArea>(u"settingsScroll"_s)->verticalScrollBar();
                bar->setValue(bar->maximum());
                QCoreApplication::processEvents();
            }
            m_app->window().grab().save(u"%1/cards-setup-%2-%3.png"_s.arg(folder, name).arg(size.width()));
        }
    }
    QString labelText(const QString &name) const
    {
        auto *label = child<QLabel>(name);
        return label ? label->text() : QString();
    }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ScreenTestFixture> m_app;
    TestScope m_scope;
    // Id of the catalog entry made in init, passed when the teacher's active subject is chosen.
    QString m_catalogId;
    // Prepended to every seeded question id, so ids stay unique across tests on the same backend.
    QString m_prefix;
    TestUser m_teacher;
    // Becomes null if the page is deleted, which is why openPage's wait checks it before using the
    // controller.
    QPointer<CardGameSettingsPage> m_page;
};

void CardGameSettingsPageTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void CardGameSettingsPageTest::init()
{
    m_scope = TestScope::unique();
    // The catalog entry has to exist first, because choosing the active subject takes its id.
    m_catalogId = awaitTask(
        m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
    m_prefix = uniqueQuestionId(u"cs"_s) + u'_';
    m_teacher = awaitTask(m_backend->createUser());
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope, m_catalogId));
}

void CardGameSettingsPageTest::cleanup()
{
    // The window and its pages are dropped before the events run, so flows of closed pages can
    // finish before the next test builds its own.
    m_app.reset();
    QCoreApplication::processEvents(); // let the flows of the closed pages end
}

void CardGameSettingsPageTest::openFixture(const QUrl &url, ScreenTestFixture::Preferences preferences)
{
    // The window starts at 1366 by 768, the first of the sizes grabIfAsked uses.
    m_app = std::make_unique<ScreenTestFixture>(*m_backend, url, QSize(1366, 768), preferences);
    m_app->signIn(m_teacher);
    m_app->showWindow();
}

void CardGameSettingsPageTest::seedOwnQuestions(int count)
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < count; ++i) {
        SeedQuestion question;
        question.id = m_prefix + QString::number(i);
        question.ownerId = m_teacher.id;
        question.scope = m_scope;
        // Units alternate by index: with a count of 5, questions 0, 2 and 4 go to unit "1" and 1
        // and 3 to unit "2".
        question.unit = i % 2 == 0 ? u"1"_s : u"2"_s;
        // Each question is a minute older than the one before, so question 0 is the newest.
        question.createdAt = QDateTime(QDate(2025, 4, 1), QTime(10, 0)).addSecs(-60 * i);
        seeds.append(question);
    }
    seedQuestions(*m_backend, seeds);
}

void CardGameSettingsPageTest::saveSettings(const CardGameSettings &settings)
{
    CardGameSettingsStore store(m_app->services().preferences());
    awaitTask(store.save(m_teacher.id, settings));
}

void CardGameSettingsPageTest::openPage()
{
    m_page = new CardGameSettingsPage(gamePagesServices(m_app->services()));
    m_app->start(m_page);
    // Waits up to 30 seconds for both the settings load and the source load; a page still loading
    // would show counts and chips not yet fitted to the questions.
    QTRY_VERIFY_WITH_TIMEOUT(m_page && !m_page->controller().isLoading() && !m_page->controller().isLoadingSource(),
                             30'000);
}

// Saves a count of 30 in sequential mode while only 12 questions exist, to see how the page fits a
// saved choice that exceeds what is available.
void CardGameSettingsPageTest::showsTheSavedChoiceFittedToTheQuestionsAvailable()
{
    openFixture();
    seedOwnQuestions(12);
    CardGameSettings saved;
    saved.questionSource = u"my"_s;
    saved.playMode = CardGamePlayMode::sequential;
    saved.sequentialQuestionCount = 30;
    saveSettings(saved);

    openPage();
    // When grabs are asked for, the window is grabbed at three sizes and then put back to 1366 by
    // 768, so the checks below run at the fixture's size.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
            m_app->window().resize(size);
            QTest::qWait(300);
            m_app->window().grab().save(folder + u"/card-game-setup-"_s + QString::number(size.width()) + u".png"_s);
        }
        m_app->window().resize(1366, 768);
        QTest::qWait(300);
    }

    QCOMPARE(m_page->subtitle(), u"حدد مصدر الأسئلة والوحدات وطريقة اللعب وإعدادات العرض، ثم ابدأ اللعبة."_s);
    QVERIFY(child<AppSelectionCard>(u"source:my"_s)->isSelected());
    QVERIFY(!child<AppSelectionCard>(u"source:bank"_s)->isSelected());
    QVERIFY(child<QWidget>(u"activeSubjectBox"_s));
    QCOMPARE(labelText(u"availableLine"_s), u"المتاح حاليًا: 12 سؤالًا"_s);
    QVERIFY(child<AppSelectionCard>(u"playMode:sequential"_s)->isSelected());
    // Counts above the 12 available cannot be chosen, but the saved 30 stays selected, and is not greyed as one that
    // cannot be; the round holds 12.
    for (const int count : {5, 10})
        QVERIFY(child<AppChoiceChip>(u"questionCount:%1"_s.arg(count))->isEnabled());
    for (const int count : {15, 20})
        QVERIFY(!child<AppChoiceChip>(u"questionCount:%1"_s.arg(count))->isEnabled());
    QVERIFY(child<AppChoiceChip>(u"questionCount:30"_s)->isSelected());
    QVERIFY(child<AppChoiceChip>(u"questionCount:30"_s)->isEnabled());
    QCOMPARE(child<AppChoiceChip>(u"questionCount:5"_s)->text(), u"5 أسئلة"_s);
    QCOMPARE(child<AppChoiceChip>(u"questionCount:15"_s)->text(), u"15 سؤالًا"_s);
    // The summary counts the 12 questions the round can hold, not the saved 30.
    QCOMPARE(labelText(u"summaryLine"_s), u"الجولة: 12 سؤالًا خلال دقيقة"_s);
    grabIfAsked(u"sequential"_s, true);

    // Choosing 90 seconds changes only the time part of the summary.
    child<AppChoiceChip>(u"roundTime:90"_s)->click();
    QCOMPARE(labelText(u"summaryLine"_s), u"الجولة: 12 سؤالًا خلال دقيقة ونصف"_s);

    child<AppSelectionCard>(u"playMode:individual"_s)->click();
    // In individual mode the summary shows the flip batch of up to 20 cards instead of the round.
    QCOMPARE(labelText(u"summaryLine"_s), u"مجموعة اللعب: حتى 20 بطاقة مقلوبة"_s);
    // The count chips may be gone or just hidden; either passes.
    QVERIFY(!child<AppChoiceChip>(u"questionCount:5"_s) || !child<AppChoiceChip>(u"questionCount:5"_s)->isVisible());
    child<AppChoiceChip>(u"answerTime:15"_s)->click();
    QVERIFY(child<AppChoiceChip>(u"answerTime:15"_s)->isSelected());
    // A click changes the controller's settings at once, with no save.
    QCOMPARE(m_page->controller().settings().answerTimeSeconds, 15);
    grabIfAsked(u"individual"_s, true);
}

// "unit:*" is the chip for all units; the other unit chips each add one unit to the filter.
void CardGameSettingsPageTest::unitChipsFilterAndAllClearsThem()
{
    openFixture();
    seedOwnQuestions(5);
    CardGameSettings saved;
    saved.questionSource = u"my"_s;
    saved.selectedUnits = {u"2"_s, u"7"_s}; // 7 is no unit of the source
    saveSettings(saved);

    openPage();

    // The saved unit "7" has no questions in the source, so the controller drops it on load and
    // keeps "2".
    QCOMPARE(m_page->controller().settings().selectedUnits, QStringList{u"2"_s});
    QVERIFY(!child<AppChoiceChip>(u"unit:*"_s)->isSelected());
    QVERIFY(child<AppChoiceChip>(u"unit:2"_s)->isSelected());
    QVERIFY(!child<AppChoiceChip>(u"unit:7"_s));
    // Of the 5 seeded questions, 1 and 3 are in unit "2", so two are available.
    QCOMPARE(labelText(u"availableLine"_s), u"المتاح حاليًا: سؤالان"_s);

    // Adding unit "1" brings in questions 0, 2 and 4, so all five are available while "unit:*"
    // stays unselected.
    child<AppChoiceChip>(u"unit:1"_s)->click();
    QCOMPARE(labelText(u"availableLine"_s), u"المتاح حاليًا: 5 أسئلة"_s);
    QVERIFY(child<AppChoiceChip>(u"unit:1"_s)->isSelected());

    child<AppChoiceChip>(u"unit:*"_s)->click();
    QVERIFY(child<AppChoiceChip>(u"unit:*"_s)->isSelected());
    QVERIFY(!child<AppChoiceChip>(u"unit:1"_s)->isSelected());
    // An empty unit list means no filter, which is why the available count stays at 5.
    QVERIFY(m_page->controller().settings().selectedUnits.isEmpty());
    QCOMPARE(labelText(u"availableLine"_s), u"المتاح حاليًا: 5 أسئلة"_s);
}

// Four rows: each play mode with nothing in the way, sequential with an unwritable settings
// folder, and a backend that offers no question source.
void CardGameSettingsPageTest::startSavesSilentlyAndOpensTheModesPage_data()
{
    QTest::addColumn<bool>("sequential");
    // What stands in the way of a start: nothing, a save that cannot be written, no source offered at all.
    QTest::addColumn<QString>("hindrance");
    QTest::addColumn<QString>("topMessage");
    QTest::addColumn<QString>("startMessage");

    QTest::newRow("mode/individual") << false << QString() << QString() << QString();
    QTest::newRow("mode/sequential") << true << QString() << QString() << QString();
    // The save before a start is no save of the teacher's: the game starts with the choices held for this run, and
    // the program tells of the folder once.
    QTest::newRow("mode/sequential, settings folder unwritable")
        << true << u"unwritable settings"_s << QString() << QString();
    QTest::newRow("failure/no source offered")
        << false << u"no source"_s
        << u"لا توجد مصادر أسئلة مفعلة لهذا الحساب حاليًا. راجع إعدادات مصادر الأسئلة من لوحة المدير."_s
        << u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
}

void CardGameSettingsPageTest::startSavesSilentlyAndOpensTheModesPage()
{
    QFETCH(bool, sequential);
    QFETCH(QString, hindrance);
    QFETCH(QString, topMessage);
    QFETCH(QString, startMessage);
    const CardGamePlayMode mode = sequential ? CardGamePlayMode::sequential : CardGamePlayMode::individual;
    // The no-source row follows its own path and returns early: the page never leaves, so none of
    // the checks after this block apply to it.
    if (hindrance == u"no source") {
        // No routes are refused here; only the sources route is answered, with an empty list.
        RouteRefusingProxy proxy(m_backend->url(), {});
        // Every source switched off: the backend lists none.
        proxy.answer(u"/rest/v1/question_sources"_s, 200, "[]");
        openFixture(proxy.url());
        seedOwnQuestions(3);
        openPage();
        QCOMPARE(labelText(u"errorText"_s), topMessage);
        // Taken before the click, to show that a refused start leaves the choices untouched.
        const CardGameSettings chosen = m_page->controller().settings();

        child<QAbstractButton>(u"startGame"_s)->click();

        // The start refusal goes to the message bar, apart from the load message in errorText
        // checked above.
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBar::of(m_page)->text(), startMessage, 30'000);
        QTRY_VERIFY(!m_page->controller().isSaving());
        QCOMPARE(m_app->navigator().currentPage(), m_page.data());
        QCOMPARE(m_page->controller().settings(), chosen);
        QVERIFY(child<QAbstractButton>(u"startGame"_s)->isEnabled());
        return;
    }
    // With an unwritable folder no settings can be saved before opening, so the page opens with no
    // source chosen.
    const bool unwritable = hindrance == u"unwritable settings";
    openFixture({}, unwritable ? ScreenTestFixture::Preferences::unwritable : ScreenTestFixture::Preferences::writable);
    seedOwnQuestions(3);
    if (unwritable) {
        openPage();
        // Nothing saved to open on: the teacher picks the source.
        child<AppSelectionCard>(u"source:my"_s)->click();
        // The start below needs the three seeded questions loaded, so the test waits for the
        // source load to end with all three.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_page->controller().isLoadingSource() && m_page->controller().filteredQuestions().size() == 3, 30'000);
    } else {
        CardGameSettings saved;
        saved.questionSource = u"my"_s;
        saveSettings(saved);
        openPage();
    }

    child<AppSelectionCard>(mode == CardGamePlayMode::individual ? u"playMode:individual"_s : u"playMode:sequential"_s)
        ->click();
    // Turning the switch on is checked later through showOptionsInitially in what was stored.
    child<AppSwitch>(u"showOptionsSwitch"_s)->click();
    child<QAbstractButton>(u"startGame"_s)->click();

    // The page counts as started once the navigator shows another page.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->navigator().currentPage() != m_page, 30'000);
    QWidget *game = m_app->navigator().currentPage();
    if (mode == CardGamePlayMode::individual) {
        auto *flip = qobject_cast<CardFlipGamePage *>(game);
        QVERIFY(flip);
        // The deck's batch holds all three seeded questions.
        QCOMPARE(flip->controller().deck().batch().size(), 3);
    } else {
        auto *sequential = qobject_cast<CardSequentialGamePage *>(game);
        QVERIFY(sequential);
        // The round holds all three seeded questions.
        QCOMPARE(sequential->controller().round().questionCount(), 3);
    }
    QCOMPARE(AppMessageBar::of(m_page)->text(), QString()); // the save before a start says nothing
    // The preferences write notice reports only in the unwritable row.
    QCOMPARE(m_app->services().preferences().writeNotice().hasReport(), unwritable);

    // Stored, or held for this run where the folder cannot be written.
    CardGameSettingsStore store(m_app->services().preferences());
    const CardGameSettings stored = awaitTask(store.load(m_teacher.id));
    QCOMPARE(stored.playMode, mode);
    QVERIFY(stored.showOptionsInitially);

    // Popping the game returns to the same settings page, which must still hold what was stored.
    m_app->navigator().pop();
    QCOMPARE(m_app->navigator().currentPage(), m_page.data());
    QCOMPARE(m_page->controller().settings(), stored); // the choices are kept, the source not reloaded
    QVERIFY(child<AppSelectionCard>(u"source:my"_s)->isSelected());
}

// Signing out after the page has loaded leaves the page filled in; only the start finds no current
// user.
void CardGameSettingsPageTest::startWhileSignedOutOpensNoGame()
{
    openFixture();
    seedOwnQuestions(2);
    CardGameSettings saved;
    saved.questionSource = u"my"_s;
    saveSettings(saved);
    openPage();
    // The sign-out is awaited, so the start below runs after it has finished.
    awaitTask(m_app->services().backend().signOut());

    child<QAbstractButton>(u"startGame"_s)->click();

    QTRY_COMPARE(AppMessageBar::of(m_page)->text(), u"لم يتم العثور على المستخدم الحالي."_s);
    QCOMPARE(m_app->navigator().currentPage(), m_page.data());
}

void CardGameSettingsPageTest::aFailingSourceLoadShowsItsMessageAtTheTop()
{
    // The proxy refuses the questions route, so loading the saved "my" source fails.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/questions"_s});
    openFixture(proxy.url());
    CardGameSettings saved;
    saved.questionSource = u"my"_s;
    saveSettings(saved);

    openPage();

    QCOMPARE(labelText(u"errorText"_s), u"تعذر تحميل الأسئلة من المصدر المحدد."_s);
    QVERIFY(child<AppSelectionCard>(u"source:my"_s)->isSelected());
    // The failed source shows an available count of zero.
    QCOMPARE(labelText(u"availableLine"_s), u"المتاح حاليًا: 0 سؤال"_s);
    grabIfAsked(u"load-failed"_s, false);
    child<QAbstractButton>(u"startGame"_s)->click();
    // A start after the failed load is refused with the same message as when no source is offered.
    QTRY_COMPARE(AppMessageBar::of(m_page)->text(), u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s);
}

// Widgets are held through QPointer, which becomes null if a widget is deleted, so a page that
// rebuilt its widgets on each edit would fail the checks below.
void CardGameSettingsPageTest::editsUpdateTheShownWidgetsInPlace()
{
    openFixture();
    seedOwnQuestions(4);
    CardGameSettings saved;
    saved.questionSource = u"my"_s;
    saveSettings(saved);
    openPage();

    const QPointer<QWidget> content = child<QWidget>(u"settingsContent"_s);
    const QPointer<QLabel> summary = child<QLabel>(u"summaryLine"_s);
    const QPointer<AppSelectionCard> source = child<AppSelectionCard>(u"source:my"_s);
    const QPointer<AppChoiceChip> unit = child<AppChoiceChip>(u"unit:1"_s);
    const QPointer<AppChoiceChip> roundTime = child<AppChoiceChip>(u"roundTime:90"_s);
    const QPointer<AppSwitch> showOptions = child<AppSwitch>(u"showOptionsSwitch"_s);
    QVERIFY(content && summary && source && unit && roundTime && showOptions);
    // Not visible before sequential mode is picked.
    QVERIFY(!roundTime->isVisible()); // the sequential round's settings wait for their mode

    child<AppSelectionCard>(u"playMode:sequential"_s)->click();
    roundTime->click();
    unit->click();
    showOptions->click();
    // Runs pending events, so any deferred deletion of a replaced widget would already have nulled
    // its QPointer.
    QCoreApplication::processEvents(); // a widget replaced would now be gone

    // The same widgets show the new state.
    QVERIFY(content && summary && source && unit && roundTime && showOptions);
    QCOMPARE(child<QWidget>(u"settingsContent"_s), content.data());
    QCOMPARE(child<QLabel>(u"summaryLine"_s), summary.data());
    QVERIFY(roundTime->isVisible());
    QVERIFY(roundTime->isSelected());
    QVERIFY(unit->isSelected());
    QVERIFY(!child<AppChoiceChip>(u"unit:*"_s)->isSelected());
    QVERIFY(showOptions->isChecked());
    QVERIFY(source->isSelected());
    // Unit "1" holds questions 0 and 2 of the four, so the round has two questions over 90
    // seconds.
    QCOMPARE(summary->text(), u"الجولة: سؤالان خلال دقيقة ونصف"_s);
    QCOMPARE(labelText(u"availableLine"_s), u"المتاح حاليًا: سؤالان"_s);
}

// No settings are saved, so the page opens on whatever the controller loads by default.
void CardGameSettingsPageTest::savingLeavesFocusAndPageWhereTheyWere()
{
    openFixture();
    seedOwnQuestions(4);
    openPage();
    // At 900 by 700 the content is taller than the window, so the scroll area has room to scroll;
    // the window must be active for the focus check.
    m_app->window().resize(900, 700);
    QVERIFY(QTest::qWaitForWindowActive(&m_app->window()));
    QScrollBar *bar = child<QScrollArea>(u"settingsScroll"_s)->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    auto *save = child<QAbstractButton>(u"saveSettings"_s);

    // The button is disabled while it saves: no other control takes its focus, the page stays, and it has the focus
    // again once saved.
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(!m_page->controller().isSaving() && save->isEnabled());
    QCoreApplication::processEvents();
    // The scroll position must be unchanged, so saving neither rebuilds nor scrolls the page.
    QCOMPARE(bar->value(), scrolled);
    QVERIFY(save->hasFocus());
}

QTEST_MAIN(CardGameSettingsPageTest)
#include "card_game_settings_page_test.moc"
