/*
 * Tests the honeycomb game's setup page against a live test backend and database, driving it
 * through its named child widgets the way a teacher would. Each test seeds its own subject,
 * sources and questions under a unique prefix, may store settings or usage beforehand, then opens
 * the page inside a navigator and waits for both loads to finish. The page is given a portal
 * factory that records every round's inputs, so a started match shows up as a new entry in
 * m_portalInputs and a widget named portal1, portal2 and so on. Cleanup waits for queued usage
 * writes to drain before it drops the services and deletes the seeded source rows.
 */
#include "app/app_services.h"
#include "app/page_wiring.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/data/honeycomb/honeycomb_game_settings_store.h"
#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_page.h"
#include "features/games/presentation/shared/setup_widgets.h"
#include "features/questions/question_test_rows.h"
#include "platform/async/keyed_task_queue.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Builds the count line the page is expected to show: the total goes through arabicCount with the
// question noun, so its wording follows the number, while the remaining count is inserted as a
// plain number.
QString countLine(int total, int remaining)
{
    return u"إجمالي المصدر وفق الاختيار: %1 • المتبقي قبل إعادة الدورة: %2"_s
        .arg(arabicCount(total, ArabicNouns::question()))
        .arg(remaining);
}

// True when no line of the label's text is cut off at its left edge, where right-to-left lines end.
bool leftEdgeClear(QLabel *label)
{
    // The label is grabbed as drawn, so the check sees the wrapped text exactly as the teacher
    // would.
    const QImage picture = label->grab().toImage();
    // The bottom-left pixel is taken as the background, on the assumption that the last row at the
    // left edge holds no text.
    const QColor ground = picture.pixelColor(0, picture.height() - 1);
    // Each row of the leftmost pixel column is compared with that background; any ink in this
    // column means a right-to-left line ran up to the edge and was clipped.
    for (int y = 0; y < picture.height(); ++y) {
        const QColor shown = picture.pixelColor(0, y);
        // A summed channel difference above 60 counts as ink. For example, white ground
        // (255,255,255) against dark text (40,40,40) differs by 645, while slight antialiasing
        // that moves each channel by a few steps stays below the limit.
        if (std::abs(shown.red() - ground.red()) + std::abs(shown.green() - ground.green())
                + std::abs(shown.blue() - ground.blue())
            > 60)
            return false;
    }
    return true;
}

// Gives the ids in sorted order, so a match's drawn questions can be compared with the expected
// ids whatever order they were drawn in.
QStringList sortedIds(const QList<Question> &questions)
{
    QStringList ids;
    for (const Question &question : questions)
        ids.append(question.id);
    ids.sort();
    return ids;
}

} // namespace

// Each test method runs between init and cleanup on a freshly created scope, teacher and services.
// The private helpers seed data, open the page and read or click its widgets by object name.
class HoneycombGameSettingsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savedChoicesAreFittedToTheLoadedSource_data();
    void savedChoicesAreFittedToTheLoadedSource();
    void unitChipsSelectAndChangingTheSourceClearsThem();
    void goldenCellsAndTheTimeFollowTheMode();
    void theGoldenNotesShowWholeAtEveryWidth_data();
    void theGoldenNotesShowWholeAtEveryWidth();
    void editsUpdateTheShownWidgetsInPlace();
    void startIsRefusedWithTheFirstFailingCheck_data();
    void startIsRefusedWithTheFirstFailingCheck();
    void aMatchStartsFromRoundOneAndTheCountReloadsOnlyWhenThePageShowsAgain();
    void startingWithoutASignedInUserStillOpensTheMatch();
    void unreadableSourcesShowTheErrorCardAndRefuseTheStart();
    void aLogOutOfStepWithTheAccountTellsTheTeacherToPlayOn();
    void anUnwritableSettingsFolderIsNamedAndTheMatchStillStarts();
    void soundsShowAsTheyWereWhenThePageOpened();
    void savingHoldsBothButtonsAndConfirms();
    void closingThePageWhileItLoadsIsHarmless();
    void theColoursFollowAThemeChangeWhileThePageIsOpen();

private:
    // Replaces m_app with a new fixture opened at url; it signs the teacher in only when url is
    // the test backend's own address.
    void openServices(const QUrl &url);
    void chooseActiveSubject();
    // Inserts an enabled custom source for the teacher's catalog entry and records its code so
    // cleanup can delete it.
    QString seedSource(const QString &name, bool lockUnits = false, const QString &forcedBoardType = u"none"_s);
    // Questions of the shared bank (source "bank") or of a curated source, in units "1" and "2" taken in turn.
    QStringList seedQuestions(const QString &sourceType, int count, const QString &type = u"multiple_choice"_s);
    // Writes settings through the same store the page reads, under the teacher's id.
    void saveSettings(const HoneycombGameSettings &settings);
    // Marks each id as used for sourceCode through the usage repository, and fails the test if any
    // mark is refused.
    void markUsed(const QStringList &ids, const QString &sourceCode);
    // Opens a new page on top of the navigator with a recording portal factory, shows the stack
    // and returns only after both loads are done.
    HoneycombGameSettingsPage *openPage();
    void waitUntilLoaded();
    // Clicks the named button and fails the test if it is missing or disabled, so a click on a
    // held control can never pass silently.
    void click(const QString &name);
    // Returns an empty string when no label has that name, so comparisons fail with the text
    // difference rather than crashing.
    QString text(const QString &name) const;
    // The page keeps its widgets and hides what does not apply.
    bool shown(const QString &name) const;
    // Reads the text of the message bar attached to the page, which is where refusals and
    // confirmations appear.
    QString message() const { return AppMessageBar::of(m_page)->text(); }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ScreenTestFixture> m_app;
    // Unique stage, grade, period and subject for one test, so seeded questions are not shared
    // between tests.
    TestScope m_scope;
    QString m_catalogId;
    // Unique prefix for every question id and source code that the test seeds, so rows can be told
    // apart and deleted.
    QString m_prefix;
    TestUser m_teacher;
    // Codes of the sources seeded by the current test; cleanup deletes them and clears the list.
    QStringList m_sourceCodes;
    QStackedWidget *m_stack = nullptr;
    Navigator *m_navigator = nullptr;
    HoneycombGameSettingsPage *m_page = nullptr;
    // Inputs handed to the portal factory, one entry for each match or round the page started, in
    // order.
    QList<HoneycombRoundInputs> m_portalInputs;
    // Holds the tasks returned by each navigator push so they stay alive until cleanup, after the
    // stack is deleted.
    std::vector<QCoro::Task<QVariant>> m_pageTasks;
};

