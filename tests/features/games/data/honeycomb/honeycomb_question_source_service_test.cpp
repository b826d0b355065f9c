/*
 * Tests the honeycomb game's question source service. Besides a source's questions, its snapshot
 * reports which of them the teacher has used in the current cycle, taken from a usage log kept in
 * the session's preferences and in the backend's `user_question_usage` table. Each test gets a
 * fresh `KeyedTaskQueue` of writes, a fixture session, and a service sharing the session's client,
 * preferences and queue. Tests that record uses through their own usage repository use the same
 * queue, and wait until it is idle for the source's key before loading. `cleanup` releases the
 * service, the session and the queue in reverse order of creation.
 */
#include "features/games/data/honeycomb/honeycomb_question_source_service.h"
#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "features/games/data/shared/game_question_source_row.h"
#include "features/games/data/shared/game_source_questions_fixture.h"
#include "features/questions/question_test_rows.h"
#include "platform/async/keyed_task_queue.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives seeded questions increasing creation times on one fixed day; `minute` must stay within 0
// to 59 for `QTime`.
QDateTime at(int minute)
{
    return QDateTime(QDate(2025, 1, 1), QTime(8, minute));
}

// A question with only its unit set, enough for `units()` without touching the backend.
Question withUnit(const QString &unit)
{
    Question question;
    question.unit = unit;
    return question;
}

} // namespace

class HoneycombQuestionSourceServiceTest : public QObject, GameSourceQuestionsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void unitsAreDistinctTrimmedAndInCodeUnitOrder_data();
    void unitsAreDistinctTrimmedAndInCodeUnitOrder();

    void eachKindOfSourceReadsItsOwnActiveQuestions_data();
    void eachKindOfSourceReadsItsOwnActiveQuestions();
    void sourcesOutOfContextLoadEmptyWithoutReadingTheLog_data();
    void sourcesOutOfContextLoadEmptyWithoutReadingTheLog();
    void availableSourcesFollowTheActiveSubject();
    void usedIdsBelongToTheCycleAndAFullCycleStartsAgain();
    void aSourceWithoutQuestionsNeverResetsItsLog();
    void aFailedReadReachesTheCaller();
    void closingTheSetupWhileLoadingIsHarmless();

private:
    QString usageKey(const QString &sourceCode) const
    {
        // The same key the usage repository uses for the local copy and for its write queue, for
        // the signed-in teacher.
        return HoneycombQuestionUsageRepository::localKey(m_teacher.id, sourceCode);
    }
    QString catalogEntry();
    void chooseActiveSubject();
    void seedKinds();
    void waitForWrites(const QString &sourceCode);

    std::unique_ptr<TestDatabase> m_database;
    // The queue of background usage writes, shared by the service and any repository a test makes.
    // It is owned here so it outlives both.
    std::unique_ptr<KeyedTaskQueue> m_writes;
    std::unique_ptr<HoneycombQuestionSourceService> m_service;
};

void HoneycombQuestionSourceServiceTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void HoneycombQuestionSourceServiceTest::init()
{
    // Created before the service, which is handed a reference to it.
    m_writes = std::make_unique<KeyedTaskQueue>();
    startTeachers(u"s"_s);
    m_service = std::make_unique<HoneycombQuestionSourceService>(m_session->client(), m_session->preferences(),
                                                                 *m_writes);
}

void HoneycombQuestionSourceServiceTest::cleanup()
{
    m_service.reset();
    m_session.reset();
    // The queue goes last, after the service and session that were given it.
    m_writes.reset();
}

// A subject row must name a catalog entry; the entry carries the scope's texts.
QString HoneycombQuestionSourceServiceTest::catalogEntry()
{
    return awaitTask(m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
}

void HoneycombQuestionSourceServiceTest::chooseActiveSubject()
{
    // Uses whatever `m_catalogId` holds when called; one test swaps it briefly to activate another
    // entry.
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope, m_catalogId));
}

void HoneycombQuestionSourceServiceTest::waitForWrites(const QString &sourceCode)
{
    // `QTRY_VERIFY_WITH_TIMEOUT` keeps processing events while it polls, letting the queued writes
    // run. It gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_writes->isIdle(usageKey(sourceCode)), 30'000);
}

