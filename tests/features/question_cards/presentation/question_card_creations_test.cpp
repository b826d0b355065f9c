/*
 * Tests QuestionCardCreations directly against the test backend and its database. The tests cover
 * how numbered cards split a teacher's own questions twelve to a card, how units are cleaned and
 * sorted for reading and for titles, how the shuffle is seeded, how a letter card picks matching
 * answers, and which refusals come before any question is read. Every run derives its card ids,
 * entry ids and timestamps from one microsecond stamp, which the helpers pull out of card ids to
 * predict entry ids and shuffle order. A database trigger makes a run fail midway, and a proxy
 * refusing the questions route shows that early refusals never reach it.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_card_creations.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/question_cards/question_cards_fixture.h"
#include "platform/backend/backend_errors.h"
#include "support/route_refusing_proxy.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QTest>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// The run's stamp as the ids carry it ("card_<t>_<j>", "card_<t>").
qint64 stampOf(const QString &cardId)
{
    static const QRegularExpression pattern(u"^card_(\\d+)(?:_\\d+)?$"_s);
    const QRegularExpressionMatch match = pattern.match(cardId);
    // For example, "card_123_2" and "card_123" both give 123; an id of any other shape gives -1,
    // which the tests reject with stamp > 0.
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QStringList questionIdsOf(const QList<QuestionCardEntry> &entries)
{
    QStringList ids;
    for (const QuestionCardEntry &entry : entries)
        ids.append(entry.questionId);
    return ids;
}

// n questions of one unit; the last is the newest.
QList<OwnQuestion> questionsOfUnit(const QString &prefix, const QString &unit, int count, int firstMinute = 0)
{
    QList<OwnQuestion> questions;
    // Ids take the form <prefix>_u<unit>_<i>, answers are "جواب" plus i, and the minute is
    // firstMinute + i, so a later i is newer; firstMinute lets the batches of several units follow
    // one another in time.
    for (int i = 0; i < count; ++i)
        questions.append(OwnQuestion{prefix + u"_u"_s + unit + u'_' + QString::number(i), unit,
                                     u"جواب "_s + QString::number(i), firstMinute + i});
    return questions;
}

QStringList newestFirst(const QList<OwnQuestion> &questions)
{
    QStringList ids;
    // Prepending reverses the seed order, which yields newest first because the seeded minutes
    // rise.
    for (const OwnQuestion &question : questions)
        ids.prepend(question.id);
    return ids;
}

// Refuses, for one teacher only, the entries of the second numbered card of a run. Removed when it goes.
class SecondCardRefusal
{
public:
    SecondCardRefusal(TestDatabase &database, const QString &ownerId)
        : m_database(database)
        , m_name(TestDatabase::uniqueName(u"refuse_second_card"_s))
    {
        // Before each entry insert, the trigger raises for card ids ending in _1, which is the
        // second card (index 1) of a numbered run, but only when that card belongs to ownerId; the
        // exception aborts the insert.
        m_database.execute(uR"(
            CREATE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS $$
            BEGIN
                IF NEW.card_id LIKE 'card\_%\_1' AND EXISTS (
                        SELECT 1 FROM public.question_cards c WHERE c.id = NEW.card_id AND c.owner_id = '%2') THEN
                    RAISE EXCEPTION 'the test refuses this card''s entries';
                END IF;
                RETURN NEW;
            END $$;
            CREATE TRIGGER %1 BEFORE INSERT ON public.question_card_entries
                FOR EACH ROW EXECUTE FUNCTION public.%1();)"_s.arg(m_name, ownerId));
    }
    ~SecondCardRefusal()
    {
        // The trigger is dropped before the function it depends on.
        m_database.execute(
            u"DROP TRIGGER %1 ON public.question_card_entries; DROP FUNCTION public.%1();"_s.arg(m_name));
    }

private:
    TestDatabase &m_database;
    // A unique name keeps this instance's function and trigger apart from any others on the same
    // database.
    QString m_name;
};

} // namespace

class QuestionCardCreationsTest : public QObject, QuestionCardsTeacherFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void splitsTheQuestionsTwelveToACard_data();
    void splitsTheQuestionsTwelveToACard();
    void cleansTheUnitsBeforeReadingAndNamingThem_data();
    void cleansTheUnitsBeforeReadingAndNamingThem();
    void shufflesWithTheRunsStampAsSeed();
    void buildsALetterCardOfTheMatchingAnswers();
    void refusesBeforeReadingAnyQuestion_data();
    void refusesBeforeReadingAnyQuestion();
    void refusesWhenNoQuestionFits();
    void aFailureMidRunLeavesNoneOfTheRunsCards();
    void aRunOutlivesTheControllerThatStartedIt();

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QuestionCardCreations> m_creations;
};

void QuestionCardCreationsTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void QuestionCardCreationsTest::init()
{
    // currentDataTag is empty for tests without data rows, so only the rows tagged "no active
    // subject" start the teacher without an active subject.
    startTeacher(QByteArray(QTest::currentDataTag()) != "no active subject");
    m_creations = std::make_unique<QuestionCardCreations>(m_session->client(), m_repository);
}

void QuestionCardCreationsTest::cleanup()
{
    // These are released in reverse order of creation, the creations first, since it was built
    // from the session's client and the repository.
    m_creations.reset();
    m_repository.reset();
    m_session.reset();
}

void QuestionCardCreationsTest::splitsTheQuestionsTwelveToACard_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<int>>("sizes");

    // 25 questions make two full cards of twelve and a last card of one.
    QTest::newRow("25 questions/a last card of one") << 25 << QList<int>{12, 12, 1};
    QTest::newRow("24 questions/two full cards") << 24 << QList<int>{12, 12};
    QTest::newRow("1 question/one card") << 1 << QList<int>{1};
}

void QuestionCardCreationsTest::splitsTheQuestionsTwelveToACard()
{
    QFETCH(int, questions);
    QFETCH(QList<int>, sizes);

    const QList<OwnQuestion> seeded = questionsOfUnit(m_prefix, u"1"_s, questions);
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, seeded);
    const QStringList expectedOrder = newestFirst(seeded);

    // The return value is the number of cards made.
    const int made = awaitTask(m_creations->createNumberCardsFromMyQuestions(false, {u"1"_s}));
    QCOMPARE(made, int(sizes.size()));

    const QList<QuestionCard> cards = ownCards();
    QCOMPARE(cards.size(), sizes.size());
    // All cards of the run share one stamp, which is read here from the first card's id.
    const qint64 stamp = stampOf(cards.first().id);
    QVERIFY(stamp > 0);
    QStringList placed;
    for (int j = 0; j < cards.size(); ++j) {
        const QuestionCard &card = cards.at(j);
        const QString number = QString::number(j + 1);
        // Card j is card_<stamp>_<j> counting from 0, while its title, letter and target value
        // count from 1.
        QCOMPARE(card.id, u"card_%1_%2"_s.arg(stamp).arg(j));
        QCOMPARE(card.title, u"بطاقة رقم "_s + number + u" - الوحدة 1"_s);
        QCOMPARE(card.letter, number);
        QCOMPARE(card.targetValue, std::optional<QString>(number));
        QCOMPARE(card.cardType, u"number"_s);
        QCOMPARE(card.units, QStringList{u"1"_s});
        QVERIFY(!card.isPublic);
        QCOMPARE(card.ownerId, m_teacher.id);
        // One stamp for the whole run, to the microsecond, in the ids and both times.
        QCOMPARE(card.createdAt, PreciseDateTime::fromEpochMicroseconds(stamp));
        QCOMPARE(card.updatedAt, card.createdAt);

        const QList<QuestionCardEntry> entries = entriesOf(card.id);
        QCOMPARE(entries.size(), sizes.at(j));
        for (int k = 0; k < entries.size(); ++k) {
            QCOMPARE(entries.at(k).id, u"entry_%1_%2_%3"_s.arg(stamp).arg(j).arg(k));
            // sortOrder counts from 1 within a card, while the entry id counts from 0.
            QCOMPARE(entries.at(k).sortOrder, k + 1);
            QCOMPARE(entries.at(k).subject, m_scope.subject);
        }
        placed += questionIdsOf(entries);
    }
    // Joining the cards' entries gives all the questions newest first, so the split keeps one
    // order across cards: with 25 questions, card 1 holds the newest twelve and card 3 the oldest.
    QCOMPARE(placed, expectedOrder);
}

void QuestionCardCreationsTest::cleansTheUnitsBeforeReadingAndNamingThem_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<QString>("label");

    // Blank units are dropped, padded ones trimmed and the duplicate 1 merged, leaving units 1 and
    // 3.
    QTest::newRow("blank and padded/1 and 3")
        << QStringList{u"3"_s, u"1"_s, u" "_s, u"1 "_s} << QStringList{u"1"_s, u"3"_s} << u"الوحدات 1، 3"_s;
    // Units sort by number, so 2 comes before 10 where text order would put 10 first.
    QTest::newRow("numbers/2 before 10") << QStringList{u"10"_s, u"2"_s} << QStringList{u"2"_s, u"10"_s}
                                         << u"الوحدات 2، 10"_s;
    QTest::newRow("single/unit 10") << QStringList{u"10"_s} << QStringList{u"10"_s} << u"الوحدة 10"_s;
}

void QuestionCardCreationsTest::cleansTheUnitsBeforeReadingAndNamingThem()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, sorted);
    QFETCH(QString, label);

    QList<QList<OwnQuestion>> byUnit;
    QList<OwnQuestion> all;
    for (const QString &unit : {u"1"_s, u"2"_s, u"3"_s, u"10"_s}) {
        // Each unit's two questions start at the running count, so every unit's questions are
        // newer than those of the unit before; unit 10 holds minutes 6 and 7.
        byUnit.append(questionsOfUnit(m_prefix, unit, 2, int(all.size())));
        all += byUnit.last();
    }
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, all);

    // The chosen units hold eight questions at most, which fit in one card.
    QCOMPARE(awaitTask(m_creations->createNumberCardsFromMyQuestions(false, units)), 1);
    const QList<QuestionCard> cards = ownCards();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first().units, sorted);
    QCOMPARE(cards.first().title, u"بطاقة رقم 1 - "_s + label);

    // By unit, as sorted, and newest first within a unit.
    QStringList expected;
    // Each sorted unit is looked up in the seeding order to fetch that unit's batch.
    for (const QString &unit : sorted)
        expected += newestFirst(byUnit.at(QStringList{u"1"_s, u"2"_s, u"3"_s, u"10"_s}.indexOf(unit)));
    QCOMPARE(questionIdsOf(entriesOf(cards.first().id)), expected);
}

void QuestionCardCreationsTest::shufflesWithTheRunsStampAsSeed()
{
    QList<OwnQuestion> seeded = questionsOfUnit(m_prefix, u"1"_s, 15);
    // Unit 2's ten questions start at minute 15, after unit 1's fifteen; 25 questions make three
    // cards.
    seeded += questionsOfUnit(m_prefix, u"2"_s, 10, 15);
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, seeded);

    QCOMPARE(awaitTask(m_creations->createNumberCardsFromMyQuestions(true, {u"2"_s, u"1"_s})), 3);
    const QList<QuestionCard> cards = ownCards();
    QStringList placed;
    for (const QuestionCard &card : cards)
        placed += questionIdsOf(entriesOf(card.id));

    // The unshuffled order puts unit 1 first although the request lists unit 2 first, because
    // units are sorted before reading.
    QList<QString> expected = newestFirst(seeded.mid(0, 15)) + newestFirst(seeded.mid(15));
    // Seeding a 64-bit Mersenne Twister with the run's stamp and shuffling the unshuffled list
    // must reproduce the placed order, so the creator has to shuffle that same list with the same
    // generator and seed.
    std::mt19937_64 generator(static_cast<std::uint64_t>(stampOf(cards.first().id)));
    std::shuffle(expected.begin(), expected.end(), generator);
    QCOMPARE(placed, QStringList(expected));
}

void QuestionCardCreationsTest::buildsALetterCardOfTheMatchingAnswers()
{
    // Only rabbit, needle and lion have answers that fit the letter within units 1 and 2: door's
    // answer starts with another letter, none has no answer, and other_unit lies in unit 3.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope,
                     {
                         {m_prefix + u"_lion"_s, u"2"_s, u"الأسد"_s, 1},
                         {m_prefix + u"_rabbit"_s, u"1"_s, u"أرنب"_s, 2},
                         {m_prefix + u"_door"_s, u"1"_s, u"باب"_s, 3},
                         {m_prefix + u"_none"_s, u"1"_s, std::nullopt, 4},
                         {m_prefix + u"_needle"_s, u"2"_s, u"إبرة"_s, 5},
                         {m_prefix + u"_other_unit"_s, u"3"_s, u"أمل"_s, 6},
                     });

    awaitTask(m_creations->createLetterCardFromMyQuestions(u"أ"_s, {u"2"_s, u"1"_s}));
    QList<QuestionCard> cards = ownCards();
    QCOMPARE(cards.size(), 1);
    const QuestionCard letterCard = cards.first();
    const qint64 stamp = stampOf(letterCard.id);
    // A letter card's id carries no card index, and its entries' ids carry only the entry index.
    QCOMPARE(letterCard.id, u"card_%1"_s.arg(stamp));
    QCOMPARE(letterCard.cardType, u"letter"_s);
    QCOMPARE(letterCard.letter, u"أ"_s);
    QCOMPARE(letterCard.targetValue, std::optional<QString>(u"أ"_s));
    QCOMPARE(letterCard.title, u"بطاقة حرف أ - الوحدات 1، 2"_s);
    QCOMPARE(letterCard.units, (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(letterCard.createdAt, PreciseDateTime::fromEpochMicroseconds(stamp));

    const QList<QuestionCardEntry> entries = entriesOf(letterCard.id);
    // Entries are ordered by unit, 1 before 2, and newest first within a unit: rabbit from unit 1,
    // then needle at minute 5 before lion at minute 1.
    QCOMPARE(questionIdsOf(entries),
             (QStringList{m_prefix + u"_rabbit"_s, m_prefix + u"_needle"_s, m_prefix + u"_lion"_s}));
    QCOMPARE(entries.at(0).id, u"entry_%1_0"_s.arg(stamp));
    QCOMPARE(entries.at(2).id, u"entry_%1_2"_s.arg(stamp));
    QCOMPARE(entries.at(2).answer, u"الأسد"_s);

    // A question without an answer enters numbered cards with an empty one.
    QCOMPARE(awaitTask(m_creations->createNumberCardsFromMyQuestions(false, {u"1"_s})), 1);
    cards = ownCards();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.first().cardType, u"number"_s); // the later run comes first
    const QList<QuestionCardEntry> numbered = entriesOf(cards.first().id);
    // Unit 1 comes newest first: none at minute 4, door at 3 and rabbit at 2.
    QCOMPARE(questionIdsOf(numbered),
             (QStringList{m_prefix + u"_none"_s, m_prefix + u"_door"_s, m_prefix + u"_rabbit"_s}));
    QCOMPARE(numbered.first().answer, QString());
}

void QuestionCardCreationsTest::refusesBeforeReadingAnyQuestion_data()
{
    QTest::addColumn<bool>("letterCard");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("message");

    // The no-subject row also passes no units and still gets the subject message, so the subject
    // check comes before the unit check.
    const QString noSubject = u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s;
    const QString noUnit = u"يرجى اختيار وحدة واحدة على الأقل"_s;
    // The rows named "no active subject" start without one (init).
    QTest::newRow("no active subject") << false << QStringList() << noSubject;
    QTest::newRow("blank units/numbered") << false << QStringList{u" "_s, QString()} << noUnit;
    QTest::newRow("blank units/letter") << true << QStringList{u"  "_s} << noUnit;
}

void QuestionCardCreationsTest::refusesBeforeReadingAnyQuestion()
{
    QFETCH(bool, letterCard);
    QFETCH(QStringList, units);
    QFETCH(QString, message);

    // The proxy forwards everything except the questions route, whose requests it refuses and
    // counts, so a count of zero shows that the creation never tried to read a question.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/questions"_s});
    // A separate session signs in through the proxy with its own repository, so only this
    // creations object's traffic passes through it.
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardCreations creations(session->client(),
                                    std::make_shared<SupabaseQuestionCardsRepository>(session->client()));
    try {
        if (letterCard)
            awaitTask(creations.createLetterCardFromMyQuestions(u"أ"_s, units));
        else
            awaitTask(creations.createNumberCardsFromMyQuestions(false, units));
        QFAIL("the creation went through");
    } catch (const QuestionCardsError &error) {
        QCOMPARE(error.message(), message);
        // text() is the message with "Exception: " in front.
        QCOMPARE(error.text(), u"Exception: "_s + message);
    }
    QCOMPARE(proxy.refusedCount(), 0);
    QVERIFY(ownCards().isEmpty());
}

void QuestionCardCreationsTest::refusesWhenNoQuestionFits()
{
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, {{m_prefix + u"_door"_s, u"1"_s, u"باب"_s, 0}});
    // Another teacher's questions and another subject's are not the teacher's own of the active subject.
    const TestUser colleague = awaitTask(m_backend->createUser());
    seedOwnQuestions(*m_backend, colleague.id, m_scope, {{m_prefix + u"_theirs"_s, u"2"_s, u"أسد"_s, 0}});
    TestScope otherSubject = m_scope;
    otherSubject.subject = u"الرياضيات"_s;
    // Both unit-2 questions would fit a numbered run on unit 2 if ownership or subject were
    // ignored, so the numbered refusal below depends on those filters.
    seedOwnQuestions(*m_backend, m_teacher.id, otherSubject, {{m_prefix + u"_math"_s, u"2"_s, u"أسد"_s, 0}});

    try {
        // Door's answer does not begin with هـ, so the letter card finds nothing in units 1 and 2.
        awaitTask(m_creations->createLetterCardFromMyQuestions(u"هـ"_s, {u"1"_s, u"2"_s}));
        QFAIL("the letter card was made");
    } catch (const QuestionCardsError &error) {
        QCOMPARE(error.text(), u"Exception: لا توجد أسئلة تبدأ إجاباتها بحرف هـ في الوحدات المختارة"_s);
    }
    try {
        awaitTask(m_creations->createNumberCardsFromMyQuestions(false, {u"2"_s}));
        QFAIL("numbered cards were made");
    } catch (const QuestionCardsError &error) {
        QCOMPARE(error.text(), u"Exception: لا توجد أسئلة في الوحدات المختارة"_s);
    }
    QVERIFY(ownCards().isEmpty());
}

void QuestionCardCreationsTest::aFailureMidRunLeavesNoneOfTheRunsCards()
{
    // 30 questions make cards 0, 1 and 2, and the trigger refuses the entries of the second one.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questionsOfUnit(m_prefix, u"1"_s, 30));
    {
        // The refusal lives only for this block, and its destructor drops the trigger before the
        // retry below.
        SecondCardRefusal refusal(*m_database, m_teacher.id);
        try {
            awaitTask(m_creations->createNumberCardsFromMyQuestions(false, {u"1"_s}));
            QFAIL("the run went through");
        } catch (const BackendError &error) {
            QVERIFY2(error.text().contains(u"refuses this card"_s), qPrintable(error.text()));
        }
    }
    QVERIFY(ownCards().isEmpty());
    // The first card's entries were accepted, yet they are gone along with every card, so a run
    // keeps all its cards or none; the count comes back as the text "0".
    const auto entries = m_database->query(
        u"SELECT count(*) FROM public.question_card_entries e WHERE e.id LIKE 'entry\\_%' AND e.question_id LIKE $1"_s,
        {m_prefix + u"%"_s});
    QCOMPARE(entries.first().first(), std::optional<QString>(u"0"_s));

    // Without the refusal the same run goes through whole.
    QCOMPARE(awaitTask(m_creations->createNumberCardsFromMyQuestions(false, {u"1"_s})), 3);
    QCOMPARE(ownCards().size(), 3);
}

void QuestionCardCreationsTest::aRunOutlivesTheControllerThatStartedIt()
{
    // 13 questions make two cards, one of 12 and one of 1.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questionsOfUnit(m_prefix, u"1"_s, 13));
    auto controller = std::make_unique<QuestionCardsController>(m_repository, m_session->client());
    // Both tasks start before the controller goes, so the run and the load are in flight while it
    // is destroyed.
    QCoro::Task<int> run = controller->creations().createNumberCardsFromMyQuestions(false, {u"1"_s});
    QCoro::Task<> loading = controller->loadCards(QString(), QuestionCardsTab::mine);
    controller.reset(); // the list screen closed while its wizard was creating

    // The run still finishes with both cards, and the load still completes.
    QCOMPARE(awaitTask(std::move(run)), 2);
    awaitTask(std::move(loading));
    QCOMPARE(ownCards().size(), 2);
}

QTEST_GUILESS_MAIN(QuestionCardCreationsTest)
#include "question_card_creations_test.moc"
