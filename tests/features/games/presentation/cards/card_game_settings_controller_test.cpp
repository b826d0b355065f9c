/*
 * Runs CardGameSettingsController against a live test backend. Each test gets a fresh scope, a
 * catalog entry, a teacher linked to that subject and a signed-in session, then seeds questions
 * and saved settings, builds a controller and awaits initialize. The controller loads the saved
 * settings and the offered sources, resolves the source, loads its questions and filters them by
 * unit. On startGame it hands the settings and questions to FakeGamePages, whose pending results
 * the test completes to come back from the game. Proxies that refuse chosen routes, or answer them
 * with fixed data, produce the failing and empty backends.
 */
#include "features/games/data/cards/card_game_settings_store.h"
#include "features/games/domain/cards/card_game_setup_rules.h"
#include "features/games/domain/shared/game_setup_rules.h"
#include "features/games/presentation/cards/setup/card_game_settings_controller.h"
#include "features/questions/question_test_rows.h"
#include "platform/async/pending_result.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The texts the controller is expected to request or show, compared whole.
const QString noUser = u"لم يتم العثور على المستخدم الحالي."_s;
const QString savedMessage = u"تم حفظ إعدادات لعبة البطاقات لهذا الحساب."_s;
const QString noSourceChosen = u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
const QString noQuestions = u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s;
const QString sourceFailure = u"تعذر تحميل الأسئلة من المصدر المحدد."_s;
const QString loadFailure = u"تعذر تحميل إعدادات لعبة البطاقات أو مصادر الأسئلة المتاحة."_s;

// Suspends until the test completes the result, so a started game stays open until the test closes
// it.
QCoro::Task<> pageClosing(PendingResult<bool> closed)
{
    co_await closed;
}

// Sets only the source, units and mode; every other field keeps its default.
CardGameSettings savedAs(const QString &source, const QStringList &units = {},
                         CardGamePlayMode mode = CardGamePlayMode::individual)
{
    CardGameSettings settings;
    settings.questionSource = source;
    settings.selectedUnits = units;
    settings.playMode = mode;
    return settings;
}

// Keeps the ids in list order, so comparisons check order as well as membership.
QStringList idsOf(const QList<Question> &questions)
{
    QStringList ids;
    for (const Question &question : questions)
        ids.append(question.id);
    return ids;
}

} // namespace

// Stands in for the game pages: records what each start opened, and keeps the page open until the test closes it.
struct FakeGamePages {
    QList<CardGameSettings> settings;
    QList<QList<Question>> questions;
    QList<PendingResult<bool>> open;

    // The opener captures this, so the FakeGamePages must outlive any controller built with it.
    // cleanup resets it only after each test's local controller is gone.
    CardGameSettingsController::OpenGame opener()
    {
        return [this](CardGameSettings given, QList<Question> dealt) {
            settings.append(given);
            questions.append(dealt);
            // Each start adds its own pending result, so open.first() belongs to the first game
            // opened.
            open.append(PendingResult<bool>());
            return pageClosing(open.last());
        };
    }
};

class CardGameSettingsControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheSavedSourceKeepingTheUnitsItHas();
    void aSavedSourceNoLongerOfferedOpensOnTheBank();
    void aSourceThatLocksUnitsPlaysAllItsQuestions();
    void unitsFilterTheQuestionsAndTheAllChipClearsThem();
    void countChipsFollowTheQuestionsAvailable();
    void changingTheSourceEmptiesTheUnitsButTheSameSourceDoesNothing();
    void startingSavesSilentlyAndOpensTheModesPage();
    void startingWhileSignedOutOpensNoGame();
    void startRefusesWithoutQuestionsForTheUnits();
    void aFailingSourceLoadShowsItsMessageAndKeepsTheSource();
    void aFailingFirstLoadShowsTheDefaults();
    void noSourceOfferedSaysSoAndKeepsTheDefaults();
    void aFailedSaveSaysSoAndKeepsTheChoices();
    void closingTheSetupWhileItLoadsIsHarmless();
    void resolvesTheSavedSource_data();
    void resolvesTheSavedSource();

