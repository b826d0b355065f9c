/*
 * Tests the card game's question source service against a running test backend. Each test seeds
 * subjects, questions, favourites or source rows, awaits the service's `load` or
 * `getAvailableSources`, and checks the snapshot or the offered codes. The fixture base supplies
 * the backend, the two teachers, the scope, the catalog id and the seeding helpers. `init` starts
 * the teachers' session and builds a fresh service on its client. `cleanup` drops the service,
 * then the session, then deletes by code every source row the test added. One test calls the
 * shared own-and-favourites join directly, without the backend.
 */
#include "features/games/data/cards/card_game_question_source_service.h"
#include "features/games/data/shared/game_question_source_row.h"
#include "features/games/data/shared/game_source_questions.h"
#include "features/games/data/shared/game_source_questions_fixture.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/backend_client.h"
#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

// Two teachers: the one signed in, with questions of their own in several states and favourites, and a colleague
// whose bank questions and curated questions the first one reads.
class CardGameQuestionSourceServiceTest : public QObject, GameSourceQuestionsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ownAndFavoritesKeepTheFirstPlaceWithTheCopyReadLast();
    void eachRuleReadsItsOwnActiveQuestions_data();
    void eachRuleReadsItsOwnActiveQuestions();
    void sourcesOutOfContextLoadWithoutQuestions_data();
    void sourcesOutOfContextLoadWithoutQuestions();
    void offersOnlyTheSourcesPlayableWithTheActiveSubject();
    void unitsAreTrimmedCountedOnceAndLockedAway();
    void everyLoadReadsTheBackendAfresh();
    void aFailedReadReachesTheCaller();

private:
    void chooseActiveSubject(const QString &catalogId);
    void seedKinds();
    // Adds a row to the shared sources table and records its code for `cleanup`; a missing catalog
    // id leaves the row linked to no subject.
    void addSourceRow(const QString &code, const std::optional<QString> &catalogId);

    std::unique_ptr<CardGameQuestionSourceService> m_service;
    // A direct database connection, used here only for `cleanup`'s deletes of the added source
    // rows.
    std::unique_ptr<TestDatabase> m_database;
    QStringList m_sourceCodes; // deleted when the test ends: the sources table is shared by every test of the run
};