void HoneycombGameSettingsPageTest::initTestCase()
{
    // The backend comes from the environment; without it every test fails at once with the
    // fixture's message.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void HoneycombGameSettingsPageTest::init()
{
    m_scope = TestScope::unique();
    // A subject row must name a catalog entry; the entry carries the scope's texts.
    m_catalogId = awaitTask(
        m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
    m_prefix = uniqueQuestionId(u"gs"_s) + u'_';
    m_teacher = awaitTask(m_backend->createUser());
    m_portalInputs.clear();
    // The stack is created at a laptop-sized window, 1366 by 768; some tests resize it later.
    m_stack = new QStackedWidget;
    m_stack->resize(1366, 768);
    m_navigator = new Navigator(m_stack);
    // A plain widget is pushed first, so the settings page always has a page beneath it and
    // popping the page leaves something to show.
    m_pageTasks.push_back(m_navigator->push(new QWidget));
    openServices(m_backend->url());
}

void HoneycombGameSettingsPageTest::cleanup()
{
    // Deleting the stack destroys the navigator and any open pages along with it; m_page is
    // cleared because it now dangles.
    delete m_stack;
    m_page = nullptr;
    // The push tasks are released only after their pages are gone.
    m_pageTasks.clear();
    QCoreApplication::processEvents(); // let the flows of the closed pages end
    // Usage marks are written in the background, keyed by teacher and source; waiting until the
    // bank key is idle keeps a late write from outliving the services that are reset next.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->services().questionUsageWrites().isIdle(
                                 HoneycombQuestionUsageRepository::localKey(m_teacher.id, u"bank"_s)),
                             30'000);
    m_app.reset();
    // Seeded source rows are removed by code; the questions and users are left alone.
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

void HoneycombGameSettingsPageTest::openServices(const QUrl &url)
{
    m_app = std::make_unique<ScreenTestFixture>();
    // The fixture connects to url with the backend's anon key; for a closed port this still opens,
    // and the page's reads fail later.
    awaitTask(m_app->open(url, m_backend->anonKey()));
    if (url == m_backend->url())
        m_app->signIn(m_teacher);
}

void HoneycombGameSettingsPageTest::chooseActiveSubject()
{
    // Makes the test's scope the teacher's active subject, which the page uses to offer sources
    // and questions.
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope, m_catalogId));
}

// Linked to the teacher's subject, so that no other test's teacher is offered it.
QString HoneycombGameSettingsPageTest::seedSource(const QString &name, bool lockUnits, const QString &forcedBoardType)
{
    // The code carries the test prefix, for example prefix plus "locked", so it is unique and easy
    // to delete.
    const QString code = m_prefix + name;
    m_sourceCodes.append(code);
    const QJsonObject row{{u"code"_s, code},
                          {u"name_ar"_s, u"مصدر "_s + name},
                          {u"source_type"_s, u"custom"_s},
                          {u"subject_catalog_id"_s, m_catalogId},
                          {u"lock_units"_s, lockUnits},
                          {u"forced_board_type"_s, forcedBoardType},
                          {u"sort_order"_s, 10},
                          {u"enabled"_s, true}};
    RestQuery target(u"question_sources"_s);
    awaitTask(m_backend->service().insert(std::move(target), row));
    return code;
}

// Seeds count questions owned by the teacher in the test scope; index 0, 2, 4 go to unit "1" and
// index 1, 3 to unit "2".
QStringList HoneycombGameSettingsPageTest::seedQuestions(const QString &sourceType, int count, const QString &type)
{
    QList<SeedQuestion> seeds;
    QStringList ids;
    for (int index = 0; index < count; ++index) {
        SeedQuestion seed;
        // The id joins the prefix, the last six characters of the source type and the index; for
        // the bank it is prefix plus "bank0", "bank1" and so on.
        seed.id = m_prefix + sourceType.right(6) + QString::number(index);
        seed.ownerId = m_teacher.id;
        seed.scope = m_scope;
        seed.unit = index % 2 == 0 ? u"1"_s : u"2"_s;
        seed.type = type;
        // The creation minute follows the index, so the questions' creation order matches their
        // index.
        seed.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, index));
        // Bank questions keep no source type; curated ones name their source and are marked
        // published so the page can offer them.
        if (sourceType != u"bank") {
            seed.sourceType = sourceType;
            seed.sourceReviewStatus = u"published"_s;
        }
        seeds.append(seed);
        ids.append(seed.id);
    }
    ::seedQuestions(*m_backend, seeds);
    return ids;
}

void HoneycombGameSettingsPageTest::saveSettings(const HoneycombGameSettings &settings)
{
    HoneycombGameSettingsStore store(m_app->services().preferences());
    awaitTask(store.save(m_teacher.id, settings));
}

