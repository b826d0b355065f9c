/*
 * Tests the honeycomb usage repository, which keeps, per user and source, the ids of questions
 * already used. One copy is a sorted list in the preferences store under the key `localKey`
 * builds. The other is the backend's `user_question_usage` table, written by tasks queued on a
 * `KeyedTaskQueue` under that same key. `markUsed` changes the local list at once and queues the
 * upload. `load` merges both copies, writes the result back to each, and reports whether the
 * backend was reached. `resetSource` waits for the source's queued writes, then clears both
 * copies, or leaves them alike when the backend refuses. Proxies and a second gateway stop, hold,
 * cap or refuse traffic, and the table is read directly to check what arrived.
 */
#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "platform/async/keyed_task_queue.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> setOf(const QStringList &ids)
{
    // Turns a list into a set for comparison with `usedQuestionIds`.
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

class HoneycombQuestionUsageRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void localKeysKeepOrdinaryCodesAndEscapeSeparators_data();
    void localKeysKeepOrdinaryCodesAndEscapeSeparators();
    void recordingKeepsOneSortedLocalEntryAndOneRowPerQuestion();
    void blankInputOrNoUserDoesNothing_data();
    void blankInputOrNoUserDoesNothing();
    void separatorsInACodeNeverReachAnotherSourcesLog();
    void loadMergesTheLocalAndTheBackendCopies();
    void loadReadsEveryPageOfTheBackendLog();
    void loadUploadsALargeLogInRequestsTheGatewayAccepts();
    void withTheBackendDownTheLocalLogKeepsWorking();
    void aLoadNeverWaitsForAWriteHeldOnTheWay();
    void refusedWritesLeaveTheLogOutOfStep();
    void aResetWaitsForEveryQueuedWriteOfTheUserAndSource();
    void writesOutliveTheRepositoryThatRecordedThem();
    void logsOfTwoUsersOrTwoSourcesNeverMix();
    void aResetTheAccountDoesNotTakeLeavesBothCopiesAlike();
    void aFailingPreferencesStoreIsToldAndTheBackendStillHearsOfIt();

private:
    QString key(const QString &sourceCode) const
    {
        // The key of the signed-in teacher's log for a source, both in preferences and in the
        // write queue.
        return HoneycombQuestionUsageRepository::localKey(m_teacher.id, sourceCode);
    }
    QStringList localIds(const QString &sourceCode) const
    {
        // A missing key reads as an empty list.
        return m_session->preferences().value(key(sourceCode), QStringList());
    }
    // The question ids of the backend log, as the database holds them.
    QStringList backendIds(const QString &userId, const QString &sourceCode) const;
    // Inserts rows through the backend's service connection, bypassing the repository, so the
    // local copy knows nothing of them.
    void seedBackendLog(const QString &userId, const QString &sourceCode, const QStringList &questionIds);
    void waitForWrites(const QString &queueKey);

    // This test does not use the games fixture: it sets up its own backend link, a single teacher
    // and a session.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<KeyedTaskQueue> m_writes;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
};

void HoneycombQuestionUsageRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void HoneycombQuestionUsageRepositoryTest::init()
{
    // A fresh queue per test, so each test's `isIdle` and `pendingCount` calls see only its own
    // writes.
    m_writes = std::make_unique<KeyedTaskQueue>();
    m_teacher = awaitTask(m_backend->createUser());
    m_session = awaitTask(m_backend->signIn(m_teacher));
}

void HoneycombQuestionUsageRepositoryTest::cleanup()
{
    // The session goes before the queue.
    m_session.reset();
    m_writes.reset();
}

QStringList HoneycombQuestionUsageRepositoryTest::backendIds(const QString &userId, const QString &sourceCode) const
{
    const auto rows = m_database->query(u"SELECT question_id FROM public.user_question_usage "
                                        "WHERE user_id = $1::uuid AND source_code = $2"_s,
                                        {userId, sourceCode});
    QStringList ids;
    for (const auto &row : rows)
        ids.append(row.at(0).value_or(QString()));
    ids.sort();   // in code-unit order, as the local copy keeps them
    return ids;
}

