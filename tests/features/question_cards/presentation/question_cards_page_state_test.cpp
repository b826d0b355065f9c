/*
 * Drives the question cards page state, which wraps a controller, against the live test backend,
 * and checks what the page shows. That covers the order of cards on screen, each tile's question
 * count, the empty-list text, the offered own-card actions and the messages after a delete. A
 * holding proxy and a stoppable gateway keep back or fail requests, so that slow, superseded and
 * failing loads can be seen part-way. A task may be started, kept and awaited later, after the
 * state has moved on or been destroyed. Each test signs a fresh teacher in through the fixture.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_page_state.h"
#include "features/question_cards/question_cards_fixture.h"
#include "support/holding_proxy.h"
#include "support/second_gateway.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Passed to scopeCard for the directly added cards; in the delete test, lastYear + 1 makes the
// second card the one shown first.
constexpr qint64 lastYear = 1'710'000'000'000'000;

QList<OwnQuestion> unitQuestions(const QString &prefix, int count)
{
    // Ids are prefix_i, all in unit 1 with the same answer, at minute i.
    QList<OwnQuestion> questions;
    for (int i = 0; i < count; ++i)
        questions.append(OwnQuestion{prefix + u'_' + QString::number(i), u"1"_s, u"أسد"_s, i});
    return questions;
}

// The number a tile shows, or -1 while its card's entries are read and -2 when they could not be.
int shownCount(const QuestionCardsPageState &state, const QString &cardId)
{
    // A reading status falls out of the switch to -1, so a tile still waiting for entries never
    // shows 0.
    const CardQuestionCount count = state.questionCount(cardId);
    switch (count.status) {
    case CardQuestionCount::Status::known:
        return count.count;
    case CardQuestionCount::Status::failed:
        return -2;
    case CardQuestionCount::Status::reading:
        break;
    }
    return -1;
}

} // namespace

class QuestionCardsPageStateTest : public QObject, QuestionCardsTeacherFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showsARunInNumberOrderBetweenOlderAndLaterCards();
    void aCardSaysItsCountIsReadUntilItsEntriesArrive();
    void aSupersededSlowLoadLoses();
    void switchingTabsKeepsTheSearchAndTheSameTabLoadsNothing();
    void withoutAnActiveSubjectTheAreaSaysWhy();
    void deletingSaysHowItWentAndReloads();
    void closingTheListWhileItLoadsIsHarmless();

private:
};

void QuestionCardsPageStateTest::initTestCase()
{
    // Without a running backend the whole test case fails at once.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionCardsPageStateTest::init()
{
    // startTeacher gets false only for the test that checks the page without an active subject.
    startTeacher(QByteArray(QTest::currentTestFunction()) != "withoutAnActiveSubjectTheAreaSaysWhy");
}

void QuestionCardsPageStateTest::cleanup()
{
    // Only the session is held across a test; each state and repository is local to its test
    // function.
    m_session.reset();
}

void QuestionCardsPageStateTest::showsARunInNumberOrderBetweenOlderAndLaterCards()
{
    // Thirty unit-1 questions and one own card, added directly with the lastYear time, come before
    // the created cards.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, 30));
    SupabaseQuestionCardsRepository repository(m_session->client());
    awaitTask(repository.addCard(scopeCard(m_scope, m_teacher.id, m_prefix + u"_older"_s, lastYear)));

    QuestionCardsPageState state(m_session->client());
    // The thirty questions make three number cards, and a letter card is then created from the
    // same unit.
    QCOMPARE(awaitTask(state.controller().creations().createNumberCardsFromMyQuestions(false, {u"1"_s})), 3);
    awaitTask(state.controller().creations().createLetterCardFromMyQuestions(u"أ"_s, {u"1"_s}));

    awaitTask(state.load());
    QStringList shown;
    for (const QuestionCard &card : state.cardsOnScreen())
        shown.append(card.title);
    // The letter card comes first, then the number cards in number order, and the older card last.
    QCOMPARE(shown,
             (QStringList{u"بطاقة حرف أ - الوحدة 1"_s, u"بطاقة رقم 1 - الوحدة 1"_s, u"بطاقة رقم 2 - الوحدة 1"_s,
                          u"بطاقة رقم 3 - الوحدة 1"_s, u"بطاقة "_s + m_prefix + u"_older"_s}));
    QList<int> counts;
    for (const QuestionCard &card : state.cardsOnScreen())
        counts.append(shownCount(state, card.id));
    // The counts are 30 for the letter card, 12, 12 and 6 for the number cards, which split the
    // thirty, and 0 for the older card, which has no entries.
    QCOMPARE(counts, (QList<int>{30, 12, 12, 6, 0}));
    QVERIFY(state.offersOwnCardActions());
}

void QuestionCardsPageStateTest::aCardSaysItsCountIsReadUntilItsEntriesArrive()
{
    // Two questions make one number card, and its first question is then deleted through the
    // service client.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, 2));
    HoldingProxy proxy(m_backend->url());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsPageState state(session->client());
    QCOMPARE(awaitTask(state.controller().creations().createNumberCardsFromMyQuestions(false, {u"1"_s})), 1);
    // A question of the card goes; the card still counts its entry.
    awaitTask(m_backend->service().deleteRows(RestQuery(u"questions"_s).eq(u"id"_s, m_prefix + u"_0"_s)));

    // Question reads are counted before the load, to show afterwards that listing cards reads no
    // questions.
    const int questionReadsBefore = proxy.requestsTo("GET /rest/v1/questions");
    // Only the entries answers are held, so the card list itself arrives.
    proxy.holdRequestsTo("GET /rest/v1/question_card_entries");
    QSignalSpy held(&proxy, &HoldingProxy::answerHeld);
    QCoro::Task<> loading = state.load();
    QTRY_VERIFY(!held.isEmpty());
    // The tile is on screen and the controller is no longer loading while its entries are still
    // held.
    QCOMPARE(state.cardsOnScreen().size(), 1);
    QVERIFY(!state.controller().isLoading());
    // Not a number: 0 would say the card is empty.
    QCOMPARE(shownCount(state, state.cardsOnScreen().first().id), -1);

    proxy.holdRequestsTo(QByteArray());
    proxy.release();
    awaitTask(std::move(loading));
    const QString cardId = state.cardsOnScreen().first().id;
    // After release the count is 2, as the deleted question's entry still counts.
    QCOMPARE(shownCount(state, cardId), 2);
    // The list shows no question: they are read where the card is opened.
    QCOMPARE(proxy.requestsTo("GET /rest/v1/questions"), questionReadsBefore);
    QVERIFY(!state.controller().questionsByCardId().contains(cardId));
}

void QuestionCardsPageStateTest::aSupersededSlowLoadLoses()
{
    // An own card and a colleague's public card with one seeded entry, so the public tile has a
    // count of 1.
    SupabaseQuestionCardsRepository repository(m_session->client());
    awaitTask(repository.addCard(scopeCard(m_scope, m_teacher.id, m_prefix + u"_own"_s, lastYear)));
    const TestUser colleague = awaitTask(m_backend->createUser());
    QuestionCard published = scopeCard(m_scope, colleague.id, m_prefix + u"_public"_s, lastYear);
    published.isPublic = true;
    seedCards(*m_backend, {published});
    seedEntries(*m_backend, {QuestionCardEntry{m_prefix + u"_e"_s, published.id, u"q"_s, m_scope.subject, {}, 1}});

    HoldingProxy proxy(m_backend->url());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, proxy.url()));
    QuestionCardsPageState state(session->client());
    // Holding owner_id=eq. keeps back the answer of the own-cards list, so the first load stays
    // pending.
    proxy.holdRequestsTo("owner_id=eq.");
    QSignalSpy held(&proxy, &HoldingProxy::answerHeld);
    QCoro::Task<> slow = state.load();
    QTRY_VERIFY(!held.isEmpty());

    // Switching to the public tab loads and shows the published card with its count while the slow
    // load still waits.
    awaitTask(state.selectTab(QuestionCardsTab::publicCards));
    QCOMPARE(cardIds(state.cardsOnScreen()), QStringList{published.id});
    QCOMPARE(shownCount(state, published.id), 1);

    // Releasing lets the slow load finish, but its results are dropped. The public tab stays on
    // screen without own-card actions, and loading has ended.
    proxy.holdRequestsTo(QByteArray());
    proxy.release();
    awaitTask(std::move(slow));
    QCOMPARE(cardIds(state.cardsOnScreen()), QStringList{published.id});
    QCOMPARE(shownCount(state, published.id), 1);
    QVERIFY(!state.offersOwnCardActions());
    QVERIFY(!state.controller().isLoading());
}

void QuestionCardsPageStateTest::switchingTabsKeepsTheSearchAndTheSameTabLoadsNothing()
{
    const TestUser colleague = awaitTask(m_backend->createUser());
    QuestionCard published = scopeCard(m_scope, colleague.id, m_prefix + u"_public"_s, lastYear);
    published.isPublic = true;
    // The title contains 4, which the later search matches.
    published.title = u"مراجعة الوحدة 4"_s;
    seedCards(*m_backend, {published});

    QuestionCardsPageState state(m_session->client());
    // The first load is of the teacher's own tab, which is empty and says so with its own text.
    awaitTask(state.load());
    QVERIFY(state.cardsOnScreen().isEmpty());
    QCOMPARE(state.emptyText(), u"لا توجد بطاقات خاصة بك مطابقة للبحث الحالي."_s);

    // The search keeps its surrounding spaces; searchText later returns it unchanged.
    state.setSearchText(u" 5 "_s);
    QVERIFY(!state.controller().isLoading()); // typing alone loads nothing
    // Selecting the public tab keeps the search text. With " 5 " the published card is not shown,
    // and the empty text is the public tab's.
    awaitTask(state.selectTab(QuestionCardsTab::publicCards));
    QCOMPARE(state.searchText(), u" 5 "_s);
    QVERIFY(state.cardsOnScreen().isEmpty());
    QCOMPARE(state.emptyText(), u"لا توجد بطاقات عامة متاحة لهذه المادة حاليًا."_s);

    state.setSearchText(u"4"_s);
    QSignalSpy changes(&state, &QuestionCardsPageState::changed);
    // Selecting the tab already shown emits no changed signal and loads nothing.
    awaitTask(state.selectTab(QuestionCardsTab::publicCards));
    QVERIFY(changes.isEmpty());
    // Only an explicit load applies the search "4", which finds the card.
    awaitTask(state.load());
    QCOMPARE(cardIds(state.cardsOnScreen()), QStringList{published.id});

    // Clearing the search is awaited, leaves the text empty and keeps the card shown.
    awaitTask(state.clearSearch());
    QCOMPARE(state.searchText(), QString());
    QCOMPARE(cardIds(state.cardsOnScreen()), QStringList{published.id});
}

void QuestionCardsPageStateTest::withoutAnActiveSubjectTheAreaSaysWhy()
{
    QuestionCardsPageState state(m_session->client());
    // With no active subject the controller carries the message and nothing is on screen, yet the
    // own-card actions are still offered on the default tab.
    awaitTask(state.load());
    QCOMPARE(state.controller().errorMessage(), std::optional<QString>(u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s));
    QVERIFY(state.cardsOnScreen().isEmpty());
    QVERIFY(state.offersOwnCardActions());
}

void QuestionCardsPageStateTest::deletingSaysHowItWentAndReloads()
{
    // The second card, at lastYear + 1, is shown before the first.
    SupabaseQuestionCardsRepository repository(m_session->client());
    const QuestionCard first = scopeCard(m_scope, m_teacher.id, m_prefix + u"_1"_s, lastYear);
    const QuestionCard second = scopeCard(m_scope, m_teacher.id, m_prefix + u"_2"_s, lastYear + 1);
    awaitTask(repository.addCard(first));
    awaitTask(repository.addCard(second));

    // The state's session runs through a stoppable gateway, while the repository's session does
    // not, so the backend can still be checked after the gateway stops.
    SecondGateway gateway(*m_backend, {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, gateway.url()));
    QuestionCardsPageState state(session->client());
    awaitTask(state.load());
    QCOMPARE(cardIds(state.cardsOnScreen()), (QStringList{second.id, first.id}));

    QSignalSpy messages(&state, &QuestionCardsPageState::messageRequested);
    // A successful delete raises exactly one success message shown for 2000 ms and reloads the
    // list without the card.
    awaitTask(state.deleteCard(second.id));
    QCOMPARE(messages.size(), 1);
    const auto deleted = messages.takeFirst().first().value<QuestionCardsMessage>();
    QCOMPARE(deleted.text, u"تم حذف البطاقة بنجاح"_s);
    QCOMPARE(deleted.kind, QuestionCardsMessage::Kind::success);
    QCOMPARE(deleted.duration, std::chrono::milliseconds(2000));
    QCOMPARE(cardIds(state.cardsOnScreen()), QStringList{first.id});
    // Reading through the repository confirms that the backend keeps only the first card.
    QCOMPARE(cardIds(awaitTask(repository.getCards(
                 {m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject, m_teacher.id, {}}))),
             QStringList{first.id});

    // A blank id yields the delete-failure prefix followed by the exception's own text.
    awaitTask(state.deleteCard(u" "_s));
    QCOMPARE(messages.takeFirst().first().value<QuestionCardsMessage>().text,
             u"تعذر حذف البطاقة: Exception: تعذر تحديد البطاقة المطلوب حذفها"_s);

    // After the gateway stops, the delete fails with an error message shown for 3000 ms.
    gateway.stop();
    awaitTask(state.deleteCard(first.id));
    const auto failed = messages.takeFirst().first().value<QuestionCardsMessage>();
    QVERIFY2(failed.text.startsWith(u"تعذر حذف البطاقة: "_s), qPrintable(failed.text));
    QCOMPARE(failed.kind, QuestionCardsMessage::Kind::error);
    QCOMPARE(failed.duration, std::chrono::milliseconds(3000));
    // The list is read again after a failed delete too, so that it shows what is left: here that read fails as well.
    QTRY_VERIFY(state.controller().errorMessage().has_value());
    // The failed reload keeps the card shown before it.
    QCOMPARE(cardIds(state.cardsOnScreen()), QStringList{first.id});
}

void QuestionCardsPageStateTest::closingTheListWhileItLoadsIsHarmless()
{
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, 13));
    auto state = std::make_unique<QuestionCardsPageState>(m_session->client());
    // Thirteen questions make two cards, so there is a list to load.
    QCOMPARE(awaitTask(state->controller().creations().createNumberCardsFromMyQuestions(false, {u"1"_s})), 2);

    // The load and the delete are started, not awaited, and the state is destroyed while both are
    // pending; awaiting them afterwards runs both to their end.
    QCoro::Task<> loading = state->load();
    QCoro::Task<> deleting = state->deleteCard(m_prefix + u"_unknown"_s);
    state.reset();
    awaitTask(std::move(loading)); // resumes after each reply; must not touch the state that went
    awaitTask(std::move(deleting));
}

QTEST_GUILESS_MAIN(QuestionCardsPageStateTest)
#include "question_cards_page_state_test.moc"