void HoneycombGameSettingsPageTest::markUsed(const QStringList &ids, const QString &sourceCode)
{
    HoneycombQuestionUsageRepository usage(m_app->services().backend(), m_app->services().preferences(),
                                           m_app->services().questionUsageWrites());
    for (const QString &id : ids)
        QVERIFY(awaitTask(usage.markUsed(id, sourceCode)));
}

HoneycombGameSettingsPage *HoneycombGameSettingsPageTest::openPage()
{
    // The portal factory records the inputs it receives and names each portal by how many have
    // been made, so the first match opens "portal1".
    m_page = new HoneycombGameSettingsPage(gamePagesServices(m_app->services()), [this](HoneycombRoundInputs inputs) {
        m_portalInputs.append(inputs);
        auto *portal = new QWidget;
        portal->setObjectName(u"portal%1"_s.arg(m_portalInputs.size()));
        return portal;
    });
    m_pageTasks.push_back(m_navigator->push(m_page));
    m_stack->show();
    waitUntilLoaded();
    return m_page;
}

void HoneycombGameSettingsPageTest::waitUntilLoaded()
{
    // Both loads must finish: the settings and source list, and the questions of the chosen
    // source.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isLoading() && !m_page->isLoadingQuestions(), 30'000);
}

void HoneycombGameSettingsPageTest::click(const QString &name)
{
    auto *button = m_page->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isEnabled(), qPrintable(name));
    button->click();
}