void CardGameQuestionSourceServiceTest::initTestCase()
{
    // An empty result fails the whole run with the backend's not-started message, before any test
    // tries to reach it.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void CardGameQuestionSourceServiceTest::init()
{
    startTeachers(u"c"_s);
    // The service is built on the session's client, so it needs the session started on the line
    // above.
    m_service = std::make_unique<CardGameQuestionSourceService>(m_session->client());
}

void CardGameQuestionSourceServiceTest::cleanup()
{
    // Released in reverse order of creation, because the service was built from the session's
    // client.
    m_service.reset();
    m_session.reset();
    // Only the codes this test added are deleted. The list is then cleared so that the next test
    // does not delete them again.
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    m_sourceCodes.clear();
}

void CardGameQuestionSourceServiceTest::chooseActiveSubject(const QString &catalogId)
{
    // Makes the given catalog id the teacher's active subject, copying the fixture scope's stage,
    // grade, period and subject texts.
    QJsonObject row{{u"user_id"_s, m_teacher.id}, {u"subject_catalog_id"_s, catalogId}, {u"stage"_s, m_scope.stage},
                    {u"grade"_s, m_scope.grade},  {u"period"_s, m_scope.period},        {u"subject"_s, m_scope.subject},
                    {u"is_active"_s, true}};
    RestQuery target(u"user_subjects"_s);
    // Inserted through the backend's service connection rather than the teacher's session, and
    // awaited so the subject is in place before any load.
    awaitTask(m_backend->service().insert(std::move(target), row));
}

// The shared kinds, with an inactive favourite of the colleague's.
void CardGameQuestionSourceServiceTest::seedKinds()
{
    QList<SeedQuestion> seeds = kindsOfQuestions();
    // This question is made inactive and then favoured below, so being a favourite alone must not
    // make it readable.
    SeedQuestion colleagueInactive = seed(u"colleague_inactive"_s, m_colleague, 1);
    colleagueInactive.isActive = false;
    seeds.append(colleagueInactive);
    // A curated question that says "bank": the "bank" code still reads the shared bank, whatever the row's type.
    seeds.append(curated(u"typed_bank"_s, u"bank"_s, 14, true));
    seedQuestions(*m_backend, seeds);
    // Favourites of the signed-in teacher: one colleague question, one of the teacher's own, and
    // the inactive one.
    addFavorites({u"colleague_fav"_s, u"own_old"_s, u"colleague_inactive"_s});
}

void CardGameQuestionSourceServiceTest::addSourceRow(const QString &code, const std::optional<QString> &catalogId)
{
    // A low sort order keeps other tests' first sources first.
    QJsonObject row{{u"code"_s, code}, {u"name_ar"_s, u"مصدر "_s + code}, {u"sort_order"_s, 1}};
    if (catalogId)
        row.insert(u"subject_catalog_id"_s, *catalogId);
    RestQuery target(u"question_sources"_s);
    // The code is recorded before the insert, so `cleanup` still deletes it if the insert throws
    // after reaching the table.
    m_sourceCodes.append(code);
    awaitTask(m_backend->service().insert(std::move(target), row));
}

void CardGameQuestionSourceServiceTest::ownAndFavoritesKeepTheFirstPlaceWithTheCopyReadLast()
{
    const auto question = [](const QString &id, const QString &text) {
        Question read;
        read.id = id;
        read.text = text;
        return read;
    };
    const QList<Question> own{question(u"a"_s, u"own a"_s), question(u"b"_s, u"own b"_s), question(u"c"_s, u"own c"_s)};
    const QList<Question> favorites{question(u"x"_s, u"fav x"_s), question(u"b"_s, u"fav b"_s),
                                    question(u"x"_s, u"fav x again"_s)};

    // Own questions are a, b, c. Favourites are x, b, and x again.
    const QList<Question> joined = GameSourceQuestions::joinedOwnAndFavorites(own, favorites);

    QStringList texts;
    for (const Question &read : joined)
        texts.append(read.text);
    // Traced: a stays first, and b keeps own's place but carries the favourite's text. c stays,
    // and x appears once after the own questions with the later "fav x again" text. For each id,
    // the earliest position is kept and the last copy read fills it.
    QCOMPARE(texts, (QStringList{u"own a"_s, u"fav b"_s, u"own c"_s, u"fav x again"_s}));
}

void CardGameQuestionSourceServiceTest::eachRuleReadsItsOwnActiveQuestions_data()
{
    // The fixture adds the shared columns and rows; this row is the card service's own case.
    addReadRows();
    // The type column says aggregate, yet the bank code decides what is read. The expected four
    // names are compared in this order.
    QTest::newRow("bank/before aggregate, whatever the type")
        << u"bank"_s << u"aggregate"_s << false
        << QStringList{u"own_new"_s, u"colleague_fav"_s, u"own_old"_s, u"colleague_bank"_s};
}

void CardGameQuestionSourceServiceTest::eachRuleReadsItsOwnActiveQuestions()
{
    QFETCH(QString, code);
    QFETCH(QString, type);
    QFETCH(bool, linked);
    QFETCH(QStringList, expected);
    // The active subject and the seeds must exist before the source is built and loaded.
    chooseActiveSubject(m_catalogId);
    seedKinds();
    const GameQuestionSource chosen = sourceOf(code, type, linked);

    // The snapshot carries the questions read, the active subject found, and the source it was
    // given.
    const CardGameQuestionSourceSnapshot snapshot = awaitTask(m_service->load(chosen));

    QCOMPARE(namesOf(snapshot.questions), expected);
    QVERIFY(snapshot.activeSubject);
    // The active subject is the one chosen above, identified by its catalog id.
    QCOMPARE(snapshot.activeSubject->subjectCatalogId, m_catalogId);
    QCOMPARE(snapshot.source, chosen);
}

void CardGameQuestionSourceServiceTest::sourcesOutOfContextLoadWithoutQuestions_data()
{
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("questions");

    // Without an active subject, the built-in sources and a linked source give no questions.
    QTest::newRow("no active subject/bank") << false << u"bank"_s << u"bank"_s << false << 0;
    QTest::newRow("no active subject/my") << false << u"my"_s << u"personal"_s << false << 0;
    QTest::newRow("no active subject/my_fav") << false << u"my_fav"_s << u"favorites"_s << false << 0;
    QTest::newRow("no active subject/linked") << false << u"linked"_s << u"custom"_s << true << 0;
    // Aggregate and unlinked curated sources are not tied to a subject, so they still read: five
    // and two questions from the seeded kinds.
    QTest::newRow("no active subject/aggregate still reads") << false << u"aggregate"_s << u"aggregate"_s << false << 5;
    QTest::newRow("no active subject/unlinked curated still reads") << false << u"free"_s << u"general"_s << false << 2;
    // A subject is active, but it is another catalog entry with the same texts, so the linked
    // source gives nothing.
    QTest::newRow("another subject active/linked") << true << u"linked"_s << u"custom"_s << true << 0;
}

void CardGameQuestionSourceServiceTest::sourcesOutOfContextLoadWithoutQuestions()
{
    QFETCH(bool, withSubject);
    QFETCH(QString, code);
    QFETCH(QString, type);
    QFETCH(bool, linked);
    QFETCH(int, questions);
    seedKinds();
    if (withSubject) {
        // Another catalog entry with the same texts: the source is linked to this test's entry, not to that one.
        chooseActiveSubject(
            awaitTask(m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject)));
    }

    const CardGameQuestionSourceSnapshot snapshot = awaitTask(m_service->load(sourceOf(code, type, linked)));

    QCOMPARE(snapshot.questions.size(), questions);
    // The active subject is present exactly when the row asked for one.
    QCOMPARE(snapshot.activeSubject.has_value(), withSubject);
}