// The shared kinds, one of the colleague's bank questions a favourite of the teacher.
void HoneycombQuestionSourceServiceTest::seedKinds()
{
    seedQuestions(*m_backend, kindsOfQuestions());
    addFavorites({u"colleague_fav"_s, u"own_old"_s});
}

void HoneycombQuestionSourceServiceTest::unitsAreDistinctTrimmedAndInCodeUnitOrder_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("expected");

    // " الوحدة الثانية" is trimmed, the empty unit is dropped, and the repeated unit appears once,
    // sorted by code units.
    QTest::newRow("trimmed, blank dropped, once each")
        << QStringList{u" الوحدة الثانية"_s, u"الوحدة الأولى"_s, u""_s, u"الوحدة الأولى"_s} << false
        << QStringList{u"الوحدة الأولى"_s, u"الوحدة الثانية"_s};
    // Sorted as strings, "1" < "10" < "2"; " 2 " trims to a duplicate of "2".
    QTest::newRow("code units, not numbers")
        << QStringList{u"10"_s, u"2"_s, u"1"_s, u" 2 "_s} << false << QStringList{u"1"_s, u"10"_s, u"2"_s};
    // Upper-case Latin sorts before lower-case, and both before Arabic. The all-space unit is
    // dropped.
    QTest::newRow("code units, latin before arabic")
        << QStringList{u"ب"_s, u"B"_s, u"a"_s, u"   "_s} << false << QStringList{u"B"_s, u"a"_s, u"ب"_s};
    QTest::newRow("locked/no units at all") << QStringList{u"1"_s, u"2"_s} << true << QStringList{};
    QTest::newRow("no questions") << QStringList{} << false << QStringList{};
}

void HoneycombQuestionSourceServiceTest::unitsAreDistinctTrimmedAndInCodeUnitOrder()
{
    QFETCH(QStringList, units);
    QFETCH(bool, locked);
    QFETCH(QStringList, expected);

    // Built by hand: `units()` depends only on the snapshot's questions and its source's
    // `lockUnits`.
    HoneycombQuestionSourceSnapshot snapshot;
    snapshot.source.lockUnits = locked;
    for (const QString &unit : units)
        snapshot.questions.append(withUnit(unit));

    QCOMPARE(snapshot.units(), expected);
}

void HoneycombQuestionSourceServiceTest::eachKindOfSourceReadsItsOwnActiveQuestions_data()
{
    // Only the fixture's shared rows; the honeycomb service reads every kind the same way.
    addReadRows();
}

void HoneycombQuestionSourceServiceTest::eachKindOfSourceReadsItsOwnActiveQuestions()
{
    QFETCH(QString, code);
    QFETCH(QString, type);
    QFETCH(bool, linked);
    QFETCH(QStringList, expected);

    chooseActiveSubject();
    seedKinds();
    const GameQuestionSource chosen = sourceOf(code, type, linked);

    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(m_service->load(chosen));

    QCOMPARE(namesOf(snapshot.questions), expected);
    QVERIFY(snapshot.activeSubject);
    QCOMPARE(snapshot.activeSubject->subjectCatalogId, m_catalogId);
    QCOMPARE(snapshot.source, chosen);
    // A fresh teacher has no usage log, and a reachable backend marks the log as synced.
    QVERIFY(snapshot.usedQuestionIds.isEmpty());
    QVERIFY(snapshot.cloudSynced);
}

void HoneycombQuestionSourceServiceTest::sourcesOutOfContextLoadEmptyWithoutReadingTheLog_data()
{
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("linked");

    // A built-in source and a linked source without an active subject, then a linked source while
    // another subject is active.
    QTest::newRow("built-in without an active subject") << false << u"my"_s << false;
    QTest::newRow("linked without an active subject") << false << u"linked"_s << true;
    QTest::newRow("linked to another subject") << true << u"linked"_s << true;
}