QString HoneycombGameSettingsPageTest::text(const QString &name) const
{
    const auto *label = m_page->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

bool HoneycombGameSettingsPageTest::shown(const QString &name) const
{
    const auto *widget = m_page->findChild<QWidget *>(name);
    // isVisibleTo the page, not isVisible, so a widget counts as shown even before the window is
    // mapped, while a widget hidden by the page counts as not shown.
    return widget && widget->isVisibleTo(m_page);
}

void HoneycombGameSettingsPageTest::savedChoicesAreFittedToTheLoadedSource_data()
{
    QTest::addColumn<QString>("kind");

    // Saved settings name a source that is no longer offered and units 2 and 9.
    QTest::newRow("saved source gone/bank and its units") << u"gone"_s;
    // The saved source has lock_units set, so saved units cannot apply.
    QTest::newRow("source locks its units") << u"locked"_s;
    // The saved source forces an Arabic-letters board.
    QTest::newRow("source imposes a board type") << u"forced"_s;
}

void HoneycombGameSettingsPageTest::savedChoicesAreFittedToTheLoadedSource()
{
    QFETCH(QString, kind);
    chooseActiveSubject();

    // Saved with sounds off, board size 6 and units {2, 9}; each case checks how the loaded page
    // adjusts these.
    HoneycombGameSettings saved;
    saved.soundsEnabled = false;
    saved.boardSize = 6;
    saved.selectedUnits = {u"2"_s, u"9"_s};
    if (kind == u"gone") {
        seedQuestions(u"bank"_s, 4);
        saved.questionSource = u"no_longer_offered"_s;
    } else if (kind == u"locked") {
        saved.questionSource = seedSource(u"locked"_s, true);
        seedQuestions(saved.questionSource, 4);
    } else {
        saved.questionSource = seedSource(u"forced"_s, false, u"arabic_letters"_s);
        seedQuestions(saved.questionSource, 4);
        // The forced case starts with no units, so only the board type is being fitted.
        saved.selectedUnits.clear();
    }
    saveSettings(saved);
    openPage();

    const HoneycombGameSettings &settings = m_page->settings();
    QVERIFY(!m_page->error());
    // Sounds were saved off, yet the page reports them on, so the saved value is not what the page
    // shows.
    QVERIFY(settings.soundsEnabled);
    QCOMPARE(settings.boardSize, 6);
    if (kind == u"gone") {
        // The unknown source falls back to the bank; unit 9 is not among the bank's units and is
        // dropped, leaving {2}. Unit 2 holds 2 of the 4 seeded questions, giving a total of 2 and
        // 2 remaining.
        QCOMPARE(settings.questionSource, u"bank"_s);
        QCOMPARE(settings.selectedUnits, QStringList{u"2"_s});
        QVERIFY(shown(u"activeSubjectBox"_s));
        QCOMPARE(text(u"countLine"_s), countLine(2, 2));
        QVERIFY(m_page->findChild<AppSelectionCard *>(u"source:bank"_s)->isSelected());
    } else if (kind == u"locked") {
        QCOMPARE(settings.questionSource, m_sourceCodes.first());
        // A source that locks its units clears the saved selection, hides the unit chips and
        // counts all 4 of its questions.
        QVERIFY(settings.selectedUnits.isEmpty());
        QCOMPARE(text(u"unitsNote"_s),
                 u"هذا المصدر مستقل عن الوحدات الدراسية، لذلك ستُستخدم جميع أسئلته المتاحة مباشرة."_s);
        QVERIFY(!shown(u"unit:*"_s));
        QCOMPARE(text(u"countLine"_s), countLine(4, 4));
    } else {
        QCOMPARE(settings.boardType, HoneycombBoardType::arabicLetters);
        QVERIFY(shown(u"forcedBoardBox"_s));
        // The forced board type is applied and the other type's card is disabled.
        QVERIFY(!m_page->findChild<QWidget *>(u"boardType:numbers"_s)->isEnabled());
        QVERIFY(m_page->findChild<AppSelectionCard *>(u"boardType:arabicLetters"_s)->isSelected());
        QVERIFY(shown(u"distributionBox"_s));
        // Changing the board size keeps the forced board type.
        click(u"boardSize:7"_s);
        QCOMPARE(m_page->settings().boardSize, 7);
        QCOMPARE(m_page->settings().boardType, HoneycombBoardType::arabicLetters);
    }
}

void HoneycombGameSettingsPageTest::unitChipsSelectAndChangingTheSourceClearsThem()
{
    chooseActiveSubject();
    // Five bank questions: unit 1 has indices 0, 2, 4 (three questions) and unit 2 has indices 1,
    // 3 (two).
    seedQuestions(u"bank"_s, 5);
    const QString other = seedSource(u"other"_s);
    seedQuestions(other, 2);
    openPage();
    QCOMPARE(text(u"countLine"_s), countLine(5, 5));
    QVERIFY(m_page->findChild<AppSelectionCard *>(u"source:"_s + other));

    click(u"unit:2"_s);
    QCOMPARE(m_page->settings().selectedUnits, QStringList{u"2"_s});
    // Only unit 2 selected gives 2 questions.
    QCOMPARE(text(u"countLine"_s), countLine(2, 2));
    click(u"unit:1"_s);
    QCOMPARE(m_page->settings().selectedUnits, (QStringList{u"1"_s, u"2"_s}));
    // Clicking a selected unit chip again removes it: {1, 2} becomes {1}, which holds 3 questions.
    click(u"unit:2"_s);
    QCOMPARE(text(u"countLine"_s), countLine(3, 3));
    // The all-units chip clears the selection, and an empty selection means every unit.
    click(u"unit:*"_s);
    QVERIFY(m_page->settings().selectedUnits.isEmpty());

    click(u"unit:1"_s);
    // Changing the source starts a question load; while it runs the source cards are disabled, so
    // no second change can overlap it.
    click(u"source:"_s + other);
    QVERIFY(m_page->isLoadingQuestions());
    QVERIFY(!m_page->findChild<QWidget *>(u"source:bank"_s)->isEnabled());
    waitUntilLoaded();
    QCOMPARE(m_page->settings().questionSource, other);
    // The unit selected before the change does not carry over to the new source.
    QVERIFY(m_page->settings().selectedUnits.isEmpty());
    // The loaded snapshot belongs to the new source and counts its 2 questions.
    QCOMPARE(m_page->snapshot()->source.code, other);
    QCOMPARE(text(u"countLine"_s), countLine(2, 2));
}

void HoneycombGameSettingsPageTest::goldenCellsAndTheTimeFollowTheMode()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 2);
    openPage();
    // Two golden cells is what the page starts with for these settings.
    QCOMPARE(m_page->settings().goldenCellCount, 2);

    // Individual mode forces zero golden cells, hides the golden chips and shows the note that
    // explains why.
    click(u"playMode:individual"_s);
    QCOMPARE(m_page->settings().goldenCellCount, 0);
    QVERIFY(!shown(u"golden:0"_s));
    QVERIFY(shown(u"goldenOffBox"_s));
    QCOMPARE(text(u"timeTitle"_s), u"مدة الجولة الفردية"_s);

    click(u"playMode:turns"_s);
    // Back in turns mode the count returns to 2, not to the 0 forced by individual mode.
    QCOMPARE(m_page->settings().goldenCellCount, 2);
    QVERIFY(shown(u"goldenRewardsBox"_s));
    // Choosing zero golden cells in turns mode hides the rewards note.
    click(u"golden:0"_s);
    QCOMPARE(m_page->settings().goldenCellCount, 0);
    QVERIFY(!shown(u"goldenRewardsBox"_s));
    // Switching to fastest sets 2 again, although 0 was chosen by hand in turns mode.
    click(u"playMode:fastest"_s);
    QCOMPARE(m_page->settings().goldenCellCount, 2);
    QCOMPARE(text(u"timeTitle"_s), u"وقت الإجابة"_s);

    auto *time = m_page->findChild<QComboBox *>(u"timeSeconds"_s);
    // The time list is worded in Arabic; index 3 holds the 90-second entry and maps to timeSeconds
    // 90.
    QCOMPARE(time->currentText(), u"دقيقة واحدة"_s);
    QCOMPARE(time->itemText(3), u"90 ثانية"_s);
    QCOMPARE(time->itemText(4), u"دقيقتان"_s);
    time->setCurrentIndex(3);
    QCOMPARE(m_page->settings().timeSeconds, 90);
    QCOMPARE(m_page->findChild<QComboBox *>(u"timeSeconds"_s)->currentText(), u"90 ثانية"_s);

    // Clicking the selected rounds chip again keeps 5 rather than clearing it.
    click(u"rounds:5"_s);
    QCOMPARE(m_page->settings().rounds, 5);
    click(u"rounds:5"_s);
    QCOMPARE(m_page->settings().rounds, 5);
}

void HoneycombGameSettingsPageTest::theGoldenNotesShowWholeAtEveryWidth_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("note");
    // Each of three window sizes is paired with the two modes whose golden note is shown:
    // individual shows the off note and turns shows the rewards note.
    for (const QSize window : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
        const QString size = u"%1x%2"_s.arg(window.width()).arg(window.height());
        QTest::newRow(qPrintable(size + u"/individual"_s)) << window << u"individual"_s << u"goldenOffBox"_s;
        QTest::newRow(qPrintable(size + u"/turns"_s)) << window << u"turns"_s << u"goldenRewardsBox"_s;
    }
}