private:
    std::unique_ptr<CardGameSettingsController> controllerFor(TestClient &session);
    void initialize(CardGameSettingsController &controller);
    void seedOwnQuestions(const QStringList &units, const QString &sourceType = u"my"_s);
    void saveSettings(const CardGameSettings &settings);
    void addLockedSource(const QString &code);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    QStringList m_sourceCodes; // deleted when the test ends: the sources table is shared by every test of the run
    TestScope m_scope;
    // The catalog entry of this test's subject; the teacher and locked sources are linked to it.
    QString m_catalogId;
    // Unique per test, so seeded ids are m_prefix plus an index and cannot clash with other tests'
    // rows.
    QString m_prefix;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<FakeGamePages> m_pages;
    // Collects texts from messageRequested; cleared in init.
    QStringList m_messages;
};

void CardGameSettingsControllerTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Without a started backend no test can run, so the case stops here.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void CardGameSettingsControllerTest::init()
{
    m_scope = TestScope::unique();
    m_catalogId = awaitTask(
        m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
    m_prefix = uniqueQuestionId(u"g"_s) + u'_';
    m_teacher = awaitTask(m_backend->createUser());
    // Links the teacher to this test's subject as an active subject, which the controller later
    // reports in the subject line.
    QJsonObject subject{{u"user_id"_s, m_teacher.id},  {u"subject_catalog_id"_s, m_catalogId},
                        {u"stage"_s, m_scope.stage},   {u"grade"_s, m_scope.grade},
                        {u"period"_s, m_scope.period}, {u"subject"_s, m_scope.subject},
                        {u"is_active"_s, true}};
    RestQuery target(u"user_subjects"_s);
    awaitTask(m_backend->service().insert(std::move(target), subject));
    m_session = awaitTask(m_backend->signIn(m_teacher));
    m_pages = std::make_unique<FakeGamePages>();
    m_messages.clear();
}

void CardGameSettingsControllerTest::cleanup()
{
    // Removes the fake pages before the session, then deletes by code the source rows this test
    // added.
    m_pages.reset();
    m_session.reset();
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

std::unique_ptr<CardGameSettingsController> CardGameSettingsControllerTest::controllerFor(TestClient &session)
{
    // Gives the controller the session's client and preferences together with the fake opener.
    auto controller = std::make_unique<CardGameSettingsController>(
        CardGameSetupServices{session.client(), session.preferences()}, m_pages->opener());
    connect(controller.get(), &CardGameSettingsController::messageRequested, this,
            [this](const QString &text) { m_messages.append(text); });
    return controller;
}

void CardGameSettingsControllerTest::initialize(CardGameSettingsController &controller)
{
    // Once initialize is done, neither the first load nor a source load may still be running.
    awaitTask(controller.initialize());
    QVERIFY(!controller.isLoading());
    QVERIFY(!controller.isLoadingSource());
}

// One own question per unit text, newest first in the order given.
void CardGameSettingsControllerTest::seedOwnQuestions(const QStringList &units, const QString &sourceType)
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < units.size(); ++i) {
        SeedQuestion question;
        // Ids follow list order, so units[i] belongs to question m_prefix + i.
        question.id = m_prefix + QString::number(i);
        question.ownerId = m_teacher.id;
        question.scope = m_scope;
        question.unit = units[i];
        question.sourceType = sourceType;
        // Questions of a source other than the teacher's own are marked published; own questions
        // keep the default.
        if (sourceType != u"my")
            question.sourceReviewStatus = u"published"_s;
        // Each later entry is created 60 seconds before the one before it.
        question.createdAt = QDateTime(QDate(2025, 4, 1), QTime(10, 0)).addSecs(-60 * i);
        seeds.append(question);
    }
    seedQuestions(*m_backend, seeds);
}

void CardGameSettingsControllerTest::saveSettings(const CardGameSettings &settings)
{
    // Writes through the same store the controller reads, under this teacher's id.
    CardGameSettingsStore store(m_session->preferences());
    awaitTask(store.save(m_teacher.id, settings));
}