void HoneycombQuestionUsageRepositoryTest::seedBackendLog(const QString &userId, const QString &sourceCode,
                                                          const QStringList &questionIds)
{
    // All rows are sent in a single insert.
    QJsonArray rows;
    for (const QString &id : questionIds)
        rows.append(QJsonObject{{u"user_id"_s, userId}, {u"source_code"_s, sourceCode}, {u"question_id"_s, id}});
    RestQuery target(u"user_question_usage"_s);
    awaitTask(m_backend->service().insert(std::move(target), rows));
}

void HoneycombQuestionUsageRepositoryTest::waitForWrites(const QString &queueKey)
{
    QTRY_VERIFY_WITH_TIMEOUT(m_writes->isIdle(queueKey), 30'000);
}

void HoneycombQuestionUsageRepositoryTest::localKeysKeepOrdinaryCodesAndEscapeSeparators_data()
{
    QTest::addColumn<QString>("sourceCode");
    QTest::addColumn<QString>("expected");

    // An ordinary code is appended unchanged to a prefix holding the user id, with "::"
    // separators.
    QTest::newRow("ordinary/bank") << u"bank"_s << u"honeycomb_question_usage_v1::u1::bank"_s;
    QTest::newRow("ordinary/underscore") << u"my_fav"_s << u"honeycomb_question_usage_v1::u1::my_fav"_s;
    QTest::newRow("ordinary/arabic and spaces") << u"مصدر خاص"_s << u"honeycomb_question_usage_v1::u1::مصدر خاص"_s;
    // "/" becomes %2F and "\" becomes %5C.
    QTest::newRow("escaped/slash") << u"science/physics"_s << u"honeycomb_question_usage_v1::u1::science%2Fphysics"_s;
    QTest::newRow("escaped/backslash") << u"science\\physics"_s
                                       << u"honeycomb_question_usage_v1::u1::science%5Cphysics"_s;
    // "%" itself becomes %25, so "science%2Fphysics" yields a different key from the escaped
    // "science/physics".
    QTest::newRow("escaped/percent, so no code passes for another")
        << u"science%2Fphysics"_s << u"honeycomb_question_usage_v1::u1::science%252Fphysics"_s;
}

void HoneycombQuestionUsageRepositoryTest::localKeysKeepOrdinaryCodesAndEscapeSeparators()
{
    QFETCH(QString, sourceCode);
    QFETCH(QString, expected);

    QCOMPARE(HoneycombQuestionUsageRepository::localKey(u"u1"_s, sourceCode), expected);
}

void HoneycombQuestionUsageRepositoryTest::recordingKeepsOneSortedLocalEntryAndOneRowPerQuestion()
{
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);

    // The source code's blanks are trimmed, so the use lands under the "bank" key.
    QVERIFY(awaitTask(repository.markUsed(u"q2"_s, u"  bank "_s)));
    waitForWrites(key(u"bank"_s));
    // The row's time is set far back directly, so that the later re-record can be seen refreshing
    // it.
    m_database->query(u"UPDATE public.user_question_usage SET used_at = '2020-01-01T00:00:00Z' "
                      "WHERE user_id = $1::uuid"_s,
                      {m_teacher.id});

    // " q1 " is trimmed; q2 is recorded a second time.
    QVERIFY(awaitTask(repository.markUsed(u" q1 "_s, u"bank"_s)));
    QVERIFY(awaitTask(repository.markUsed(u"q2"_s, u"bank"_s)));
    waitForWrites(key(u"bank"_s));

    // The local list is sorted, with one entry per id, and no key was made for the untrimmed code.
    QCOMPARE(localIds(u"bank"_s), (QStringList{u"q1"_s, u"q2"_s}));
    QVERIFY(!m_session->preferences().contains(key(u"  bank "_s)));
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), (QStringList{u"q1"_s, u"q2"_s}));
    // Recording q2 again refreshed its time instead of adding a row.
    const auto refreshed = m_database->query(u"SELECT used_at > now() - interval '1 hour' "
                                             "FROM public.user_question_usage "
                                             "WHERE user_id = $1::uuid AND question_id = 'q2'"_s,
                                             {m_teacher.id});
    QCOMPARE(refreshed.size(), 1);
    // The database returns the boolean as the text "t".
    QCOMPARE(refreshed.at(0).at(0), std::optional<QString>(u"t"_s));
}

void HoneycombQuestionUsageRepositoryTest::blankInputOrNoUserDoesNothing_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("questionId");
    QTest::addColumn<QString>("sourceCode");

    // A blank source code, a blank question id, and a signed-out session.
    QTest::newRow("blank/source code") << true << u"q1"_s << u"   "_s;
    QTest::newRow("blank/question id") << true << u" "_s << u"bank"_s;
    QTest::newRow("signed out") << false << u"q1"_s << u"bank"_s;
}