void HoneycombGameSettingsPageTest::theGoldenNotesShowWholeAtEveryWidth()
{
    QFETCH(QSize, window);
    QFETCH(QString, mode);
    QFETCH(QString, note);
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 2);
    openPage();
    // Resizing after loading reflows the page at the new width before the checks.
    m_stack->resize(window);
    click(u"playMode:"_s + mode);
    QCoreApplication::processEvents();
    auto *section = m_page->findChild<QWidget *>(u"roundsSection"_s);
    // The rounds section is scrolled into view so that the grab, when taken, shows the note.
    m_page->findChild<QScrollArea *>(u"settingsScroll"_s)->ensureWidgetVisible(section);
    QCoreApplication::processEvents();
    // When the screen-grab folder variable is set, a picture is saved per mode and width for
    // viewing by eye; the checks below do not depend on it.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        m_stack->grab().save(u"%1/honeycomb-setup-%2-%3.png"_s.arg(folder, mode).arg(window.width()));

    auto *box = m_page->findChild<QWidget *>(note);
    QVERIFY(box && box->isVisible());
    // The note's rectangle is mapped into the section's coordinates to check that it lies wholly
    // inside the section.
    const QRect inSection(box->mapTo(section, QPoint(0, 0)), box->size());
    QVERIFY2(section->rect().contains(inSection), "the note stands inside its section");
    for (QLabel *label : box->findChildren<QLabel *>()) {
        // Empty labels are skipped, since they draw nothing that could be cut.
        if (label->text().isEmpty())
            continue;
        QVERIFY2(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())), "the text in its box");
        // Every line of the wrapped text has its room, its end included.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY2(leftEdgeClear(label), qPrintable(label->text()));
    }
}

void HoneycombGameSettingsPageTest::editsUpdateTheShownWidgetsInPlace()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 4);
    openPage();
    // A small window makes the page scroll, so the test can check that edits keep the scroll
    // position.
    m_stack->resize(800, 500);
    QCoreApplication::processEvents();
    auto *scroll = m_page->findChild<QScrollArea *>(u"settingsScroll"_s);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int scrolled = scroll->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // QPointer turns null if a widget is deleted, so each entry shows whether the page rebuilt
    // that control or kept it.
    const QList<QPointer<QWidget>> kept{
        m_page->findChild<QWidget *>(u"unit:1"_s), m_page->findChild<QWidget *>(u"rounds:5"_s),
        m_page->findChild<QWidget *>(u"timeSeconds"_s), m_page->findChild<QWidget *>(u"startGame"_s)};

    click(u"unit:1"_s);
    click(u"rounds:5"_s);
    click(u"playMode:individual"_s);
    // In individual mode the first time entry is 30 seconds.
    m_page->findChild<QComboBox *>(u"timeSeconds"_s)->setCurrentIndex(0);
    QCoreApplication::processEvents();

    for (const QPointer<QWidget> &widget : kept) {
        QVERIFY(widget);
        // The same object is still found under its name, so the edits changed widgets in place
        // rather than making new ones.
        QCOMPARE(m_page->findChild<QWidget *>(widget->objectName()), widget.data());
    }
    QVERIFY(qobject_cast<AppChoiceChip *>(kept.at(0))->isSelected());
    QVERIFY(qobject_cast<AppChoiceChip *>(kept.at(1))->isSelected());
    QCOMPARE(m_page->settings().timeSeconds, 30);
    QCOMPARE(scroll->verticalScrollBar()->value(), scrolled); // the teacher stays where the edits were made
}

void HoneycombGameSettingsPageTest::startIsRefusedWithTheFirstFailingCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    // An empty remedy ends the case after the refusal.
    QTest::addColumn<QString>("remedy"); // a control that makes the start possible; none for no remedy

    // The source has no questions at all, and no single control fixes that.
    QTest::newRow("source without questions")
        << u"empty"_s << u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s << QString();
    // Both unit 1 questions are used; choosing all units lets the start go ahead.
    QTest::newRow("selected units used up")
        << u"used"_s
        << u"كل الأسئلة المطابقة للوحدات المختارة مستخدمة في الدورة الحالية. اختر وحدات أخرى أو أكمل بقية المصدر حتى تبدأ الدورة التالية."_s
        << u"unit:*"_s;
    // True/false questions cannot fill a letter board; switching to a number board allows the
    // start.
    QTest::newRow("true/false on a letter board")
        << u"trueFalse"_s << u"الأسئلة المتبقية في الدورة الحالية لا تحتوي إجابات مناسبة لنوع لوحة الحروف المختار."_s
        << u"boardType:numbers"_s;
}

void HoneycombGameSettingsPageTest::startIsRefusedWithTheFirstFailingCheck()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(QString, remedy);
    chooseActiveSubject();

    HoneycombGameSettings saved;
    if (kind == u"empty") {
        saved.questionSource = seedSource(u"empty"_s);
    } else if (kind == u"used") {
        const QStringList ids = seedQuestions(u"bank"_s, 4);
        // Indices 0 and 2 are the two unit 1 questions, so unit 1 has 2 in total and 0 remaining.
        markUsed({ids.at(0), ids.at(2)}, u"bank"_s); // both questions of unit "1"
        saved.selectedUnits = {u"1"_s};
    } else {
        saved.questionSource = seedSource(u"truefalse"_s);
        seedQuestions(saved.questionSource, 3, u"true_false"_s);
        saved.boardType = HoneycombBoardType::arabicLetters;
    }
    saveSettings(saved);
    openPage();
    if (kind == u"used")
        QCOMPARE(text(u"countLine"_s), countLine(2, 0));

    click(u"startGame"_s);
    // The refusal is shown, no portal is made and the page stays on top.
    QCOMPARE(message(), refusal);
    QVERIFY(m_portalInputs.isEmpty());
    QCOMPARE(m_navigator->currentPage(), m_page);
    if (remedy.isEmpty())
        return;

    click(remedy);
    click(u"startGame"_s);
    // After the remedy, one start makes exactly one portal and the navigator shows it.
    QTRY_COMPARE(m_portalInputs.size(), 1);
    QCOMPARE(m_navigator->currentPage()->objectName(), u"portal1"_s);
}

