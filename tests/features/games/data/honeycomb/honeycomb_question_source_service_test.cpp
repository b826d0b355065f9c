#include "features/games/data/honeycomb/honeycomb_question_source_service.h"
#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "features/games/data/shared/game_question_source_row.h"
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

QDateTime at(int minute)
{
    return QDateTime(QDate(2025, 1, 1), QTime(8, minute));
}

Question withUnit(const QString &unit)
{
    Question question;
    question.unit = unit;
    return question;
}

} // namespace

class HoneycombQuestionSourceServiceTest : public QObject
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
    GameQuestionSource source(const QString &code, const QString &type = u"custom"_s, bool linked = false) const;
    QString questionId(const QString &name) const { return m_prefix + name; }
    QStringList namesOf(const QList<Question> &questions) const;
    QString usageKey(const QString &sourceCode) const
    {
        return HoneycombQuestionUsageRepository::localKey(m_teacher.id, sourceCode);
    }
    QString catalogEntry();
    void chooseActiveSubject();
    void seedKinds();
    void waitForWrites(const QString &sourceCode);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<KeyedTaskQueue> m_writes;
    TestScope m_scope;
    QString m_catalogId;
    QString m_prefix;
    TestUser m_teacher;
    TestUser m_colleague;
    std::unique_ptr<TestClient> m_session;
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
    m_writes = std::make_unique<KeyedTaskQueue>();
    m_scope = TestScope::unique();
    m_catalogId = catalogEntry();
    m_prefix = uniqueQuestionId(u"s"_s) + u'_';
    m_teacher = awaitTask(m_backend->createUser());
    m_colleague = awaitTask(m_backend->createUser());
    m_session = awaitTask(m_backend->signIn(m_teacher));
    m_service = std::make_unique<HoneycombQuestionSourceService>(m_session->client(), m_session->preferences(),
                                                                 *m_writes);
}

void HoneycombQuestionSourceServiceTest::cleanup()
{
    m_service.reset();
    m_session.reset();
    m_writes.reset();
}

GameQuestionSource HoneycombQuestionSourceServiceTest::source(const QString &code, const QString &type,
                                                              bool linked) const
{
    QJsonObject row{{u"code"_s, code}, {u"source_type"_s, type}};
    if (linked)
        row.insert(u"subject_catalog_id"_s, m_catalogId);
    if (type == u"aggregate") {
        row.insert(u"scope_stage"_s, m_scope.stage);
        row.insert(u"scope_grade"_s, m_scope.grade);
        row.insert(u"scope_period"_s, m_scope.period);
    }
    return GameQuestionSourceRow::fromRow(row);
}

QStringList HoneycombQuestionSourceServiceTest::namesOf(const QList<Question> &questions) const
{
    QStringList names;
    for (const Question &question : questions)
        names.append(question.id.startsWith(m_prefix) ? question.id.mid(m_prefix.size()) : question.id);
    return names;
}

// A subject row must name a catalog entry; the entry carries the scope's texts.
QString HoneycombQuestionSourceServiceTest::catalogEntry()
{
    return awaitTask(m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
}

void HoneycombQuestionSourceServiceTest::chooseActiveSubject()
{
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope, m_catalogId));
}