void HoneycombQuestionUsageRepositoryTest::blankInputOrNoUserDoesNothing()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, questionId);
    QFETCH(QString, sourceCode);

    // A backend log is seeded first, to show whether `load` still reads it in each case.
    seedBackendLog(m_teacher.id, u"bank"_s, {u"q9"_s});
    // Signing out happens before the repository is made, so it never sees a user.
    if (!signedIn)
        awaitTask(m_session->client().signOut());
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);

    // `markUsed` refuses all three cases and returns false.
    QVERIFY(!awaitTask(repository.markUsed(questionId, sourceCode)));
    const HoneycombQuestionUsageState state = awaitTask(repository.load(sourceCode));
    // A blank question id only stops `markUsed`: a load of a valid source still reads the seeded
    // log.
    if (questionId.trimmed().isEmpty()) {
        QCOMPARE(state.usedQuestionIds, QSet<QString>{u"q9"_s});   // a load needs no question id
    } else {
        // With a blank source or no user, `load` returns the default state and `resetSource`
        // returns false. The seeded backend row stays.
        QCOMPARE(state, HoneycombQuestionUsageState{});
        QVERIFY(!awaitTask(repository.resetSource(sourceCode)));
        QCOMPARE(backendIds(m_teacher.id, u"bank"_s), QStringList{u"q9"_s});
    }
    // No trace of q1 or of an empty id under the teacher's bank key.
    QVERIFY(!localIds(u"bank"_s).contains(u"q1"_s));
    QVERIFY(!localIds(u"bank"_s).contains(QString()));
}

// QSettings would read "/" and "\" in a key as groups: removing the log of "science" would then remove the logs of
// "science/physics" and "science\physics" with it.
void HoneycombQuestionUsageRepositoryTest::separatorsInACodeNeverReachAnotherSourcesLog()
{
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);
    const QStringList codes{u"science"_s, u"science/physics"_s, u"science\\physics"_s, u"science%2Fphysics"_s};
    // Records one use per code: q0 to q3, in the order of `codes`.
    for (qsizetype i = 0; i < codes.size(); ++i)
        QVERIFY(awaitTask(repository.markUsed(u"q"_s + QString::number(i), codes.at(i))));

    QVERIFY(awaitTask(repository.resetSource(u"science"_s)));

    // Only "science" is cleared. The other three keep their single use, including the
    // percent-written code that would otherwise share a key.
    QVERIFY(localIds(u"science"_s).isEmpty());
    for (qsizetype i = 1; i < codes.size(); ++i)
        QCOMPARE(localIds(codes.at(i)), QStringList{u"q"_s + QString::number(i)});
    for (const QString &code : codes)
        waitForWrites(key(code));
    // The backend keeps the codes exactly as given, unescaped.
    QCOMPARE(backendIds(m_teacher.id, u"science/physics"_s), QStringList{u"q1"_s});
    QCOMPARE(backendIds(m_teacher.id, u"science\\physics"_s), QStringList{u"q2"_s});
}