void HoneycombGameSettingsPageTest::aMatchStartsFromRoundOneAndTheCountReloadsOnlyWhenThePageShowsAgain()
{
    chooseActiveSubject();
    // With unit 1 selected, the match draws from indices 0 and 2, while the source ids cover all
    // four.
    const QStringList ids = seedQuestions(u"bank"_s, 4); // units 1, 2, 1, 2
    openPage();
    click(u"unit:1"_s);
    click(u"playMode:fastest"_s);
    click(u"rounds:3"_s);
    // The usage log note shows the normal text when both the local and account copies are read.
    QCOMPARE(text(u"usageLogNote"_s), u"سجل عدم التكرار محفوظ لهذا الحساب محليًا وعلى السحابة."_s);

    click(u"startGame"_s);
    QTRY_COMPARE(m_portalInputs.size(), 1);
    QCOMPARE(m_navigator->currentPage()->objectName(), u"portal1"_s);
    const HoneycombRoundInputs inputs = m_portalInputs.first();
    QCOMPARE(inputs.settings, m_page->settings());
    QCOMPARE(inputs.settings.playMode, HoneycombPlayMode::fastest);
    // A new match begins at round 1 with no round wins for either team and no used ids.
    QCOMPARE(inputs.roundNumber, 1);
    QCOMPARE(inputs.teamOneRoundWins + inputs.teamTwoRoundWins, 0);
    QCOMPARE(inputs.sourceCode, u"bank"_s);
    QCOMPARE(sortedIds(inputs.questions), (QStringList{ids.at(0), ids.at(2)}));
    QCOMPARE(inputs.sourceQuestionIds, QSet<QString>(ids.cbegin(), ids.cend()));
    QVERIFY(inputs.usedQuestionIds.isEmpty());
    QVERIFY(!inputs.reattachProjector && !inputs.showQuestionOnProjector);
    // Saved silently at the start.
    HoneycombGameSettingsStore store(m_app->services().preferences());
    // The start also saves the current settings to the store without a message.
    QCOMPARE(awaitTask(store.load(m_teacher.id)), m_page->settings());

    // Round 1 is played: the portal gives way to the game screen, which opens round 2's portal.
    QSignalSpy refreshed(m_page, &HoneycombGameSettingsPage::refreshed);
    // Question 0 is marked used, as if round 1 had drawn it.
    markUsed({ids.at(0)}, u"bank"_s);
    // Replacing the portal and then the game screen keeps the settings page beneath them; none of
    // this shows the page, so no reload may start.
    m_pageTasks.push_back(m_navigator->pushReplacement(new QWidget));
    QCoreApplication::processEvents();
    m_pageTasks.push_back(m_navigator->pushReplacement(new QWidget));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(refreshed.count(), 0);
    QVERIFY(!m_page->isLoadingQuestions());

    // The last game screen closes: the setup shows again and reloads its source.
    m_navigator->pop();
    QCOMPARE(m_navigator->currentPage(), m_page);
    QTRY_VERIFY(refreshed.count() > 0);
    waitUntilLoaded();
    // Unit 1 still has 2 questions, one of which is now used, leaving 1 remaining.
    QCOMPARE(text(u"countLine"_s), countLine(2, 1));
    QCOMPARE(m_page->snapshot()->usedQuestionIds, QSet<QString>{ids.at(0)});

    // A second match uses up the rest of the source: the reload starts a new cycle.
    click(u"startGame"_s);
    QTRY_COMPARE(m_portalInputs.size(), 2);
    // The second match receives question 0 as already used.
    QCOMPARE(m_portalInputs.last().usedQuestionIds, QSet<QString>{ids.at(0)});
    // Now all four bank questions are used; once every question is used the reload begins a new
    // cycle, with an empty used set and 2 of 2 remaining.
    markUsed({ids.at(1), ids.at(2), ids.at(3)}, u"bank"_s);
    m_navigator->pop();
    QTRY_VERIFY(m_page->snapshot() && m_page->snapshot()->usedQuestionIds.isEmpty());
    waitUntilLoaded();
    QCOMPARE(text(u"countLine"_s), countLine(2, 2));
}

void HoneycombGameSettingsPageTest::startingWithoutASignedInUserStillOpensTheMatch()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 2);
    openPage();
    click(u"rounds:5"_s);
    // Signing out after the page has loaded leaves the page with settings but no current user.
    awaitTask(m_app->services().backend().signOut());

    click(u"startGame"_s);
    // The page reports the missing user, yet the match still opens with the chosen 5 rounds.
    QCOMPARE(message(), u"لم يتم العثور على المستخدم الحالي."_s);
    QTRY_COMPARE(m_portalInputs.size(), 1);
    QCOMPARE(m_portalInputs.first().settings.rounds, 5);
    HoneycombGameSettingsStore store(m_app->services().preferences());
    // Nothing was saved for the teacher, so the store gives back default settings.
    QCOMPARE(awaitTask(store.load(m_teacher.id)), HoneycombGameSettings());

    click(u"saveSettings"_s); // the page is hidden but still alive under the portal
    QCOMPARE(message(), u"لم يتم العثور على المستخدم الحالي."_s);
}