void CardGameQuestionSourceServiceTest::offersOnlyTheSourcesPlayableWithTheActiveSubject()
{
    // A second catalog entry, in the same stage, grade and period, with a different subject text.
    const QString otherCatalogId = awaitTask(
        m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, u"الرياضيات"_s));
    // One source is linked to the test's entry and one to the other entry. Both are deleted by
    // code in `cleanup`.
    addSourceRow(questionId(u"mine_linked"_s), m_catalogId);
    addSourceRow(questionId(u"other_linked"_s), otherCatalogId);
    // Collects only the offered codes, in the order the service returns them.
    const auto offeredCodes = [this] {
        QStringList codes;
        for (const GameQuestionSource &offered : awaitTask(m_service->getAvailableSources()))
            codes.append(offered.code);
        return codes;
    };

    const QStringList withoutSubject = offeredCodes();
    // With no active subject, neither the three built-in codes nor the source linked to the test's
    // entry is offered.
    for (const QString &code : {u"bank"_s, u"my"_s, u"my_fav"_s, questionId(u"mine_linked"_s)})
        QVERIFY2(!withoutSubject.contains(code), qPrintable(code));

    chooseActiveSubject(m_catalogId);
    const QStringList withSubject = offeredCodes();
    // With the subject active, the built-ins lead in this order. The source linked to this subject
    // is offered; the one linked to the other subject is not.
    QCOMPARE(withSubject.mid(0, 3), (QStringList{u"bank"_s, u"my"_s, u"my_fav"_s}));
    QVERIFY(withSubject.contains(questionId(u"mine_linked"_s)));
    QVERIFY(!withSubject.contains(questionId(u"other_linked"_s)));

    // Given to load all the same, a source linked to another subject gives no questions.
    const CardGameQuestionSourceSnapshot other = awaitTask(m_service->load(GameQuestionSourceRow::fromRow(
        {{u"code"_s, questionId(u"other_linked"_s)}, {u"subject_catalog_id"_s, otherCatalogId}})));
    // `load` checks the link itself rather than relying on the offered list.
    QVERIFY(other.questions.isEmpty());
}