void HoneycombQuestionUsageRepositoryTest::loadMergesTheLocalAndTheBackendCopies()
{
    // Used here (with stray blanks in the stored list) and on another computer, with one question in both.
    m_session->preferences().setValue(key(u"bank"_s), QStringList{u" a "_s, u""_s, u"b"_s, u"   "_s});
    // The bank log holds b and c. One row for another source must not leak into the bank's result.
    seedBackendLog(m_teacher.id, u"bank"_s, {u"b"_s, u"c"_s});
    seedBackendLog(m_teacher.id, u"my"_s, {u"other-source"_s});
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);

    // The leading blank is trimmed, so the bank log is read.
    const HoneycombQuestionUsageState state = awaitTask(repository.load(u" bank"_s));

    // Merged: blanks are dropped and b, present in both copies, appears once.
    QCOMPARE(state.usedQuestionIds, (QSet<QString>{u"a"_s, u"b"_s, u"c"_s}));
    QVERIFY(state.cloudSynced);
    // Both copies now hold a, b and c, so `load` uploaded the local-only "a".
    QCOMPARE(localIds(u"bank"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // Nothing is left queued for the key once `load` has returned.
    QVERIFY(m_writes->isIdle(key(u"bank"_s)));
}

void HoneycombQuestionUsageRepositoryTest::loadReadsEveryPageOfTheBackendLog()
{
    // The gateway returns at most three rows per response, so ten rows need four pages.
    SecondGateway capped(*m_backend, {u"--max-rows"_s, u"3"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, capped.url()));
    QStringList ids;
    for (int i = 0; i < 10; ++i)
        ids.append(u"q"_s + QString::number(i).rightJustified(2, u'0'));
    seedBackendLog(m_teacher.id, u"bank"_s, ids);
    HoneycombQuestionUsageRepository repository(session->client(), session->preferences(), *m_writes);

    const HoneycombQuestionUsageState state = awaitTask(repository.load(u"bank"_s));

    QCOMPARE(state.usedQuestionIds, setOf(ids));
    QVERIFY(state.cloudSynced);
    // The local copy is filled from all four pages.
    QCOMPARE(session->preferences().value(key(u"bank"_s), QStringList()), ids);
}

void HoneycombQuestionUsageRepositoryTest::loadUploadsALargeLogInRequestsTheGatewayAccepts()
{
    // Well over the gateway's 1 MiB body limit in one request.
    QStringList ids;
    for (int i = 0; i < 2400; ++i)
        ids.append(QString::number(i).rightJustified(4, u'0') + u'_' + QString(500, u'x'));
    m_session->preferences().setValue(key(u"bank"_s), ids);
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);

    const HoneycombQuestionUsageState state = awaitTask(repository.load(u"bank"_s));

    QVERIFY(state.cloudSynced);
    QCOMPARE(state.usedQuestionIds.size(), ids.size());
    // Every id reaches the backend; the padding keeps the sorted backend list equal to `ids`.
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), ids);

    // In step now: a second load reads them all back (three pages) and has nothing to send.
    const HoneycombQuestionUsageState again = awaitTask(repository.load(u"bank"_s));
    QVERIFY(again.cloudSynced);
    QCOMPARE(again.usedQuestionIds, state.usedQuestionIds);
}

void HoneycombQuestionUsageRepositoryTest::withTheBackendDownTheLocalLogKeepsWorking()
{
    // The backend holds "old". The gateway stops right after sign-in, so this session cannot reach
    // it.
    seedBackendLog(m_teacher.id, u"bank"_s, {u"old"_s});
    SecondGateway gateway(*m_backend, {});
    const std::unique_ptr<TestClient> offline = awaitTask(m_backend->signIn(m_teacher, gateway.url()));
    gateway.stop();
    HoneycombQuestionUsageRepository repository(offline->client(), offline->preferences(), *m_writes);

    // `markUsed` still succeeds, since the local write is what it reports.
    QVERIFY(awaitTask(repository.markUsed(u"q1"_s, u"bank"_s)));
    const HoneycombQuestionUsageState state = awaitTask(repository.load(u"bank"_s));
    // Only the local q1 is reported, because the backend's "old" is unreachable. The log is marked
    // not synced.
    QCOMPARE(state.usedQuestionIds, QSet<QString>{u"q1"_s});
    QVERIFY(!state.cloudSynced);
    waitForWrites(key(u"bank"_s));   // the failed write ended the chain's turn; the next one still runs

    // A reset the account did not take is no reset here either.
    QVERIFY(!awaitTask(repository.resetSource(u"bank"_s)));
    QCOMPARE(offline->preferences().value(key(u"bank"_s), QStringList()), QStringList{u"q1"_s});
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), QStringList{u"old"_s});

    // A second offline use, queued behind the failed one.
    QVERIFY(awaitTask(repository.markUsed(u"q2"_s, u"bank"_s)));
    waitForWrites(key(u"bank"_s));

    // The next start of the program, with the backend back: the uses recorded offline are uploaded.
    TestClient online(*offline);
    awaitTask(online.client().open(m_backend->url(), m_backend->anonKey()));
    QVERIFY(online.client().currentUser());
    HoneycombQuestionUsageRepository onlineRepository(online.client(), online.preferences(), *m_writes);

    const HoneycombQuestionUsageState synced = awaitTask(onlineRepository.load(u"bank"_s));
    // The merge adds "old" from the backend and uploads the two offline uses.
    QCOMPARE(synced.usedQuestionIds, (QSet<QString>{u"old"_s, u"q1"_s, u"q2"_s}));
    QVERIFY(synced.cloudSynced);
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), (QStringList{u"old"_s, u"q1"_s, u"q2"_s}));
}