void HoneycombQuestionSourceServiceTest::sourcesOutOfContextLoadEmptyWithoutReadingTheLog()
{
    QFETCH(bool, withSubject);
    QFETCH(QString, code);
    QFETCH(bool, linked);

    seedKinds();
    if (withSubject) {
        // The catalog id is swapped so that the active subject becomes another entry with the same
        // texts. It is then restored, so the source below stays linked to the test's own entry.
        const QString ownCatalog = m_catalogId;
        m_catalogId = catalogEntry(); // another entry of the same texts
        chooseActiveSubject();
        m_catalogId = ownCatalog;
    }
    // The built-in code is used as is; the linked source's code comes from the fixture's
    // `questionId`.
    const QString sourceCode = code == u"my" ? code : questionId(code);
    // A use recorded only here: a load that read the log would upload it.
    m_session->preferences().setValue(usageKey(sourceCode), QStringList{questionId(u"own_new"_s)});

    const GameQuestionSource outOfContext = source(sourceCode, u"custom"_s, linked);
    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(m_service->load(outOfContext));

    // An out-of-context source gives no questions, no used ids, and a log not marked synced.
    QVERIFY(snapshot.questions.isEmpty());
    QVERIFY(snapshot.usedQuestionIds.isEmpty());
    QVERIFY(!snapshot.cloudSynced);
    QCOMPARE(snapshot.activeSubject.has_value(), withSubject);
    QCOMPARE(snapshot.source.code, sourceCode);
    // The backend has no usage rows for the teacher, so the local entry was never read and
    // uploaded. The count comes back as text.
    const auto rows = m_database->query(u"SELECT count(*) FROM public.user_question_usage WHERE user_id = $1::uuid"_s,
                                        {m_teacher.id});
    QCOMPARE(rows.at(0).at(0), std::optional<QString>(u"0"_s));
}

void HoneycombQuestionSourceServiceTest::availableSourcesFollowTheActiveSubject()
{
    // Collects only the offered codes, in the order the service returns them.
    const auto codes = [this] {
        const QList<GameQuestionSource> sources = awaitTask(m_service->getAvailableSources());
        QStringList codes;
        for (const GameQuestionSource &source : sources)
            codes.append(source.code);
        return codes;
    };
    const QStringList withoutSubject = codes();
    // Without an active subject, the bank and favourites codes are not offered.
    QVERIFY(!withoutSubject.contains(u"bank"_s));
    QVERIFY(!withoutSubject.contains(u"my_fav"_s));

    chooseActiveSubject();
    const QStringList withSubject = codes();
    // With the subject active, the three built-ins lead in this order.
    QCOMPARE(withSubject.mid(0, 3), (QStringList{u"bank"_s, u"my"_s, u"my_fav"_s}));
}