void HoneycombGameSettingsPageTest::unreadableSourcesShowTheErrorCardAndRefuseTheStart()
{
    // A closed port makes every read fail; the fixture is not signed in for this address.
    openServices(closedPortUrl());
    openPage();

    QCOMPARE(m_page->error().value_or(QString()), u"تعذر تحميل إعدادات خلية التحدي أو مصادر الأسئلة المتاحة."_s);
    QCOMPARE(text(u"errorText"_s), u"تعذر تحميل إعدادات خلية التحدي أو مصادر الأسئلة المتاحة."_s);
    // With nothing loaded, both counts are zero.
    QCOMPARE(text(u"countLine"_s), countLine(0, 0));
    click(u"startGame"_s);
    // Without a loaded source, the start is refused with a request to choose one.
    QCOMPARE(message(), u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s);
    QVERIFY(m_portalInputs.isEmpty());
}

// The account's copy of the no-repeat log cannot be read: the note speaks to the teacher, and the game starts.
void HoneycombGameSettingsPageTest::aLogOutOfStepWithTheAccountTellsTheTeacherToPlayOn()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 4);
    // The proxy refuses only reads of the account's usage log and passes every other request
    // through to the backend.
    RouteRefusingProxy proxy(m_backend->url(), {u"GET /rest/v1/user_question_usage"_s});
    m_app = std::make_unique<ScreenTestFixture>();
    awaitTask(m_app->open(proxy.url(), m_backend->anonKey()));
    m_app->signIn(m_teacher);
    openPage();

    // At least one read was refused, so the note below reflects the failed sync rather than a
    // passing read.
    QVERIFY(proxy.refusedCount() >= 1);
    const QString note = text(u"usageLogNote"_s);
    QCOMPARE(note, u"سجل عدم التكرار محفوظ على هذا الجهاز، وتعذرت مزامنته مع حسابك الآن. يمكنك بدء اللعبة كالمعتاد، "
                   u"وستتم المزامنة تلقائيًا عند توفر الاتصال بالإنترنت."_s);
    QVERIFY(shown(u"usageLogNote"_s));
    QVERIFY(leftEdgeClear(m_page->findChild<QLabel *>(u"usageLogNote"_s)));
    // Grabs are saved at two widths only when the screen-grab folder variable is set; nothing else
    // depends on them.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
            m_stack->resize(size);
            QCoreApplication::processEvents();
            if (auto *scroll = m_page->findChild<QScrollArea *>())
                scroll->ensureWidgetVisible(m_page->findChild<QLabel *>(u"usageLogNote"_s));
            m_stack->grab().save(folder + u"/honeycomb-setup-log-local-%1.png"_s.arg(size.width()));
        }
    }

    // The failed sync does not hold the start.
    click(u"startGame"_s);
    QTRY_COMPARE(m_portalInputs.size(), 1);
}

// The program's data folder cannot be written: the source's questions were read all the same, so they are offered and
// the match starts; what failed, and where, is told in the log's note, and the program tells of it once (neither the
// start's silent save nor a question drawn adds a word).
void HoneycombGameSettingsPageTest::anUnwritableSettingsFolderIsNamedAndTheMatchStillStarts()
{
    chooseActiveSubject();
    const QStringList ids = seedQuestions(u"bank"_s, 4);
    // The fixture's preferences folder is made unwritable, so every local settings write fails.
    m_app = std::make_unique<ScreenTestFixture>(nullptr, ScreenTestFixture::Preferences::unwritable);
    awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
    m_app->signIn(m_teacher);
    openPage();

    // The expected cause names the blocked folder inside U+2066 and U+2069, the left-to-right
    // isolate and its closing mark, so the path reads left to right inside the Arabic text.
    const QString cause = u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:\n"_s + QChar(0x2066)
        + QDir::toNativeSeparators(m_app->folder() + u"/blocker"_s) + QChar(0x2069);
    // A failed local write is not a load error: the page shows no error card and counts all 4
    // questions.
    QVERIFY2(!m_page->error(), qPrintable(m_page->error().value_or(QString())));
    QVERIFY(!shown(u"errorText"_s));
    QCOMPARE(text(u"countLine"_s), countLine(4, 4));
    QVERIFY(shown(u"usageLogNote"_s));
    QCOMPARE(text(u"usageLogNote"_s),
             cause + u"\nيمكنك بدء اللعبة كالمعتاد، لكن سجل عدم التكرار لن يُحفظ على هذا الجهاز حتى تصبح الكتابة "
                     u"في هذا المجلد ممكنة."_s);
    QVERIFY(leftEdgeClear(m_page->findChild<QLabel *>(u"usageLogNote"_s)));
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
            m_stack->resize(size);
            QCoreApplication::processEvents();
            if (auto *scroll = m_page->findChild<QScrollArea *>())
                scroll->ensureWidgetVisible(m_page->findChild<QLabel *>(u"usageLogNote"_s));
            m_stack->grab().save(folder + u"/honeycomb-setup-log-unwritable-%1.png"_s.arg(size.width()));
        }
    }

    // The write failure is reported once through the preferences notice; take hands over the
    // report and clears it.
    PreferencesWriteNotice &notice = m_app->services().preferences().writeNotice();
    QVERIFY(notice.hasReport());
    QCOMPARE(notice.take(), std::optional<QString>(cause));
    click(u"startGame"_s);
    QTRY_COMPARE(m_portalInputs.size(), 1);
    // The silent save at the start adds no message to the bar.
    QCOMPARE(message(), QString());
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()), m_portalInputs.first().sourceQuestionIds);
    QCOMPARE(m_navigator->currentPage()->objectName(), u"portal1"_s);

    // A question drawn in the match: kept for this run, and the account still hears of it.
    HoneycombQuestionUsageRepository usage(m_app->services().backend(), m_app->services().preferences(),
                                           m_app->services().questionUsageWrites());
    // Marking a question used still succeeds, and it adds no second report to the notice.
    QVERIFY(awaitTask(usage.markUsed(ids.first(), u"bank"_s)));
    QVERIFY(!notice.take());
    const QString key = HoneycombQuestionUsageRepository::localKey(m_teacher.id, u"bank"_s);
    // The account copy is written in the background; once the queue for this key is idle, the
    // database holds exactly the one marked question.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->services().questionUsageWrites().isIdle(key), 30'000);
    const QList<QList<std::optional<QString>>> stored = m_database->query(
        u"SELECT question_id FROM public.user_question_usage WHERE user_id = $1 AND source_code = 'bank'"_s,
        {m_teacher.id});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().first(), std::optional<QString>(ids.first()));
}