// The account refuses to delete the old cycle's uses: the local copy takes them back, uses recorded meanwhile
// included, so that both copies tell the same log; once the account takes a reset, both start the new cycle.
void HoneycombQuestionUsageRepositoryTest::aResetTheAccountDoesNotTakeLeavesBothCopiesAlike()
{
    // Both copies start as q1 and q2 once the load below has run.
    seedBackendLog(m_teacher.id, u"bank"_s, {u"q1"_s, u"q2"_s});
    // The proxy refuses only DELETE on the usage table, so reads and upserts still pass.
    RouteRefusingProxy proxy(m_backend->url(), {u"DELETE /rest/v1/user_question_usage"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    HoneycombQuestionUsageRepository repository(session->client(), session->preferences(), *m_writes);
    QCOMPARE(awaitTask(repository.load(u"bank"_s)).usedQuestionIds, (QSet<QString>{u"q1"_s, u"q2"_s}));

    // The reset is started but not awaited; q3 is recorded while it is pending.
    QCoro::Task<bool> reset = repository.resetSource(u"bank"_s);
    QVERIFY(awaitTask(repository.markUsed(u"q3"_s, u"bank"_s)));
    // The refused delete makes the reset report false.
    QVERIFY(!awaitTask(std::move(reset)));
    waitForWrites(key(u"bank"_s));
    const QStringList both{u"q1"_s, u"q2"_s, u"q3"_s};
    // Both copies hold q1, q2 and q3: the local copy took back the old cycle plus the use recorded
    // meanwhile.
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), both);
    QCOMPARE(session->preferences().value(key(u"bank"_s), QStringList()), both);
    QCOMPARE(awaitTask(repository.load(u"bank"_s)).usedQuestionIds, setOf(both));

    // Once healed, the proxy lets deletes through, so the next reset empties both copies.
    proxy.heal();
    QVERIFY(awaitTask(repository.resetSource(u"bank"_s)));
    QVERIFY(backendIds(m_teacher.id, u"bank"_s).isEmpty());
    QVERIFY(!session->preferences().contains(key(u"bank"_s)));
}

// The setup page loads the log while a game's last use is still on a held link: it shows the local copy at once.
void HoneycombQuestionUsageRepositoryTest::aLoadNeverWaitsForAWriteHeldOnTheWay()
{
    HoldingProxy proxy(m_backend->url());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    HoneycombQuestionUsageRepository repository(session->client(), session->preferences(), *m_writes);
    // Makes the proxy hold the usage upload sent by `markUsed`.
    proxy.holdRequestsBefore("POST /rest/v1/user_question_usage");
    QSignalSpy held(&proxy, &HoldingProxy::requestHeld);

    QVERIFY(awaitTask(repository.markUsed(u"q1"_s, u"bank"_s)));
    // Waits, for up to 15 seconds, until the upload is actually held at the proxy.
    QVERIFY(held.wait(15'000));
    // `load` returns at once with the local q1 and reports not synced, instead of waiting behind
    // the held write.
    const HoneycombQuestionUsageState state = awaitTask(repository.load(u"bank"_s));
    QCOMPARE(state.usedQuestionIds, QSet<QString>{u"q1"_s});
    QVERIFY(!state.cloudSynced);

    // Disarms holding and releases the held request, so the queued write completes and q1 reaches
    // the backend.
    proxy.holdRequestsBefore(QByteArray());
    proxy.release();
    waitForWrites(key(u"bank"_s));
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), QStringList{u"q1"_s});
}

void HoneycombQuestionUsageRepositoryTest::refusedWritesLeaveTheLogOutOfStep()
{
    // Marks the teacher's profile suspended directly in the database. The writes below reach the
    // backend but leave no rows.
    m_database->execute(u"UPDATE public.profiles SET status = 'suspended' WHERE id = '%1'"_s.arg(m_teacher.id));
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);

    QVERIFY(awaitTask(repository.markUsed(u"q1"_s, u"bank"_s)));
    waitForWrites(key(u"bank"_s));
    // Two loads in a row each keep the local q1 and stay unsynced, because `load`'s own upload is
    // refused as well.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HoneycombQuestionUsageState state = awaitTask(repository.load(u"bank"_s));
        QCOMPARE(state.usedQuestionIds, QSet<QString>{u"q1"_s});
        QVERIFY(!state.cloudSynced);
    }
    QVERIFY(backendIds(m_teacher.id, u"bank"_s).isEmpty());
}