void HoneycombQuestionSourceServiceTest::waitForWrites(const QString &sourceCode)
{
    QTRY_VERIFY_WITH_TIMEOUT(m_writes->isIdle(usageKey(sourceCode)), 30'000);
}

// The teacher's own questions in several states, a colleague's bank questions (one a favourite of the teacher),
// questions of another subject and another period of the stage, and the curated questions of two sources.
void HoneycombQuestionSourceServiceTest::seedKinds()
{
    const auto question = [this](const QString &name, const TestUser &owner, int minute) {
        SeedQuestion seed;
        seed.id = questionId(name);
        seed.ownerId = owner.id;
        seed.scope = m_scope;
        seed.createdAt = at(minute);
        return seed;
    };
    SeedQuestion ownPrivate = question(u"own_private"_s, m_teacher, 6);
    ownPrivate.isPublic = false;
    SeedQuestion ownInactive = question(u"own_inactive"_s, m_teacher, 7);
    ownInactive.isActive = false;
    SeedQuestion otherSubject = question(u"other_subject"_s, m_colleague, 3);
    otherSubject.scope.subject = u"الرياضيات"_s;
    SeedQuestion otherPeriod = question(u"other_period"_s, m_colleague, 2);
    otherPeriod.scope.period = u"الفصل الثاني"_s;

    QList<SeedQuestion> seeds{question(u"own_new"_s, m_teacher, 9),
                              question(u"own_old"_s, m_teacher, 5),
                              ownPrivate,
                              ownInactive,
                              question(u"colleague_fav"_s, m_colleague, 8),
                              question(u"colleague_bank"_s, m_colleague, 4),
                              otherSubject,
                              otherPeriod};
    const auto curatedQuestion = [&](const QString &name, const QString &code, int minute, bool sameSubject) {
        SeedQuestion seed = question(name, m_colleague, minute);
        seed.sourceType = code;
        seed.sourceReviewStatus = u"published"_s;
        if (!sameSubject)
            seed.scope.subject = u"الرياضيات"_s;
        return seed;
    };
    seeds.append(curatedQuestion(u"linked_same"_s, questionId(u"linked"_s), 10, true));
    seeds.append(curatedQuestion(u"linked_other_subject"_s, questionId(u"linked"_s), 11, false));
    seeds.append(curatedQuestion(u"free_same"_s, questionId(u"free"_s), 12, true));
    seeds.append(curatedQuestion(u"free_other_subject"_s, questionId(u"free"_s), 13, false));
    seedQuestions(*m_backend, seeds);

    QJsonArray favorites;
    for (const QString &name : {u"colleague_fav"_s, u"own_old"_s})
        favorites.append(QJsonObject{{u"user_id"_s, m_teacher.id}, {u"question_id"_s, questionId(name)}});
    RestQuery target(u"question_favorites"_s);
    awaitTask(m_backend->service().insert(std::move(target), favorites));
}

void HoneycombQuestionSourceServiceTest::unitsAreDistinctTrimmedAndInCodeUnitOrder_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("trimmed, blank dropped, once each")
        << QStringList{u" الوحدة الثانية"_s, u"الوحدة الأولى"_s, u""_s, u"الوحدة الأولى"_s} << false
        << QStringList{u"الوحدة الأولى"_s, u"الوحدة الثانية"_s};
    QTest::newRow("code units, not numbers")
        << QStringList{u"10"_s, u"2"_s, u"1"_s, u" 2 "_s} << false << QStringList{u"1"_s, u"10"_s, u"2"_s};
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

    HoneycombQuestionSourceSnapshot snapshot;
    snapshot.source.lockUnits = locked;
    for (const QString &unit : units)
        snapshot.questions.append(withUnit(unit));

    QCOMPARE(snapshot.units(), expected);
}

void HoneycombQuestionSourceServiceTest::eachKindOfSourceReadsItsOwnActiveQuestions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("bank/published public questions of the subject")
        << u"bank"_s << u"bank"_s << false
        << QStringList{u"own_new"_s, u"colleague_fav"_s, u"own_old"_s, u"colleague_bank"_s};
    QTest::newRow("my/own questions, inactive left out")
        << u"my"_s << u"personal"_s << false << QStringList{u"own_new"_s, u"own_private"_s, u"own_old"_s};
    QTest::newRow("my_fav/own first, a favourite once at its own place")
        << u"my_fav"_s << u"favorites"_s << false
        << QStringList{u"own_new"_s, u"own_private"_s, u"own_old"_s, u"colleague_fav"_s};
    QTest::newRow("aggregate/the scope's bank across subjects")
        << u"aggregate"_s << u"aggregate"_s << false
        << QStringList{u"own_new"_s, u"colleague_fav"_s, u"own_old"_s, u"colleague_bank"_s, u"other_subject"_s};
    QTest::newRow("curated/linked reads the active subject's")
        << u"linked"_s << u"custom"_s << true << QStringList{u"linked_same"_s};
    QTest::newRow("curated/unlinked reads every subject's")
        << u"free"_s << u"general"_s << false << QStringList{u"free_other_subject"_s, u"free_same"_s};
}

void HoneycombQuestionSourceServiceTest::eachKindOfSourceReadsItsOwnActiveQuestions()
{
    QFETCH(QString, code);
    QFETCH(QString, type);
    QFETCH(bool, linked);
    QFETCH(QStringList, expected);

    chooseActiveSubject();
    seedKinds();
    const bool builtIn = code == u"bank" || code == u"my" || code == u"my_fav";
    const GameQuestionSource chosen = source(builtIn ? code : questionId(code), type, linked);

    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(m_service->load(chosen));

    QCOMPARE(namesOf(snapshot.questions), expected);
    QVERIFY(snapshot.activeSubject);
    QCOMPARE(snapshot.activeSubject->subjectCatalogId, m_catalogId);
    QCOMPARE(snapshot.source, chosen);
    QVERIFY(snapshot.usedQuestionIds.isEmpty());
    QVERIFY(snapshot.cloudSynced);
}

