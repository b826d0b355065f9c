/*
 * Runs integration tests of SupabaseQuestionCardsRepository against a live test backend started
 * outside the tests. initTestCase fails the run when no backend is found and opens a direct
 * database connection for checks made in SQL. Before each test, init makes a fresh scope, an id
 * prefix, two users with signed-in sessions, and a repository for each session, so tests do not
 * see one another's rows. Tests write cards and entries through a repository or seed them on the
 * backend. They read them back through a repository or with SQL to check ordering, scope filters,
 * row access rules, stored time text, paging past a row cap and batching under a request body
 * limit.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/question_cards_fixture.h"
#include "platform/backend/backend_errors.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 march9 = 1'741'500'245'120'347; // 2025-03-09, to the microsecond
// One minute in the same microsecond unit as march9, used to space out the cards' creation times.
constexpr qint64 minute = 60'000'000;

// Builds count entries for one card with ids cardId_entry_k and sort orders k+1, so the list order
// matches the order a read must return.
QList<QuestionCardEntry> entriesOf(const QString &cardId, int count, const QString &answer = u"القلب"_s)
{
    QList<QuestionCardEntry> entries;
    for (int k = 0; k < count; ++k) {
        entries.append(QuestionCardEntry{cardId + u"_entry_"_s + QString::number(k), cardId,
                                         u"q_"_s + QString::number(k), u"العلوم"_s, answer, k + 1});
    }
    return entries;
}

QStringList entryIds(const QList<QuestionCardEntry> &entries)
{
    QStringList ids;
    for (const QuestionCardEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

} // namespace

class SupabaseQuestionCardsRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readsOwnOrPublicCardsOfTheScopeNewestFirst();
    void writesTimesAsLocalWallClockToTheMicrosecond();
    void searchesTheReadCards_data();
    void searchesTheReadCards();
    void readsEntriesInTheirOrder();
    void readsTheEntriesOfManyCardsAtOnce();
    void keepsOtherTeachersOutOfPrivateCards();
    void refusesEveryPublicCardFromAClient();
    void aSuspendedTeacherInsertsNothing();
    void deletingACardTakesItsEntriesInOneRequest();
    void readsEveryCardPastTheRowCap();
    void sendsManyEntriesInRequestsUnderTheBodyLimit();

private:
    QuestionCardQuery scopeQuery(std::optional<QString> ownerId, QString search = {}) const;

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    TestScope m_scope;
    QString m_prefix;
    TestUser m_teacher;
    TestUser m_colleague;
    std::unique_ptr<TestClient> m_teacherSession;
    std::unique_ptr<TestClient> m_colleagueSession;
    std::unique_ptr<SupabaseQuestionCardsRepository> m_teacherCards;
    std::unique_ptr<SupabaseQuestionCardsRepository> m_colleagueCards;
};

// Every test needs the backend, so the run stops here when the environment does not name one.
void SupabaseQuestionCardsRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

// Runs before each test. New users and a unique scope and prefix keep rows left by earlier tests
// out of the results.
void SupabaseQuestionCardsRepositoryTest::init()
{
    m_scope = TestScope::unique();
    m_prefix = uniqueCardPrefix();
    m_teacher = awaitTask(m_backend->createUser());
    m_colleague = awaitTask(m_backend->createUser());
    m_teacherSession = awaitTask(m_backend->signIn(m_teacher));
    m_colleagueSession = awaitTask(m_backend->signIn(m_colleague));
    m_teacherCards = std::make_unique<SupabaseQuestionCardsRepository>(m_teacherSession->client());
    m_colleagueCards = std::make_unique<SupabaseQuestionCardsRepository>(m_colleagueSession->client());
}

// The repositories are released before the sessions whose clients they were built from.
void SupabaseQuestionCardsRepositoryTest::cleanup()
{
    m_teacherCards.reset();
    m_colleagueCards.reset();
    m_teacherSession.reset();
    m_colleagueSession.reset();
}

// An owner of std::nullopt asks for the scope's public cards, as the public tab does. An owner id
// asks for that teacher's cards.
QuestionCardQuery SupabaseQuestionCardsRepositoryTest::scopeQuery(std::optional<QString> ownerId, QString search) const
{
    return QuestionCardQuery{m_scope.stage,   m_scope.grade,      m_scope.period,
                             m_scope.subject, std::move(ownerId), std::move(search)};
}

// Cards are added in the order oldest, newest, middle, so the read order must come from creation
// time and not from insertion order.
void SupabaseQuestionCardsRepositoryTest::readsOwnOrPublicCardsOfTheScopeNewestFirst()
{
    const QuestionCard oldest = scopeCard(m_scope, m_teacher.id, m_prefix + u"_old"_s, march9);
    const QuestionCard newest = scopeCard(m_scope, m_teacher.id, m_prefix + u"_new"_s, march9 + 2 * minute);
    const QuestionCard middle = scopeCard(m_scope, m_teacher.id, m_prefix + u"_mid"_s, march9 + minute);
    QuestionCard otherSubject = scopeCard(m_scope, m_teacher.id, m_prefix + u"_math"_s, march9 + 3 * minute);
    otherSubject.subject = u"الرياضيات"_s;
    for (const QuestionCard &card : {oldest, newest, middle, otherSubject})
        awaitTask(m_teacherCards->addCard(card));
    awaitTask(m_colleagueCards->addCard(scopeCard(m_scope, m_colleague.id, m_prefix + u"_colleague"_s, march9)));
    QuestionCard published = scopeCard(m_scope, m_colleague.id, m_prefix + u"_public"_s, march9 + 4 * minute);
    published.isPublic = true;
    QuestionCard publishedElsewhere = published;
    publishedElsewhere.id = m_prefix + u"_public_math"_s;
    publishedElsewhere.subject = u"الرياضيات"_s;
    // The public cards are seeded on the backend because a client that adds a public card is
    // refused.
    seedCards(*m_backend, {published, publishedElsewhere});

    // Leaves out the card of another subject and the colleague's private card, and orders the rest
    // newest first.
    const QList<QuestionCard> own = awaitTask(m_teacherCards->getCards(scopeQuery(m_teacher.id)));
    QCOMPARE(cardIds(own), (QStringList{newest.id, middle.id, oldest.id}));
    QCOMPARE(own.first(), newest); // every column read back as written, the microseconds too

    // Empty scope texts filter nothing.
    QuestionCardQuery everyStage{m_scope.stage, {}, {}, {}, m_teacher.id, {}};
    // With only the stage set, the card of the other subject is included and comes first, because
    // it was made 3 minutes after march9.
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(everyStage))),
             (QStringList{otherSubject.id, newest.id, middle.id, oldest.id}));

    // The public tab of either teacher shows the public card of the scope, and nothing private.
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(scopeQuery(std::nullopt)))), QStringList{published.id});
    // The colleague's public card of another subject stays out, because the scope filters the
    // public tab too.
    QCOMPARE(cardIds(awaitTask(m_colleagueCards->getCards(scopeQuery(std::nullopt)))), QStringList{published.id});
    // Asking for another teacher's cards gives none of them.
    QVERIFY(awaitTask(m_colleagueCards->getCards(scopeQuery(m_teacher.id))).isEmpty());
}

// Checks the text the database stores, not what the repository reads back.
void SupabaseQuestionCardsRepositoryTest::writesTimesAsLocalWallClockToTheMicrosecond()
{
    // The creation time 0 is replaced just below by local stamps.
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, 0);
    card.createdAt = PreciseDateTime{QDateTime(QDate(2025, 3, 9), QTime(10, 4, 5, 120), Qt::LocalTime), 347};
    card.updatedAt = PreciseDateTime{QDateTime(QDate(2025, 3, 9), QTime(10, 4, 5, 120), Qt::LocalTime), 0};
    awaitTask(m_teacherCards->addCard(card));

    const auto stored = m_database->query(
        u"SELECT created_at::text, updated_at::text FROM public.question_cards WHERE id = $1"_s, {card.id});
    QCOMPARE(stored.size(), 1);
    // 120 ms plus 347 microseconds is stored as .120347 in local wall-clock time, with no offset
    // applied.
    QCOMPARE(stored.first().at(0), std::optional<QString>(u"2025-03-09 10:04:05.120347"_s));
    // A zero remainder gives .120, which the database prints as .12 because it drops trailing
    // zeros.
    QCOMPARE(stored.first().at(1), std::optional<QString>(u"2025-03-09 10:04:05.12"_s));
}

// suffixes lists the expected cards newest first: _other was made 2 minutes after march9, _title 1
// minute after and _unit at march9.
void SupabaseQuestionCardsRepositoryTest::searchesTheReadCards_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("suffixes");

    // The digit 2 matches the unit 12 as well as the title that contains 2.
    QTest::newRow("digit/a unit of 12 and a title with 2") << u"2"_s << QStringList{u"_title"_s, u"_unit"_s};
    // A search of only spaces filters nothing.
    QTest::newRow("blank/keeps every card") << u"  "_s << QStringList{u"_other"_s, u"_title"_s, u"_unit"_s};
    QTest::newRow("title/a word of it") << u"مراجعة"_s << QStringList{u"_unit"_s};
}

void SupabaseQuestionCardsRepositoryTest::searchesTheReadCards()
{
    QFETCH(QString, search);
    QFETCH(QStringList, suffixes);

    QuestionCard unit12 = scopeCard(m_scope, m_teacher.id, m_prefix + u"_unit"_s, march9);
    unit12.title = u"مراجعة"_s;
    unit12.units = {u"12"_s};
    QuestionCard title2 = scopeCard(m_scope, m_teacher.id, m_prefix + u"_title"_s, march9 + minute);
    title2.title = u"الاختبار 2"_s;
    QuestionCard other = scopeCard(m_scope, m_teacher.id, m_prefix + u"_other"_s, march9 + 2 * minute);
    other.title = u"أسئلة"_s;
    for (const QuestionCard &card : {unit12, title2, other})
        awaitTask(m_teacherCards->addCard(card));

    QStringList expected;
    for (const QString &suffix : suffixes)
        expected.append(m_prefix + suffix);
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(scopeQuery(m_teacher.id, search)))), expected);
}

// Entries are added in the order 2, 0, 1 and must come back in sort order.
void SupabaseQuestionCardsRepositoryTest::readsEntriesInTheirOrder()
{
    const QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, march9);
    awaitTask(m_teacherCards->addCard(card));
    const QList<QuestionCardEntry> entries = entriesOf(card.id, 3);
    for (int index : {2, 0, 1})
        awaitTask(m_teacherCards->addCardEntry(entries.at(index)));

    QCOMPARE(awaitTask(m_teacherCards->getCardEntries(card.id)), entries);
    // An id with no card gives an empty list, not an error.
    QVERIFY(awaitTask(m_teacherCards->getCardEntries(m_prefix + u"_unknown"_s)).isEmpty());
}

// The entries are seeded out of order, and the colleague's hidden card has entries that row rules
// must keep from the teacher.
void SupabaseQuestionCardsRepositoryTest::readsTheEntriesOfManyCardsAtOnce()
{
    const QuestionCard first = scopeCard(m_scope, m_teacher.id, m_prefix + u"_a"_s, march9);
    const QuestionCard second = scopeCard(m_scope, m_teacher.id, m_prefix + u"_b"_s, march9);
    const QuestionCard empty = scopeCard(m_scope, m_teacher.id, m_prefix + u"_c"_s, march9);
    const QuestionCard hidden = scopeCard(m_scope, m_colleague.id, m_prefix + u"_hidden"_s, march9);
    seedCards(*m_backend, {first, second, empty, hidden});
    const QList<QuestionCardEntry> firstEntries = entriesOf(first.id, 3);
    const QList<QuestionCardEntry> secondEntries = entriesOf(second.id, 2);
    seedEntries(*m_backend,
                {firstEntries.at(2), secondEntries.at(1), firstEntries.at(0), secondEntries.at(0), firstEntries.at(1)});
    seedEntries(*m_backend, entriesOf(hidden.id, 2));

    // More ids than one request's address carries: the second card is read in a later slice of them.
    QStringList ids{first.id, hidden.id};
    // 120 unknown ids sit between the first cards and the last two, so the empty card and the
    // second card fall into a later slice of the request.
    for (int i = 0; i < 120; ++i)
        ids.append(m_prefix + u"_unknown_"_s + QString::number(i));
    ids.append({empty.id, second.id});
    QCOMPARE(awaitTask(m_teacherCards->getEntriesOfCards(ids)), firstEntries + secondEntries);
    // An empty id list gives an empty result.
    QVERIFY(awaitTask(m_teacherCards->getEntriesOfCards({})).isEmpty());
}

// A colleague cannot read, add to or delete another teacher's private card. Reading yields
// nothing, while adding throws BackendError.
void SupabaseQuestionCardsRepositoryTest::keepsOtherTeachersOutOfPrivateCards()
{
    const QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, march9);
    awaitTask(m_teacherCards->addCard(card));
    awaitTask(m_teacherCards->addCardEntries(entriesOf(card.id, 2)));

    QVERIFY(awaitTask(m_colleagueCards->getCardEntries(card.id)).isEmpty());
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_colleagueCards->addCardEntry(entriesOf(card.id, 3).last())));
    // Deleting what row rules hide changes nothing, fails nothing, and says that it deleted nothing.
    QVERIFY(!awaitTask(m_colleagueCards->deleteCard(card.id)));
    // The teacher still sees the card and both entries after the colleague's failed attempts.
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(scopeQuery(m_teacher.id)))), QStringList{card.id});
    QCOMPARE(awaitTask(m_teacherCards->getCardEntries(card.id)).size(), 2);

    // Nor may a teacher write a card in another teacher's name.
    const QuestionCard forged = scopeCard(m_scope, m_teacher.id, m_prefix + u"_forged"_s, march9);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_colleagueCards->addCard(forged)));
}

// No client may insert a public card, not even an admin writing in their own name; the insert
// throws BackendError.
void SupabaseQuestionCardsRepositoryTest::refusesEveryPublicCardFromAClient()
{
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, march9);
    card.isPublic = true;
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_teacherCards->addCard(card)));

    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> adminSession = awaitTask(m_backend->signIn(admin));
    SupabaseQuestionCardsRepository adminCards(adminSession->client());
    card.ownerId = admin.id;
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(adminCards.addCard(card)));

    // count(*) is read as text, so the expected value is the string "0", which shows the refused
    // inserts left no row.
    const auto stored = m_database->query(u"SELECT count(*) FROM public.question_cards WHERE id = $1"_s, {card.id});
    QCOMPARE(stored.first().first(), std::optional<QString>(u"0"_s));
}

// The teacher's profile is suspended with direct SQL after one card has been added.
void SupabaseQuestionCardsRepositoryTest::aSuspendedTeacherInsertsNothing()
{
    const QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, march9);
    awaitTask(m_teacherCards->addCard(card));
    m_database->execute(u"UPDATE public.profiles SET status = 'suspended' WHERE id = '%1'"_s.arg(m_teacher.id));

    const QuestionCard another = scopeCard(m_scope, m_teacher.id, m_prefix + u"_later"_s, march9);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_teacherCards->addCard(another)));
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_teacherCards->addCardEntries(entriesOf(card.id, 2))));
    // The refused batch left no entries.
    QVERIFY(awaitTask(m_teacherCards->getCardEntries(card.id)).isEmpty());
    // Reading still works for the suspended teacher and returns the card added before the
    // suspension.
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(scopeQuery(m_teacher.id)))), QStringList{card.id});
}

// Deleting a card must also remove its entries, which is checked with SQL, and must leave another
// card and its entry untouched.
void SupabaseQuestionCardsRepositoryTest::deletingACardTakesItsEntriesInOneRequest()
{
    const QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, march9);
    const QuestionCard kept = scopeCard(m_scope, m_teacher.id, m_prefix + u"_kept"_s, march9 - minute);
    awaitTask(m_teacherCards->addCard(card));
    awaitTask(m_teacherCards->addCard(kept));
    awaitTask(m_teacherCards->addCardEntries(entriesOf(card.id, 3)));
    awaitTask(m_teacherCards->addCardEntries(entriesOf(kept.id, 1)));

    QVERIFY(awaitTask(m_teacherCards->deleteCard(card.id)));
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(scopeQuery(m_teacher.id)))), QStringList{kept.id});
    const auto left = m_database->query(u"SELECT card_id FROM public.question_card_entries WHERE card_id IN ($1, $2)"_s,
                                        {card.id, kept.id});
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().first(), std::optional<QString>(kept.id));

    // An id without rows succeeds, changes nothing and says so.
    QVERIFY(!awaitTask(m_teacherCards->deleteCard(m_prefix + u"_unknown"_s)));
    QCOMPARE(cardIds(awaitTask(m_teacherCards->getCards(scopeQuery(m_teacher.id)))), QStringList{kept.id});
}

// 25 cards and 25 entries are read through a gateway that returns at most 20 rows per response, so
// each read must page to get them all.
void SupabaseQuestionCardsRepositoryTest::readsEveryCardPastTheRowCap()
{
    QList<QuestionCard> cards;
    QStringList newestFirst;
    // Five share one time, as a run's cards do: the id keeps the pages from overlapping or skipping among them.
    for (int i = 0; i < 25; ++i) {
        // std::min caps the offset at 20 minutes, so cards 20 to 24 share the newest time.
        const qint64 at = march9 + std::min(i, 20) * minute;
        // Ids are padded to two digits, so their text order matches their number order.
        cards.append(scopeCard(m_scope, m_teacher.id, m_prefix + u"_%1"_s.arg(i, 2, 10, QChar(u'0')), at));
    }
    seedCards(*m_backend, cards);
    // The expected order puts the five tied cards first in ascending id, then the older cards from
    // 19 down to 0.
    for (int i = 20; i < 25; ++i)
        newestFirst.append(cards.at(i).id);
    for (int i = 19; i >= 0; --i)
        newestFirst.append(cards.at(i).id);
    const QList<QuestionCardEntry> entries = entriesOf(cards.first().id, 25);
    seedEntries(*m_backend, entries);

    // A second gateway that caps every response at 20 rows. The session below signs in through its
    // URL instead of the usual one.
    SecondGateway capped(*m_backend, {u"--max-rows"_s, u"20"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, capped.url()));
    SupabaseQuestionCardsRepository repository(session->client());
    QCOMPARE(cardIds(awaitTask(repository.getCards(scopeQuery(m_teacher.id)))), newestFirst);
    QCOMPARE(entryIds(awaitTask(repository.getCardEntries(cards.first().id))), entryIds(entries));
    // Passing every card id must still return all 25 entries, of which only the first card has
    // any, past the row cap.
    QCOMPARE(entryIds(awaitTask(repository.getEntriesOfCards(cardIds(cards)))), entryIds(entries));
}

// Checks that a large insert is split into several requests and that every entry is stored in
// order.
void SupabaseQuestionCardsRepositoryTest::sendsManyEntriesInRequestsUnderTheBodyLimit()
{
    const QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix, march9);
    awaitTask(m_teacherCards->addCard(card));
    // About 2.4 MB of rows, more than twice what the service takes in one body.
    const QList<QuestionCardEntry> entries = entriesOf(card.id, 300, QString(4000, QChar(u'ب')));
    awaitTask(m_teacherCards->addCardEntries(entries));

    const QList<QuestionCardEntry> stored = awaitTask(m_teacherCards->getCardEntries(card.id));
    QCOMPARE(stored.size(), entries.size());
    // Comparing whole lists checks each stored entry, its content and its place in sort order.
    QCOMPARE(stored, entries);
}

QTEST_GUILESS_MAIN(SupabaseQuestionCardsRepositoryTest)
#include "supabase_question_cards_repository_test.moc"