// The setup page's supply and a game screen each own a repository; the game's uses still on their way must not
// come back after the setup page's reset, while a use recorded after the reset belongs to the new cycle.
void HoneycombQuestionUsageRepositoryTest::aResetWaitsForEveryQueuedWriteOfTheUserAndSource()
{
    // Two repositories share one preferences store and one write queue.
    HoneycombQuestionUsageRepository game(m_session->client(), m_session->preferences(), *m_writes);
    HoneycombQuestionUsageRepository setup(m_session->client(), m_session->preferences(), *m_writes);
    for (int i = 1; i <= 8; ++i)
        QVERIFY(awaitTask(game.markUsed(u"q%1"_s.arg(i), u"bank"_s)));
    QVERIFY(awaitTask(game.markUsed(u"elsewhere"_s, u"my"_s)));
    // Some bank writes are still pending when the reset starts.
    QVERIFY(m_writes->pendingCount(key(u"bank"_s)) > 0);

    QCoro::Task<bool> reset = setup.resetSource(u"bank"_s);
    // The local entry is cleared as soon as the reset starts.
    QVERIFY(!m_session->preferences().contains(key(u"bank"_s)));
    // Recorded after the reset began, and queued behind it.
    QVERIFY(awaitTask(game.markUsed(u"next-cycle"_s, u"bank"_s)));
    QVERIFY(awaitTask(std::move(reset)));

    waitForWrites(key(u"bank"_s));
    waitForWrites(key(u"my"_s));
    // The earlier eight uses never return. Only next-cycle remains in both copies, and the "my"
    // log is untouched.
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), QStringList{u"next-cycle"_s});
    QCOMPARE(localIds(u"bank"_s), QStringList{u"next-cycle"_s});
    QCOMPARE(backendIds(m_teacher.id, u"my"_s), QStringList{u"elsewhere"_s});
}

// A game screen may close right after its last answer, taking its repository with it.
void HoneycombQuestionUsageRepositoryTest::writesOutliveTheRepositoryThatRecordedThem()
{
    // Heap-allocated, so it can be destroyed while its writes are in flight.
    auto game = std::make_unique<HoneycombQuestionUsageRepository>(m_session->client(), m_session->preferences(),
                                                                   *m_writes);
    QVERIFY(awaitTask(game->markUsed(u"q1"_s, u"bank"_s)));
    QVERIFY(awaitTask(game->markUsed(u"q2"_s, u"bank"_s)));
    // A reset of another source is queued, then its repository is destroyed.
    QCoro::Task<bool> reset = game->resetSource(u"my"_s);
    game.reset();

    // The reset still completes with true, and the bank uses recorded before the destruction reach
    // the backend.
    QVERIFY(awaitTask(std::move(reset)));
    waitForWrites(key(u"bank"_s));
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), (QStringList{u"q1"_s, u"q2"_s}));
}