void HoneycombQuestionSourceServiceTest::sourcesOutOfContextLoadEmptyWithoutReadingTheLog_data()
{
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("linked");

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
        const QString ownCatalog = m_catalogId;
        m_catalogId = catalogEntry(); // another entry of the same texts
        chooseActiveSubject();
        m_catalogId = ownCatalog;
    }
    const QString sourceCode = code == u"my" ? code : questionId(code);
    // A use recorded only here: a load that read the log would upload it.
    m_session->preferences().setValue(usageKey(sourceCode), QStringList{questionId(u"own_new"_s)});

    const GameQuestionSource outOfContext = source(sourceCode, u"custom"_s, linked);
    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(m_service->load(outOfContext));

    QVERIFY(snapshot.questions.isEmpty());
    QVERIFY(snapshot.usedQuestionIds.isEmpty());
    QVERIFY(!snapshot.cloudSynced);
    QCOMPARE(snapshot.activeSubject.has_value(), withSubject);
    QCOMPARE(snapshot.source.code, sourceCode);
    const auto rows = m_database->query(u"SELECT count(*) FROM public.user_question_usage WHERE user_id = $1::uuid"_s,
                                        {m_teacher.id});
    QCOMPARE(rows.at(0).at(0), std::optional<QString>(u"0"_s));
}

void HoneycombQuestionSourceServiceTest::availableSourcesFollowTheActiveSubject()
{
    const auto codes = [this] {
        const QList<GameQuestionSource> sources = awaitTask(m_service->getAvailableSources());
        QStringList codes;
        for (const GameQuestionSource &source : sources)
            codes.append(source.code);
        return codes;
    };
    const QStringList withoutSubject = codes();
    QVERIFY(!withoutSubject.contains(u"bank"_s));
    QVERIFY(!withoutSubject.contains(u"my_fav"_s));

    chooseActiveSubject();
    const QStringList withSubject = codes();
    QCOMPARE(withSubject.mid(0, 3), (QStringList{u"bank"_s, u"my"_s, u"my_fav"_s}));
}

// Ten active questions of a curated source and one inactive; the log also holds three ids of deleted questions.
void HoneycombQuestionSourceServiceTest::usedIdsBelongToTheCycleAndAFullCycleStartsAgain()
{
    const QString code = questionId(u"cycle"_s);
    QList<SeedQuestion> seeds;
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
    HoneycombQuestionUsageRepository log(m_session->client(), m_session->preferences(), *m_writes);
    for (int i = 0; i < 9; ++i)
        QVERIFY(awaitTask(log.markUsed(questionId(u"c%1"_s.arg(i)), code)));
    for (const QString &deleted : {u"gone1"_s, u"gone2"_s, u"gone3"_s})
        QVERIFY(awaitTask(log.markUsed(deleted, code)));
    waitForWrites(code);
    const GameQuestionSource cycleSource = source(code);

    const HoneycombQuestionSourceSnapshot partly = awaitTask(m_service->load(cycleSource));
    QCOMPARE(partly.questions.size(), 10);
    QCOMPARE(partly.usedQuestionIds.size(), 9);
    QVERIFY(!partly.usedQuestionIds.contains(u"gone1"_s));
    QVERIFY(partly.cloudSynced);
    QCOMPARE(m_session->preferences().value(usageKey(code), QStringList()).size(), 12);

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
    const QString code = questionId(u"empty"_s);
    HoneycombQuestionUsageRepository log(m_session->client(), m_session->preferences(), *m_writes);
    QVERIFY(awaitTask(log.markUsed(u"old"_s, code)));
    waitForWrites(code);

    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(m_service->load(source(code)));

    QVERIFY(snapshot.questions.isEmpty());
    QVERIFY(snapshot.usedQuestionIds.isEmpty());
    QVERIFY(snapshot.cloudSynced);
    QCOMPARE(m_session->preferences().value(usageKey(code), QStringList()), QStringList{u"old"_s});
}

void HoneycombQuestionSourceServiceTest::aFailedReadReachesTheCaller()
{
    SecondGateway gateway(*m_backend, {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, gateway.url()));
    gateway.stop();
    HoneycombQuestionSourceService service(session->client(), session->preferences(), *m_writes);

    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.load(source(u"bank"_s, u"bank"_s))));
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.getAvailableSources()));
}

// The setup page, and the service with it, may go away while a load waits for the backend.
void HoneycombQuestionSourceServiceTest::closingTheSetupWhileLoadingIsHarmless()
{
    chooseActiveSubject();
    seedKinds();
    m_session->preferences().setValue(usageKey(u"my_fav"_s), QStringList{questionId(u"own_new"_s)});

    QCoro::Task<HoneycombQuestionSourceSnapshot> loading = m_service->load(source(u"my_fav"_s, u"favorites"_s));
    m_service.reset();

    const HoneycombQuestionSourceSnapshot snapshot = awaitTask(std::move(loading));
    QCOMPARE(snapshot.questions.size(), 4);
    QCOMPARE(snapshot.usedQuestionIds, QSet<QString>{questionId(u"own_new"_s)});
    QVERIFY(snapshot.cloudSynced);
}

QTEST_GUILESS_MAIN(HoneycombQuestionSourceServiceTest)
#include "honeycomb_question_source_service_test.moc"