void HoneycombGameSettingsPageTest::soundsShowAsTheyWereWhenThePageOpened()
{
    chooseActiveSubject();
    // Sound settings are tied to the teacher and set before the page opens; a timer volume of
    // 0.254 shows as 25%.
    awaitTask(m_app->services().soundSettings().setUser(m_teacher.id));
    awaitTask(m_app->services().soundSettings().update(UserSoundSettings{true, 0.5, 0.254}));
    openPage();
    const auto shown = [this] { return m_page->findChild<NoteBox *>(u"soundsBox"_s)->text(); };
    QCOMPARE(shown(), u"أصوات البرنامج مفعلة\nالمؤثرات: 50٪  •  دقات المؤقت: 25٪"_s);

    // Sounds are turned off after opening, and the page is redrawn by a rounds click.
    awaitTask(m_app->services().soundSettings().update(UserSoundSettings{false, 0.5, 0.25}));
    click(u"rounds:3"_s); // redraws the page
    // The box still shows the values from when the page opened.
    QCOMPARE(shown(), u"أصوات البرنامج مفعلة\nالمؤثرات: 50٪  •  دقات المؤقت: 25٪"_s);
}

void HoneycombGameSettingsPageTest::savingHoldsBothButtonsAndConfirms()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 2);
    openPage();
    click(u"boardSize:6"_s);
    click(u"playMode:individual"_s);

    // While saving, the start and save buttons are both disabled, and both come back once the save
    // ends.
    click(u"saveSettings"_s);
    QVERIFY(m_page->isSaving());
    QVERIFY(!m_page->findChild<QWidget *>(u"startGame"_s)->isEnabled());
    QVERIFY(!m_page->findChild<QWidget *>(u"saveSettings"_s)->isEnabled());
    QTRY_VERIFY(!m_page->isSaving());
    QVERIFY(m_page->findChild<QWidget *>(u"startGame"_s)->isEnabled());
    QCOMPARE(message(), u"تم حفظ إعدادات خلية التحدي لهذا الحساب."_s);

    HoneycombGameSettingsStore store(m_app->services().preferences());
    const HoneycombGameSettings stored = awaitTask(store.load(m_teacher.id));
    QCOMPARE(stored, m_page->settings());
    QCOMPARE(stored.boardSize, 6);
    QCOMPARE(stored.playMode, HoneycombPlayMode::individual);
    // Individual mode saved zero golden cells, and sounds saved on.
    QCOMPARE(stored.goldenCellCount, 0);
    QVERIFY(stored.soundsEnabled);
}

void HoneycombGameSettingsPageTest::closingThePageWhileItLoadsIsHarmless()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 2);
    // The factory returns no widget, because this page is closed before any match can start.
    auto *closing = new HoneycombGameSettingsPage(gamePagesServices(m_app->services()),
                                                  [](HoneycombRoundInputs) -> QWidget * { return nullptr; });
    m_pageTasks.push_back(m_navigator->push(closing));
    // The page is popped while its first load is still running.
    QVERIFY(closing->isLoading());
    m_navigator->pop();
    QCoreApplication::processEvents();

    // A second page loads in full; the first one's reads, answered meanwhile, must have found it gone.
    openPage();
    QCOMPARE(text(u"countLine"_s), countLine(2, 2));
}

void HoneycombGameSettingsPageTest::theColoursFollowAThemeChangeWhileThePageIsOpen()
{
    chooseActiveSubject();
    seedQuestions(u"bank"_s, 2);
    openPage();
    auto *actions = m_page->findChild<AppSectionCard *>(u"actionsCard"_s);
    auto *subject = m_page->findChild<NoteBox *>(u"activeSubjectBox"_s);
    auto *count = m_page->findChild<QLabel *>(u"countLine"_s);
    QVERIFY(actions && subject && count);
    // Tokens are derived from the page's current palette and used as the baseline colours.
    const AppThemeTokens before = AppThemeTokens::fromPalette(m_page->palette());
    QCOMPARE(actions->effectiveColor(), before.primarySubtle);

    // A theme change reaches the open page as a palette change; nothing is rebuilt for it.
    const AppThemeTokens next = AppThemeTokens::forPrimary(QColor(0x00, 0x7A, 0x5E));
    QVERIFY(next.primary != before.primary);
    QPalette palette = m_page->palette();
    // The new tokens are written into a copy of the palette and set on the page, which is how a
    // theme change reaches it.
    applyThemeTokensToPalette(next, palette);
    m_page->setPalette(palette);

    QCOMPARE(actions->effectiveColor(), next.primarySubtle);
    QCOMPARE(subject->label()->palette().color(QPalette::WindowText), next.primary);
    QCOMPARE(count->palette().color(QPalette::WindowText), next.textPrimary);
    // The count label is the same object after the change, so nothing was rebuilt.
    QCOMPARE(m_page->findChild<QLabel *>(u"countLine"_s), count);
}

// QTEST_MAIN makes the application object and runs every private slot as a test; the moc include
// provides this file's meta-object code.
QTEST_MAIN(HoneycombGameSettingsPageTest)
#include "honeycomb_game_settings_page_test.moc"