void HoneycombQuestionUsageRepositoryTest::logsOfTwoUsersOrTwoSourcesNeverMix()
{
    // A second user, for the same computer and preferences file.
    const TestUser colleague = awaitTask(m_backend->createUser());
    HoneycombQuestionUsageRepository repository(m_session->client(), m_session->preferences(), *m_writes);

    QVERIFY(awaitTask(repository.markUsed(u"t-bank"_s, u"bank"_s)));
    QVERIFY(awaitTask(repository.markUsed(u"t-my"_s, u"my"_s)));
    waitForWrites(key(u"bank"_s));
    waitForWrites(key(u"my"_s));

    // The colleague on the same computer, with the same preferences file.
    awaitTask(m_session->client().signOut());
    awaitTask(m_session->client().signInWithPassword(colleague.email, colleague.password));
    // The colleague sees only their own bank use, because the key includes the user id.
    QVERIFY(awaitTask(repository.markUsed(u"c-bank"_s, u"bank"_s)));
    const HoneycombQuestionUsageState colleagueBank = awaitTask(repository.load(u"bank"_s));
    QCOMPARE(colleagueBank.usedQuestionIds, QSet<QString>{u"c-bank"_s});
    QVERIFY(colleagueBank.cloudSynced);
    // The colleague's reset touches only the colleague's log.
    QVERIFY(awaitTask(repository.resetSource(u"bank"_s)));

    // Row rules: another user's rows can be neither written nor deleted.
    RestQuery foreignWrite(u"user_question_usage"_s);
    const QJsonObject foreignRow{{u"user_id"_s, m_teacher.id}, {u"source_code"_s, u"bank"_s},
                                 {u"question_id"_s, u"planted"_s}};
    // Writing a row in the teacher's name is refused and throws.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(m_session->client().upsert(
                                                 std::move(foreignWrite), foreignRow,
                                                 {u"user_id"_s, u"source_code"_s, u"question_id"_s})));
    RestQuery foreignDelete(u"user_question_usage"_s);
    foreignDelete.eq(u"user_id"_s, m_teacher.id);
    // Deleting the teacher's rows does not throw, yet the check below shows that nothing was
    // removed.
    awaitTask(m_session->client().deleteRows(std::move(foreignDelete)));

    awaitTask(m_session->client().signOut());
    awaitTask(m_session->client().signInWithPassword(m_teacher.email, m_teacher.password));
    // Back as the teacher: each source keeps only the teacher's use.
    const HoneycombQuestionUsageState bank = awaitTask(repository.load(u"bank"_s));
    const HoneycombQuestionUsageState mine = awaitTask(repository.load(u"my"_s));
    QCOMPARE(bank.usedQuestionIds, QSet<QString>{u"t-bank"_s});
    QCOMPARE(mine.usedQuestionIds, QSet<QString>{u"t-my"_s});
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), QStringList{u"t-bank"_s});
    // The colleague's bank rows are gone after their reset.
    QCOMPARE(backendIds(colleague.id, u"bank"_s), QStringList());
}

// The local copy cannot be written (the program's data folder refuses it): the log still works for this run and the
// account still hears of each use; loading says why the copy is not kept, and the program is told of it once.
void HoneycombQuestionUsageRepositoryTest::aFailingPreferencesStoreIsToldAndTheBackendStillHearsOfIt()
{
    // A folder that cannot exist, because a file holds its name.
    QFile blocker(m_session->folder() + u"/blocker"_s);
    // Creates an empty file where the store's folder would have to be.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's path runs through the file, so its folder can never be created.
    PreferencesStore unwritable(m_session->folder() + u"/blocker/preferences.ini"_s);
    seedBackendLog(m_teacher.id, u"bank"_s, {u"q1"_s});
    HoneycombQuestionUsageRepository repository(m_session->client(), unwritable, *m_writes);
    // The expected notice text, with the blocker's path in native separators.
    const QString cause = u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:\n"_s + QChar(0x2066)
        + QDir::toNativeSeparators(blocker.fileName()) + QChar(0x2069);

    // `markUsed` still returns true, since this run keeps the log even though the store cannot
    // save it.
    QVERIFY(awaitTask(repository.markUsed(u"q2"_s, u"bank"_s)));
    // `take` returns the notice and empties it, so it is reported only once.
    QCOMPARE(unwritable.writeNotice().take(), std::optional<QString>(cause));
    QTRY_VERIFY_WITH_TIMEOUT(m_writes->isIdle(key(u"bank"_s)), 15000);
    // The use reached the backend despite the local failure.
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), (QStringList{u"q1"_s, u"q2"_s}));

    const HoneycombQuestionUsageState loaded = awaitTask(repository.load(u"bank"_s));
    QCOMPARE(loaded.usedQuestionIds, (QSet<QString>{u"q1"_s, u"q2"_s}));
    QVERIFY(loaded.cloudSynced);
    // `load` reports why the local copy is not kept, while still merging both uses.
    QCOMPARE(loaded.localWriteFailure, cause);

    QVERIFY(awaitTask(repository.resetSource(u"bank"_s)));
    QCOMPARE(backendIds(m_teacher.id, u"bank"_s), QStringList());
    QVERIFY(awaitTask(repository.load(u"bank"_s)).usedQuestionIds.isEmpty());
    // The notice was already taken, so nothing is pending now.
    QVERIFY(!unwritable.writeNotice().take());
}

QTEST_GUILESS_MAIN(HoneycombQuestionUsageRepositoryTest)
#include "honeycomb_question_usage_repository_test.moc"