// Linked to this test's subject, so that no other test's teacher is offered it.
void CardGameSettingsControllerTest::addLockedSource(const QString &code)
{
    QJsonObject row{{u"code"_s, code},
                    {u"name_ar"_s, u"مصدر ثقافة"_s},
                    {u"subject_catalog_id"_s, m_catalogId},
                    {u"lock_units"_s, true},
                    {u"sort_order"_s, 1}};
    RestQuery target(u"question_sources"_s);
    m_sourceCodes.append(code);
    awaitTask(m_backend->service().insert(std::move(target), row));
}

void CardGameSettingsControllerTest::opensOnTheSavedSourceKeepingTheUnitsItHas()
{
    // Ids 0 to 3 get units 1, " 3", 1 and 2; " 3" is trimmed to 3.
    seedOwnQuestions({u"1"_s, u" 3"_s, u"1"_s, u"2"_s});
    CardGameSettings saved;
    saved.questionSource = u"my"_s;
    saved.selectedUnits = {u"1"_s, u"3"_s, u"9"_s};
    saved.playMode = CardGamePlayMode::sequential;
    saved.answerTimeSeconds = 20;
    saveSettings(saved);
    auto controller = controllerFor(*m_session);
    // Loading is reported from construction, before initialize is awaited.
    QVERIFY(controller->isLoading());

    initialize(*controller);

    QCOMPARE(controller->settings().questionSource, u"my"_s);
    QCOMPARE(controller->settings().selectedUnits, (QStringList{u"1"_s, u"3"_s})); // 9 is not among them
    QCOMPARE(controller->settings().playMode, CardGamePlayMode::sequential);
    QCOMPARE(controller->settings().answerTimeSeconds, 20);
    // The offered units come sorted, with no duplicates.
    QCOMPARE(controller->availableUnits(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Units 1 and 3 keep ids 0, 1 and 2; id 3 has unit 2.
    QCOMPARE(idsOf(controller->filteredQuestions()), (QStringList{m_prefix + u'0', m_prefix + u'1', m_prefix + u'2'}));
    QCOMPARE(controller->errorMessage(), std::nullopt);
    QVERIFY(controller->selectedSource());
    QCOMPARE(controller->selectedSource()->code, u"my"_s);
    // The own source's note points at the active subject. The subject line joins subject, stage,
    // grade and period with a bullet.
    QCOMPARE(CardGameSetupRules::sourceNote(controller->selectedSource(), controller->snapshot()),
             CardGameSetupRules::SourceNote::activeSubject);
    QCOMPARE(CardGameSetupRules::activeSubjectLine(*controller->snapshot()->activeSubject),
             QStringList({m_scope.subject, m_scope.stage, m_scope.grade, m_scope.period}).join(u" • "_s));
}

void CardGameSettingsControllerTest::aSavedSourceNoLongerOfferedOpensOnTheBank()
{
    CardGameSettings saved;
    saved.questionSource = u"src_gone"_s;
    saved.selectedUnits = {u"1"_s};
    saveSettings(saved);
    auto controller = controllerFor(*m_session);

    initialize(*controller);

    // A saved source that is no longer offered falls back to the bank.
    QCOMPARE(controller->settings().questionSource, u"bank"_s);
    QVERIFY(controller->settings().selectedUnits.isEmpty()); // the bank of this new subject has no unit 1
    QCOMPARE(controller->snapshot()->source.code, u"bank"_s);
}

void CardGameSettingsControllerTest::aSourceThatLocksUnitsPlaysAllItsQuestions()
{
    // Prefixed so the code is unique in the shared sources table.
    const QString code = m_prefix + u"locked"_s;
    addLockedSource(code);
    // Three questions of the locked source, with units 1, 2 and 2.
    seedOwnQuestions({u"1"_s, u"2"_s, u"2"_s}, code);
    CardGameSettings saved;
    saved.questionSource = code;
    saved.selectedUnits = {u"1"_s};
    saveSettings(saved);
    auto controller = controllerFor(*m_session);

    initialize(*controller);

    QCOMPARE(controller->settings().questionSource, code);
    // A locked source drops the saved units and offers none, and all 3 of its questions are kept.
    QVERIFY(controller->settings().selectedUnits.isEmpty());
    QVERIFY(controller->availableUnits().isEmpty());
    QCOMPARE(controller->filteredQuestions().size(), 3);
    controller->toggleUnit(u"1"_s); // there are no unit chips to tap
    QVERIFY(controller->settings().selectedUnits.isEmpty());
}

void CardGameSettingsControllerTest::unitsFilterTheQuestionsAndTheAllChipClearsThem()
{
    // Five questions with units 2, " 1 ", 3, 1 and 2.
    seedOwnQuestions({u"2"_s, u" 1 "_s, u"3"_s, u"1"_s, u"2"_s});
    saveSettings(savedAs(u"my"_s));
    auto controller = controllerFor(*m_session);
    initialize(*controller);
    QSignalSpy changes(controller.get(), &CardGameSettingsController::changed);

    // Toggling 2 then 1 stores them sorted. Units 1 and 2 match 4 of the 5 questions, all but the
    // one in unit 3.
    controller->toggleUnit(u"2"_s);
    controller->toggleUnit(u"1"_s);
    QCOMPARE(controller->settings().selectedUnits, (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(CardGameSetupRules::availabilityLine(int(controller->filteredQuestions().size())),
             u"المتاح حاليًا: 4 أسئلة"_s); // the unit with blanks around it counts as unit 1
    // Toggling 2 again removes it, leaving the two questions in unit 1.
    controller->toggleUnit(u"2"_s);
    QCOMPARE(controller->filteredQuestions().size(), 2);
    controller->toggleUnit(u"7"_s); // not a unit of the source
    QCOMPARE(controller->settings().selectedUnits, QStringList{u"1"_s});

    controller->selectAllUnits();
    QVERIFY(controller->settings().selectedUnits.isEmpty());
    QCOMPARE(controller->filteredQuestions().size(), 5);
    // Four changes: the three accepted toggles and selectAllUnits. The refused toggle of 7 emits
    // nothing.
    QCOMPARE(changes.size(), 4);
}

void CardGameSettingsControllerTest::countChipsFollowTheQuestionsAvailable()
{
    // Twelve questions, all in unit 1.
    seedOwnQuestions(QStringList(12, u"1"_s));
    CardGameSettings saved = savedAs(u"my"_s, {}, CardGamePlayMode::sequential);
    saved.sequentialQuestionCount = 30;
    saveSettings(saved);
    auto controller = controllerFor(*m_session);
    initialize(*controller);

    // Only counts up to the 12 available are selectable, so 5 and 10 pass and 15, 20 and 30 do
    // not.
    for (int count : {5, 10})
        QVERIFY2(controller->questionCountSelectable(count), qPrintable(QString::number(count)));
    for (int count : {15, 20, 30})
        QVERIFY2(!controller->questionCountSelectable(count), qPrintable(QString::number(count)));
    QCOMPARE(controller->settings().sequentialQuestionCount, 30); // a saved count stays chosen
    // The summary counts the 12 questions available, not the saved 30.
    QCOMPARE(CardGameSetupRules::roundSummaryLine(controller->settings(), int(controller->filteredQuestions().size())),
             u"الجولة: 12 سؤالًا خلال دقيقة"_s);

    // 20 is above the 12 available, so the change is refused and 30 stays.
    controller->setSequentialQuestionCount(20);
    QCOMPARE(controller->settings().sequentialQuestionCount, 30);
    controller->setSequentialQuestionCount(5);
    controller->setSequentialRoundTimeSeconds(90);
    controller->setSequentialRoundTimeSeconds(15); // not a round time
    QCOMPARE(controller->settings().sequentialQuestionCount, 5);
    QCOMPARE(controller->settings().sequentialRoundTimeSeconds, 90);
    QCOMPARE(CardGameSetupRules::roundSummaryLine(controller->settings(), 12), u"الجولة: 5 أسئلة خلال دقيقة ونصف"_s);
    QVERIFY(CardGameSetupRules::questionCountSelectable(30, 0)); // with none available every count can be chosen
}

void CardGameSettingsControllerTest::changingTheSourceEmptiesTheUnitsButTheSameSourceDoesNothing()
{
    seedOwnQuestions({u"1"_s, u"2"_s});
    saveSettings(savedAs(u"my"_s, {u"2"_s}));
    auto controller = controllerFor(*m_session);
    initialize(*controller);
    QCOMPARE(controller->settings().selectedUnits, QStringList{u"2"_s});
    // Copies the own source as the controller holds it, to change back to the same one.
    const GameQuestionSource mine = *controller->selectedSource();
    GameQuestionSource bank;
    for (const GameQuestionSource &offered : controller->sources()) {
        if (offered.code == u"bank")
            bank = offered;
    }
    QCOMPARE(bank.code, u"bank"_s);

    // Changing to the source already chosen leaves the units untouched.
    awaitTask(controller->changeSource(mine));
    QCOMPARE(controller->settings().selectedUnits, QStringList{u"2"_s});

    // Left pending so that the next change arrives while the bank is still loading.
    QCoro::Task<> changing = controller->changeSource(bank);
    QVERIFY(controller->isLoadingSource());
    awaitTask(controller->changeSource(mine)); // refused while a source loads
    awaitTask(std::move(changing));
    QCOMPARE(controller->settings().questionSource, u"bank"_s);
    // Once the bank has loaded, the source is the bank and the units are empty.
    QVERIFY(controller->settings().selectedUnits.isEmpty());
    QCOMPARE(controller->snapshot()->source.code, u"bank"_s);
}

void CardGameSettingsControllerTest::startingSavesSilentlyAndOpensTheModesPage()
{
    seedOwnQuestions({u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"1"_s});
    saveSettings(savedAs(u"my"_s));
    auto controller = controllerFor(*m_session);
    initialize(*controller);
    // Unit 1 matches ids 0, 2 and 4.
    controller->toggleUnit(u"1"_s);
    controller->setPlayMode(CardGamePlayMode::sequential);
    controller->setShowOptionsInitially(true);
    const CardGameSettings chosen = controller->settings();
    const CardGameQuestionSourceSnapshot snapshot = *controller->snapshot();

    // Left pending: startGame awaits the game page, which stays open until the test completes it.
    QCoro::Task<> starting = controller->startGame();
    // Waits until the opener has been called once.
    QTRY_COMPARE(m_pages->settings.size(), 1);

    QCOMPARE(m_pages->settings.first(), chosen);
    QCOMPARE(idsOf(m_pages->questions.first()), (QStringList{m_prefix + u'0', m_prefix + u'2', m_prefix + u'4'}));
    QVERIFY(m_messages.isEmpty()); // saved without the save message
    CardGameSettingsStore store(m_session->preferences());
    // The chosen settings were written to the store for this teacher.
    QCOMPARE(awaitTask(store.load(m_teacher.id)), chosen);

    m_pages->open.first().complete(true); // back from the game
    awaitTask(std::move(starting));
    // After the game, the choices and the loaded questions are as they were before it.
    QCOMPARE(controller->settings(), chosen);
    QCOMPARE(*controller->snapshot(), snapshot);
    QVERIFY(!controller->isLoadingSource());

    // An explicit save sends the save message; the save inside startGame did not.
    awaitTask(controller->save());
    QCOMPARE(m_messages, QStringList{savedMessage});
}

void CardGameSettingsControllerTest::startingWhileSignedOutOpensNoGame()
{
    seedOwnQuestions({u"1"_s});
    saveSettings(savedAs(u"my"_s));
    auto controller = controllerFor(*m_session);
    initialize(*controller);
    // Signs out after the controller has loaded, so only startGame meets the missing user.
    awaitTask(m_session->client().signOut());

    awaitTask(controller->startGame());

    QCOMPARE(m_messages, QStringList{noUser});
    QVERIFY(m_pages->settings.isEmpty());
    // The saving flag is cleared even though the start stopped at the missing user.
    QVERIFY(!controller->isSaving());
}

void CardGameSettingsControllerTest::startRefusesWithoutQuestionsForTheUnits()
{
    // No questions are seeded, so the own source loads with none.
    saveSettings(savedAs(u"my"_s));
    auto controller = controllerFor(*m_session);
    initialize(*controller);
    QVERIFY(controller->snapshot());
    QVERIFY(controller->filteredQuestions().isEmpty());

    awaitTask(controller->startGame());

    QCOMPARE(m_messages, QStringList{noQuestions});
    QVERIFY(m_pages->settings.isEmpty());
}

void CardGameSettingsControllerTest::aFailingSourceLoadShowsItsMessageAndKeepsTheSource()
{
    seedOwnQuestions({u"1"_s});
    // Only question requests are refused, so the sources list loads but the chosen source's
    // questions do not.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/questions"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    CardGameSettingsStore store(session->preferences());
    // Saved through the proxied session's preferences, which this controller reads.
    awaitTask(store.save(m_teacher.id, savedAs(u"my"_s)));
    auto controller = controllerFor(*session);

    initialize(*controller);

    QCOMPARE(controller->errorMessage(), std::optional(sourceFailure));
    // The failed load keeps no snapshot, but the saved source stays chosen.
    QCOMPARE(controller->snapshot(), std::nullopt);
    QCOMPARE(controller->settings().questionSource, u"my"_s);
    QVERIFY(!controller->sources().isEmpty());
    const int refused = proxy.refusedCount();
    // Changing to the same source sends no request: the refused count stays put and the error
    // remains.
    awaitTask(controller->changeSource(*controller->selectedSource())); // the same source: nothing
    QCOMPARE(proxy.refusedCount(), refused);
    QCOMPARE(controller->errorMessage(), std::optional(sourceFailure));

    awaitTask(controller->startGame());
    // Without a loaded snapshot, starting reports that no source is chosen.
    QCOMPARE(m_messages, QStringList{noSourceChosen});
    QVERIFY(m_pages->settings.isEmpty());
}

void CardGameSettingsControllerTest::aFailingFirstLoadShowsTheDefaults()
{
    // Refusing the sources route makes the first load itself fail.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/question_sources"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    CardGameSettingsStore store(session->preferences());
    awaitTask(store.save(m_teacher.id, savedAs(u"my"_s, {u"1"_s}, CardGamePlayMode::sequential)));
    auto controller = controllerFor(*session);

    initialize(*controller);

    QCOMPARE(controller->errorMessage(), std::optional(loadFailure));
    // The saved settings are not applied; the controller holds default settings.
    QCOMPARE(controller->settings(), CardGameSettings());
    QVERIFY(controller->sources().isEmpty());
    QCOMPARE(controller->snapshot(), std::nullopt);
}

void CardGameSettingsControllerTest::noSourceOfferedSaysSoAndKeepsTheDefaults()
{
    // Every source switched off: the backend lists none.
    RouteRefusingProxy proxy(m_backend->url(), {});
    // The proxy answers the sources route with status 200 and an empty JSON array.
    proxy.answer(u"/rest/v1/question_sources"_s, 200, "[]");
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    CardGameSettingsStore store(session->preferences());
    awaitTask(store.save(m_teacher.id, savedAs(u"my"_s, {u"1"_s}, CardGamePlayMode::sequential)));
    auto controller = controllerFor(*session);

    initialize(*controller);

    QCOMPARE(controller->errorMessage(),
             std::optional(u"لا توجد مصادر أسئلة مفعلة لهذا الحساب حاليًا. راجع إعدادات مصادر الأسئلة من لوحة المدير."_s));
    QCOMPARE(controller->settings(), CardGameSettings());
    QVERIFY(controller->sources().isEmpty());
    awaitTask(controller->startGame());
    QCOMPARE(m_messages, QStringList{noSourceChosen});
    QVERIFY(m_pages->settings.isEmpty());
}

void CardGameSettingsControllerTest::aFailedSaveSaysSoAndKeepsTheChoices()
{
    seedOwnQuestions({u"1"_s, u"2"_s});
    QTemporaryDir folder;
    // A plain file named blocker; the preferences are then pointed at a path beneath it, where no
    // folder can be created.
    QFile blocker(folder.filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Writes under a file cannot succeed: a full or locked disk.
    PreferencesStore unwritable(folder.filePath(u"blocker/preferences.ini"_s));
    auto controller = std::make_unique<CardGameSettingsController>(
        CardGameSetupServices{m_session->client(), unwritable}, m_pages->opener());
    connect(controller.get(), &CardGameSettingsController::messageRequested, this,
            [this](const QString &text) { m_messages.append(text); });
    initialize(*controller);
    controller->toggleUnit(u"2"_s);
    const CardGameSettings chosen = controller->settings();

    // save returns false when the write fails.
    QVERIFY(!awaitTask(controller->save()));
    // The message names what failed and where, so the teacher can mend the folder.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(u"تعذر حفظ إعدادات اللعبة: تعذر كتابة الإعدادات المحلية لهذا الجهاز"_s),
             qPrintable(m_messages.first()));
    // The message includes the temporary folder's path.
    QVERIFY2(m_messages.first().contains(folder.path()), qPrintable(m_messages.first()));
    QCOMPARE(controller->settings(), chosen);
    QVERIFY(!controller->isSaving());
    const QString told = m_messages.first();

    QVERIFY(!unwritable.writeNotice().hasReport()); // the save answered for itself

    // Starting saves first, silently: the game is what the teacher asked for, and it opens with the choices as they
    // are; the folder is the program's to tell, once.
    m_messages.clear();
    QCoro::Task<> starting = controller->startGame();
    QTRY_COMPARE(m_pages->settings.size(), 1);
    QCOMPARE(m_pages->settings.first(), chosen);
    QVERIFY(m_messages.isEmpty());
    // The failed save inside startGame is left as a report on the store's write notice instead of
    // as a message.
    QVERIFY(unwritable.writeNotice().hasReport());
    QVERIFY(!controller->isSaving());
    m_pages->open.first().complete(true); // back from the game
    awaitTask(std::move(starting));
    QCOMPARE(controller->settings(), chosen);
}

void CardGameSettingsControllerTest::closingTheSetupWhileItLoadsIsHarmless()
{
    seedOwnQuestions({u"1"_s});
    auto controller = controllerFor(*m_session);
    // Left pending, so the controller is destroyed while initialize is still running.
    QCoro::Task<> initializing = controller->initialize();

    controller.reset();
    awaitTask(std::move(initializing)); // every resumed step finds the controller gone and stops
}

void CardGameSettingsControllerTest::resolvesTheSavedSource_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("opened");

    // The offered codes, in the order given.
    const QStringList all{u"general"_s, u"bank"_s, u"my"_s};
    QTest::newRow("saved and offered") << all << u"my"_s << u"my"_s;
    QTest::newRow("saved gone/the bank") << all << u"src_gone"_s << u"bank"_s;
    // With no bank offered, the first offered source is chosen.
    QTest::newRow("saved gone/no bank, the first")
        << QStringList{u"general"_s, u"my"_s} << u"src_gone"_s << u"general"_s;
}

void CardGameSettingsControllerTest::resolvesTheSavedSource()
{
    QFETCH(QStringList, offered);
    QFETCH(QString, saved);
    QFETCH(QString, opened);
    // Sources with only a code set, in offered order.
    QList<GameQuestionSource> sources;
    for (const QString &code : offered) {
        GameQuestionSource source;
        source.code = code;
        sources.append(source);
    }

    QCOMPARE(GameSetupRules::resolveSavedSource(sources, saved).code, opened);
}

QTEST_GUILESS_MAIN(CardGameSettingsControllerTest)
#include "card_game_settings_controller_test.moc"