// Ten active questions of a curated source and one inactive; the log also holds three ids of deleted questions.
void HoneycombQuestionSourceServiceTest::usedIdsBelongToTheCycleAndAFullCycleStartsAgain()
{
    const QString code = questionId(u"cycle"_s);
    QList<SeedQuestion> seeds;
    // Eleven questions of the curated source, each one minute newer than the last. Questions 0 to
    // 9 are active; question 10 is not.
    for (int i = 0; i < 11; ++i) {
        SeedQuestion seed;
        seed.id = questionId(u"c%1"_s.arg(i));
        seed.ownerId = m_colleague.id;
        seed.scope = m_scope;
        seed.sourceType = code;
        seed.sourceReviewStatus = u"published"_s;
        seed.createdAt = at(i);
        seed.isActive = i < 10;
        seeds.append(seed);
    }
    seedQuestions(*m_backend, seeds);
    // A separate repository on the same preferences and queue records uses, as a game screen
    // would.
    HoneycombQuestionUsageRepository log(m_session->client(), m_session->preferences(), *m_writes);
    // Nine of the ten active questions are used, c0 to c8, so the cycle is not yet full.
    for (int i = 0; i < 9; ++i)
        QVERIFY(awaitTask(log.markUsed(questionId(u"c%1"_s.arg(i)), code)));
    for (const QString &deleted : {u"gone1"_s, u"gone2"_s, u"gone3"_s})
        QVERIFY(awaitTask(log.markUsed(deleted, code)));
    // Waits until the uses have reached the backend, so that `load` can merge both copies.
    waitForWrites(code);
    const GameQuestionSource cycleSource = source(code);

    const HoneycombQuestionSourceSnapshot partly = awaitTask(m_service->load(cycleSource));
    QCOMPARE(partly.questions.size(), 10);
    // Twelve ids are logged, but only the nine that are live questions of the source are reported;
    // the deleted ids are left out.
    QCOMPARE(partly.usedQuestionIds.size(), 9);
    QVERIFY(!partly.usedQuestionIds.contains(u"gone1"_s));
    QVERIFY(partly.cloudSynced);
    // The local entry still holds all twelve ids, so the filtering applies only to the snapshot.
    QCOMPARE(m_session->preferences().value(usageKey(code), QStringList()).size(), 12);

    // c9 completes the cycle: all ten active questions are used. The load then resets the log,
    // with no used ids, the local key removed, and no backend rows left for the source.
    QVERIFY(awaitTask(log.markUsed(questionId(u"c9"_s), code)));
    const HoneycombQuestionSourceSnapshot renewed = awaitTask(m_service->load(cycleSource));
    QCOMPARE(renewed.questions.size(), 10);
    QVERIFY(renewed.usedQuestionIds.isEmpty());
    QVERIFY(renewed.cloudSynced);
    QVERIFY(!m_session->preferences().contains(usageKey(code)));
    const auto rows = m_database->query(
        u"SELECT count(*) FROM public.user_question_usage WHERE user_id = $1::uuid AND source_code = $2"_s,
        {m_teacher.id, code});
    QCOMPARE(rows.at(0).at(0), std::optional<QString>(u"0"_s));
}

void HoneycombQuestionSourceServiceTest::aSourceWithoutQuestionsNeverResetsItsLog()
{
    // A source code with no questions behind it.
    const QString code = questionId(u"empty"_s);
    HoneycombQuestionUsageRepository log(m_session->client(), m_session->preferences(), *m_writes);
    QVERIFY(awaitTask(log.markUsed(u"old"_s, code)));
    waitForWrites(code);

    // With no questions, `load` does not treat the log as a full cycle. "old" is not reported,
    // because no question has that id, and the local entry keeps it.
    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(m_service->load(source(code)));

    QVERIFY(snapshot.questions.isEmpty());
    QVERIFY(snapshot.usedQuestionIds.isEmpty());
    QVERIFY(snapshot.cloudSynced);
    QCOMPARE(m_session->preferences().value(usageKey(code), QStringList()), QStringList{u"old"_s});
}

void HoneycombQuestionSourceServiceTest::aFailedReadReachesTheCaller()
{
    // The gateway is stopped right after sign-in, so every later request of this session has
    // nowhere to go.
    SecondGateway gateway(*m_backend, {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, gateway.url()));
    gateway.stop();
    HoneycombQuestionSourceService service(session->client(), session->preferences(), *m_writes);

    // Both reads throw to the caller rather than returning empty results.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.load(source(u"bank"_s, u"bank"_s))));
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.getAvailableSources()));
}

// The setup page, and the service with it, may go away while a load waits for the backend.
void HoneycombQuestionSourceServiceTest::closingTheSetupWhileLoadingIsHarmless()
{
    chooseActiveSubject();
    seedKinds();
    // A use recorded only locally, so the snapshot shows that the log was read.
    m_session->preferences().setValue(usageKey(u"my_fav"_s), QStringList{questionId(u"own_new"_s)});

    QCoro::Task<HoneycombQuestionSourceSnapshot> loading = m_service->load(source(u"my_fav"_s, u"favorites"_s));
    // The service is destroyed while its load task is still pending.
    m_service.reset();

    // The task still completes after its service is gone: four questions, the locally recorded
    // use, and a synced log.
    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(std::move(loading));
    QCOMPARE(snapshot.questions.size(), 4);
    QCOMPARE(snapshot.usedQuestionIds, QSet<QString>{questionId(u"own_new"_s)});
    QVERIFY(snapshot.cloudSynced);
}

QTEST_GUILESS_MAIN(HoneycombQuestionSourceServiceTest)
#include "honeycomb_question_source_service_test.moc"
