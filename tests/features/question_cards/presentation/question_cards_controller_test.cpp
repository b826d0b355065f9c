/*
 * Runs the question cards controller against a live test backend, through the teacher fixture's
 * repository and session, and checks what it exposes after each load. Card loads and card-entry
 * loads are awaited. Proxies between the client and the backend stop it, refuse one route or hold
 * answers, to show that failures keep earlier results with a message and that a newer load
 * discards an older one. A direct database connection changes rows behind the controller's back,
 * such as deleting a question or clearing the active subject. Each test function gets a fresh
 * teacher and controller from init, and cleanup releases them.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/question_cards/question_cards_fixture.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using CardRead = QuestionCardsController::CardRead;

// n questions of one unit; the last is the newest.
QList<OwnQuestion> questionsOfUnit(const QString &prefix, const QString &unit, int count, int firstMinute = 0)
{
    // Ids take the form prefix_u<unit>_<i> and minutes count up from firstMinute; for prefix P,
    // unit 1 and three questions they are P_u1_0, P_u1_1 and P_u1_2 at minutes 0, 1 and 2.
    QList<OwnQuestion> questions;
    for (int i = 0; i < count; ++i)
        questions.append(OwnQuestion{prefix + u"_u"_s + unit + u'_' + QString::number(i), unit,
                                     u"جواب "_s + QString::number(i), firstMinute + i});
    return questions;
}

} // namespace

// The fixture base supplies the backend, repository, session, teacher, scope and prefix members
// used below.
class QuestionCardsControllerTest : public QObject, QuestionCardsTeacherFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loadsTheCardsOfTheActiveSubject();
    void withoutAnActiveSubjectTheListIsEmptyWithAMessage();
    void aFailedLoadKeepsTheCardsAndNamesTheCause();
    void loadsEntriesAndTheQuestionsStillThere();
    void aFailedEntriesLoadKeepsTheEntriesReadAndSaysSo();
    void aNewerLoadDropsTheOlderLoadsResults();
    void deletesACardHereAndOnTheBackend();

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QuestionCardsController> m_controller;
};

void QuestionCardsControllerTest::initTestCase()
{
    // Without a running backend the whole test case fails at once; the database connection is
    // opened a single time for all test functions.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void QuestionCardsControllerTest::init()
{
    // startTeacher gets false only for the test without an active subject, which chooses the
    // subject itself and later clears it.
    startTeacher(QByteArray(QTest::currentTestFunction()) != "withoutAnActiveSubjectTheListIsEmptyWithAMessage");
    m_controller = std::make_unique<QuestionCardsController>(m_repository, m_session->client());
}

void QuestionCardsControllerTest::cleanup()
{
    // The controller is released before the repository and the session it was built from.
    m_controller.reset();
    m_repository.reset();
    m_session.reset();
}

void QuestionCardsControllerTest::loadsTheCardsOfTheActiveSubject()
{
    // The own card is in the active scope, a second own card differs only in subject, and a
    // colleague's public card is seeded directly, so each tab must pick exactly one of the three.
    const QuestionCard own = scopeCard(m_scope, m_teacher.id, m_prefix + u"_own"_s, 1'741'500'245'120'347);
    awaitTask(m_repository->addCard(own));
    QuestionCard otherSubject = scopeCard(m_scope, m_teacher.id, m_prefix + u"_math"_s, 1'741'500'245'120'347);
    otherSubject.subject = u"الرياضيات"_s;
    awaitTask(m_repository->addCard(otherSubject));
    const TestUser colleague = awaitTask(m_backend->createUser());
    QuestionCard published = scopeCard(m_scope, colleague.id, m_prefix + u"_public"_s, 1'741'500'245'120'347);
    published.isPublic = true;
    seedCards(*m_backend, {published});

    // Recording isLoading at each changed signal shows that the load announces itself before
    // reading and once more when done: exactly two emissions, true then false.
    QList<bool> loadingSeen;
    connect(m_controller.get(), &QuestionCardsController::changed, this,
            [this, &loadingSeen] { loadingSeen.append(m_controller->isLoading()); });
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    QCOMPARE(loadingSeen, (QList<bool>{true, false}));
    QCOMPARE(cardIds(m_controller->cards()), QStringList{own.id});
    QCOMPARE(m_controller->errorMessage(), std::optional<QString>());

    // The public tab lists the colleague's card alone; a search that matches nothing gives an
    // empty list, and an empty list is not an error.
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::publicCards));
    QCOMPARE(cardIds(m_controller->cards()), QStringList{published.id});
    awaitTask(m_controller->loadCards(u"لا شيء"_s, QuestionCardsTab::publicCards));
    QVERIFY(m_controller->cards().isEmpty());
    QCOMPARE(m_controller->errorMessage(), std::optional<QString>());
}

void QuestionCardsControllerTest::withoutAnActiveSubjectTheListIsEmptyWithAMessage()
{
    // Cards loaded for a subject that is no longer active go, with their caches.
    awaitTask(m_repository->addCard(scopeCard(m_scope, m_teacher.id, m_prefix, 1'741'500'245'120'347)));
    // init left this teacher without an active subject, so one is chosen here before the first
    // load.
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope));
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    QCOMPARE(m_controller->cards().size(), 1);
    // Loading the card's entries fills the entries cache that the next load must clear.
    QCOMPARE(awaitTask(m_controller->loadCardEntries(m_prefix)), CardRead::complete);
    // The SQL clears every active subject of the teacher without the controller knowing.
    m_database->execute(u"UPDATE public.user_subjects SET is_active = false WHERE user_id = '%1'"_s.arg(m_teacher.id));

    // The next load empties both the cards and the entries cache, sets the message and ends
    // loading.
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    QVERIFY(m_controller->cards().isEmpty());
    QVERIFY(m_controller->entriesByCardId().isEmpty());
    QCOMPARE(m_controller->errorMessage(), std::optional<QString>(u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s));
    QVERIFY(!m_controller->isLoading());
}

void QuestionCardsControllerTest::aFailedLoadKeepsTheCardsAndNamesTheCause()
{
    awaitTask(m_repository->addCard(scopeCard(m_scope, m_teacher.id, m_prefix, 1'741'500'245'120'347)));
    // This controller's session runs through a gateway the test can stop, and its first load
    // succeeds.
    SecondGateway gateway(*m_backend, {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, gateway.url()));
    QuestionCardsController controller(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                       session->client());
    awaitTask(controller.loadCards(QString(), QuestionCardsTab::mine));
    QCOMPARE(cardIds(controller.cards()), QStringList{m_prefix});

    // Once the gateway is stopped, requests through it fail; the load sets a message with the
    // load-failure prefix but keeps the card it had.
    gateway.stop();
    awaitTask(controller.loadCards(QString(), QuestionCardsTab::mine));
    QVERIFY(controller.errorMessage());
    QVERIFY2(controller.errorMessage()->startsWith(u"فشل في تحميل البطاقات: "_s),
             qPrintable(*controller.errorMessage()));
    QCOMPARE(cardIds(controller.cards()), QStringList{m_prefix});
    QVERIFY(!controller.isLoading());
}

void QuestionCardsControllerTest::loadsEntriesAndTheQuestionsStillThere()
{
    // Three unit-1 questions give one number card, whose middle question is then deleted directly
    // in the database.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questionsOfUnit(m_prefix, u"1"_s, 3));
    QCOMPARE(awaitTask(m_controller->creations().createNumberCardsFromMyQuestions(false, {u"1"_s})), 1);
    const QString cardId = ownCards().first().id;
    m_database->execute(u"DELETE FROM public.questions WHERE id = '%1'"_s.arg(m_prefix + u"_u1_1"_s));

    QSignalSpy changes(m_controller.get(), &QuestionCardsController::changed);
    // The entries still number three, since deleting a question leaves its entry, but only two
    // questions come back, newest first: _u1_2 at minute 2 before _u1_0 at minute 0.
    QCOMPARE(awaitTask(m_controller->loadCardEntries(cardId)), CardRead::complete);
    QCOMPARE(m_controller->entriesByCardId().value(cardId).size(), 3);
    const QList<Question> questions = m_controller->questionsByCardId().value(cardId);
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions.at(0).id, m_prefix + u"_u1_2"_s);
    QCOMPARE(questions.at(1).id, m_prefix + u"_u1_0"_s);
    QCOMPARE(m_controller->errorMessage(), std::optional<QString>());
    QVERIFY(!changes.isEmpty());
}

void QuestionCardsControllerTest::aFailedEntriesLoadKeepsTheEntriesReadAndSaysSo()
{
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questionsOfUnit(m_prefix, u"1"_s, 2));
    QCOMPARE(awaitTask(m_controller->creations().createNumberCardsFromMyQuestions(false, {u"1"_s})), 1);
    const QString cardId = ownCards().first().id;

    // This proxy refuses only the questions route, so the card's entries are read but its
    // questions are not, which loadCardEntries reports as questionsUnread.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/questions"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsController controller(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                       session->client());
    QCOMPARE(awaitTask(controller.loadCardEntries(cardId)), CardRead::questionsUnread);
    QCOMPARE(controller.entriesByCardId().value(cardId).size(), 2);
    QVERIFY(!controller.questionsByCardId().contains(cardId));
    // The failure message is kept per card and starts with the entries-failure prefix.
    const std::optional<QString> failure = controller.entriesFailure(cardId);
    QVERIFY(failure);
    QVERIFY2(failure->startsWith(u"فشل في تحميل عناصر البطاقة: "_s), qPrintable(*failure));
    // The failure is the card's: the list's own message stays empty, so the list stays shown.
    QCOMPARE(controller.errorMessage(), std::optional<QString>());

    // Another card's success leaves it; the card's own success clears it.
    QCOMPARE(awaitTask(controller.loadCardEntries(m_prefix + u"_unknown"_s)), CardRead::complete);
    // A card without entries loads as complete and leaves the other card's failure in place.
    QVERIFY(controller.entriesFailure(cardId));
    QVERIFY(!controller.entriesFailure(m_prefix + u"_unknown"_s));
    // heal lets the questions route through again, and the card's own complete load clears its
    // failure.
    proxy.heal();
    QCOMPARE(awaitTask(controller.loadCardEntries(cardId)), CardRead::complete);
    QVERIFY(!controller.entriesFailure(cardId));
}

void QuestionCardsControllerTest::aNewerLoadDropsTheOlderLoadsResults()
{
    awaitTask(m_repository->addCard(scopeCard(m_scope, m_teacher.id, m_prefix + u"_own"_s, 1'741'500'245'120'347)));
    const TestUser colleague = awaitTask(m_backend->createUser());
    QuestionCard published = scopeCard(m_scope, colleague.id, m_prefix + u"_public"_s, 1'741'500'245'120'347);
    published.isPublic = true;
    seedCards(*m_backend, {published});

    // HoldingProxy keeps back the answers to requests matching a given fragment until release is
    // called.
    HoldingProxy proxy(m_backend->url());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsController controller(std::make_shared<SupabaseQuestionCardsRepository>(session->client()),
                                       session->client());
    // A first public load, fully answered, fills the list with the published card.
    awaitTask(controller.loadCards(QString(), QuestionCardsTab::publicCards));
    QCOMPARE(cardIds(controller.cards()), QStringList{published.id});

    // The teacher's own list is held back; an entries load of the public card starts meanwhile.
    proxy.holdRequestsTo("owner_id=eq.");
    QSignalSpy held(&proxy, &HoldingProxy::answerHeld);
    // The older mine load is started but not awaited, and QTRY_VERIFY waits until its answer is
    // held.
    QCoro::Task<> older = controller.loadCards(QString(), QuestionCardsTab::mine);
    QTRY_VERIFY(!held.isEmpty());
    QCoro::Task<CardRead> staleEntries = controller.loadCardEntries(published.id);
    // Switching the hold to card_id=eq. keeps the entries answer back while the newer public load
    // passes through.
    proxy.holdRequestsTo("card_id=eq.");
    QCoro::Task<> newer = controller.loadCards(QString(), QuestionCardsTab::publicCards);
    // The newer load completes while both earlier tasks are still pending, and loading ends even
    // so.
    awaitTask(std::move(newer));
    QCOMPARE(cardIds(controller.cards()), QStringList{published.id});
    QVERIFY(!controller.isLoading());

    // With the fragment cleared, release lets the held answers through. The older load then
    // finishes without touching the list. The entries load begun before the newer list load
    // reports failed and stores no entries.
    proxy.holdRequestsTo(QByteArray());
    proxy.release();
    awaitTask(std::move(older));
    QCOMPARE(awaitTask(std::move(staleEntries)), CardRead::failed);
    QCOMPARE(cardIds(controller.cards()), QStringList{published.id});
    QVERIFY(controller.entriesByCardId().isEmpty());
    QVERIFY(!controller.isLoading());
    QCOMPARE(controller.errorMessage(), std::optional<QString>());
}

void QuestionCardsControllerTest::deletesACardHereAndOnTheBackend()
{
    // Thirteen questions make two number cards; the first in display order has its entries loaded
    // so that the controller caches them.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questionsOfUnit(m_prefix, u"1"_s, 13));
    QCOMPARE(awaitTask(m_controller->creations().createNumberCardsFromMyQuestions(false, {u"1"_s})), 2);
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    const QString first = QuestionCardRules::inDisplayOrder(m_controller->cards()).first().id;
    QCOMPARE(awaitTask(m_controller->loadCardEntries(first)), CardRead::complete);

    // A blank id throws QuestionCardsError with the Exception: prefix, and no card is removed.
    try {
        awaitTask(m_controller->deleteCard(u"  "_s));
        QFAIL("a blank id was deleted");
    } catch (const QuestionCardsError &error) {
        QCOMPARE(error.text(), u"Exception: تعذر تحديد البطاقة المطلوب حذفها"_s);
    }
    QCOMPARE(m_controller->cards().size(), 2);

    // A successful delete emits changed exactly once, drops the card with its cached entries and
    // questions, and removes the card and its entries on the backend as well.
    QSignalSpy changes(m_controller.get(), &QuestionCardsController::changed);
    awaitTask(m_controller->deleteCard(first));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_controller->cards().size(), 1);
    QVERIFY(!m_controller->entriesByCardId().contains(first));
    QVERIFY(!m_controller->questionsByCardId().contains(first));
    QCOMPARE(ownCards().size(), 1);
    QVERIFY(entriesOf(first).isEmpty());
}

QTEST_GUILESS_MAIN(QuestionCardsControllerTest)
#include "question_cards_controller_test.moc"