void CardGameQuestionSourceServiceTest::unitsAreTrimmedCountedOnceAndLockedAway()
{
    chooseActiveSubject(m_catalogId);
    QList<SeedQuestion> seeds;
    // Seven units, covering leading and trailing blanks, an empty one, an all-space one, a
    // duplicate after trimming, and two numerals.
    const QStringList units{
        u" الوحدة الثانية"_s, u"الوحدة الأولى"_s, u""_s, u"الوحدة الأولى "_s, u"   "_s, u"10"_s, u"2"_s};
    for (int i = 0; i < units.size(); ++i) {
        SeedQuestion question = seed(u"unit%1"_s.arg(i), m_teacher, i);
        question.unit = units[i];
        seeds.append(question);
    }
    seedQuestions(*m_backend, seeds);

    const CardGameQuestionSourceSnapshot open = awaitTask(m_service->load(source(u"my"_s, u"personal"_s)));
    QCOMPARE(open.questions.size(), units.size());
    // All seven questions are kept. Units are trimmed, blanks are dropped and the duplicate is
    // counted once. Sorting by code units puts "10" before "2" and the digits before the Arabic
    // words.
    QCOMPARE(open.units(), (QStringList{u"10"_s, u"2"_s, u"الوحدة الأولى"_s, u"الوحدة الثانية"_s}));

    const CardGameQuestionSourceSnapshot locked = awaitTask(
        m_service->load(source(u"my"_s, u"personal"_s, false, true)));
    QCOMPARE(locked.questions.size(), units.size()); // every question is played
    QVERIFY(locked.units().isEmpty());
}

void CardGameQuestionSourceServiceTest::everyLoadReadsTheBackendAfresh()
{
    chooseActiveSubject(m_catalogId);
    seedKinds();
    const GameQuestionSource mine = source(u"my"_s, u"personal"_s);

    const CardGameQuestionSourceSnapshot first = awaitTask(m_service->load(mine));
    const CardGameQuestionSourceSnapshot again = awaitTask(m_service->load(mine));
    // Two loads of the same source give the same names, so `load` keeps no played set between
    // calls.
    QCOMPARE(namesOf(again.questions), namesOf(first.questions)); // nothing remembered as played

    // A question seeded between loads leads the next load's list, so each load reads the backend
    // again rather than reusing the earlier answer.
    seedQuestions(*m_backend, {seed(u"own_newest"_s, m_teacher, 30)});
    const CardGameQuestionSourceSnapshot later = awaitTask(m_service->load(mine));
    QCOMPARE(namesOf(later.questions).first(), u"own_newest"_s);
}

void CardGameQuestionSourceServiceTest::aFailedReadReachesTheCaller()
{
    chooseActiveSubject(m_catalogId);
    // The proxy refuses only the questions route; other requests pass through to the backend.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/questions"_s});
    // A second session for the same teacher, through the proxy. The fixture's service keeps its
    // direct link.
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    CardGameQuestionSourceService service(session->client());

    // Listing sources does not use the refused route, so it still succeeds.
    QVERIFY(!awaitTask(service.getAvailableSources()).isEmpty());
    // The refused read surfaces as an exception from the awaited task, not as an empty snapshot.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.load(source(u"bank"_s, u"bank"_s))));
    // Shows that the failure came from the refused route.
    QVERIFY(proxy.refusedCount() > 0);
}

QTEST_GUILESS_MAIN(CardGameQuestionSourceServiceTest)
#include "card_game_question_source_service_test.moc"
