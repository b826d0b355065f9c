/*
 * Tests CardFlipGameController with a CardPlayFixture for its dependencies and a FakeDialogs
 * standing in for the reveal dialog. openCard returns a task that waits on the dialog's verdict.
 * Each test completes the newest PendingResult in FakeDialogs and then awaits the task, which
 * finishes the card. The checks cover dealing in batches of twenty, shuffling by the fixture's
 * generator, one open card at a time, remembered time for cards closed unjudged, the sounds
 * played, outcomes dropped after the controller is gone, and the grid layout.
 */
#include "features/games/domain/cards/card_game_layout.h"
#include "features/games/domain/cards/card_game_texts.h"
#include "features/games/presentation/cards/card_flip_game_controller.h"
#include "features/games/presentation/cards/card_game_test_support.h"
#include "platform/async/pending_result.h"
#include "support/test_await.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The tests count how often each of these paths appears in the fixture's playedSounds.
const QString openSound = u"sounds/cards_open.mp3"_s;
const QString correctSound = u"sounds/cards_correct.mp3"_s;
const QString wrongSound = u"sounds/cards_wrong.mp3"_s;

using Verdict = std::optional<CardGameOutcome>;

// The dialog's answer: the verdict given, and the time the card had left when it closed.
QCoro::Task<CardRevealAnswer> verdictOf(PendingResult<Verdict> verdict, std::shared_ptr<int> secondsLeft)
{
    // Suspends until the test completes the verdict. Because secondsLeft is read only after that,
    // the value the test wrote just before completing is the one reported.
    Verdict given = co_await verdict;
    co_return CardRevealAnswer{given, *secondsLeft};
}

} // namespace

// Stands in for the card dialog: records what each opened card showed and answers when the test says so.
struct FakeDialogs {
    // requests and verdicts grow together, one entry per dialog shown, so verdicts.last() always
    // belongs to the dialog opened most recently.
    QList<CardRevealRequest> requests;
    QList<PendingResult<Verdict>> verdicts;
    // What the open dialog's countdown shows; set by the test before it closes the dialog.
    std::shared_ptr<int> secondsLeft = std::make_shared<int>(0);

    // The lambda captures this, so FakeDialogs must outlive every controller built with it.
    // Controllers are local to each test and are destroyed before cleanup resets m_dialogs.
    CardFlipGameController::RevealCard reveal()
    {
        return [this](CardRevealRequest request) {
            *secondsLeft = request.secondsLeft.value_or(request.answerTimeSeconds);
            requests.append(std::move(request));
            verdicts.append(PendingResult<Verdict>());
            // All verdicts share one secondsLeft counter, which is enough because only one dialog
            // is open at a time.
            return verdictOf(verdicts.last(), secondsLeft);
        };
    }
};

class CardFlipGameControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dealsBatchesOfTwentyUntilThePoolRunsOut_data();
    void dealsBatchesOfTwentyUntilThePoolRunsOut();
    void dealsAShuffledCopyOfTheQuestions();
    void countsTheBatchAndTotalsTheGame();
    void anOpenedCardShowsItsQuestionWithTheSettings();
    void aCardOpensOnceAtATime();
    void aJudgedCardDoesNotOpenAgain();
    void aDialogClosedWithoutAJudgementLeavesTheCard();
    void aCardClosedUnjudgedGoesOnWithTheTimeItHadLeft();
    void anOutcomeAfterThePageHasGoneIsDropped();
    void anEmptyListShowsBatchZeroWithoutCards();
    void theWideViewKeepsTheGame();
    void fitsColumnsToTheWidth_data();
    void fitsColumnsToTheWidth();

private:
    // Builds a controller with a 15-second answer time and options shown, so the request fields
    // can be checked against these values.
    std::unique_ptr<CardFlipGameController> controllerFor(int questions);
    void judgeWholeBatch(CardFlipGameController &controller, CardGameOutcome outcome = CardGameOutcome::correct);

    std::unique_ptr<CardPlayFixture> m_fixture;
    std::unique_ptr<FakeDialogs> m_dialogs;
};

// Runs before each test function and each data row, so no sounds or requests carry over between
// them.
void CardFlipGameControllerTest::init()
{
    m_fixture = std::make_unique<CardPlayFixture>();
    m_dialogs = std::make_unique<FakeDialogs>();
}

void CardFlipGameControllerTest::cleanup()
{
    m_dialogs.reset();
    m_fixture.reset();
}

std::unique_ptr<CardFlipGameController> CardFlipGameControllerTest::controllerFor(int questions)
{
    CardGameSettings settings;
    settings.answerTimeSeconds = 15;
    settings.showOptionsInitially = true;
    return std::make_unique<CardFlipGameController>(settings, cardQuestions(questions), m_fixture->dependencies(),
                                                    m_dialogs->reveal());
}

void CardFlipGameControllerTest::judgeWholeBatch(CardFlipGameController &controller, CardGameOutcome outcome)
{
    // Completing verdicts.last() right after openCard relies on openCard calling the reveal
    // function before it first suspends. The batch size is read again on each pass.
    for (int index = 0; index < controller.deck().batch().size(); ++index) {
        QCoro::Task<> opening = controller.openCard(index);
        m_dialogs->verdicts.last().complete(outcome);
        awaitTask(std::move(opening));
    }
}

void CardFlipGameControllerTest::dealsBatchesOfTwentyUntilThePoolRunsOut_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<int>>("batches");
    QTest::addColumn<QList<int>>("remaining");

    // Traced for 45 questions: batch 1 deals 20 and leaves 25, batch 2 deals 20 and leaves 5, and
    // batch 3 deals the last 5 and leaves 0.
    QTest::newRow("45/three batches") << 45 << QList<int>{20, 20, 5} << QList<int>{25, 5, 0};
    QTest::newRow("20/one batch ends the game") << 20 << QList<int>{20} << QList<int>{0};
    QTest::newRow("21/one card left over") << 21 << QList<int>{20, 1} << QList<int>{1, 0};
    QTest::newRow("3/a short batch") << 3 << QList<int>{3} << QList<int>{0};
}

void CardFlipGameControllerTest::dealsBatchesOfTwentyUntilThePoolRunsOut()
{
    QFETCH(int, questions);
    QFETCH(QList<int>, batches);
    QFETCH(QList<int>, remaining);
    auto controller = controllerFor(questions);

    for (int batch = 0; batch < batches.size(); ++batch) {
        const CardFlipDeck &deck = controller->deck();
        QCOMPARE(deck.batchNumber(), batch + 1);
        QCOMPARE(deck.batch().size(), batches[batch]);
        QVERIFY(!deck.isBatchComplete());
        controller->loadNextBatch(); // refused until every card of the batch is judged
        QCOMPARE(deck.batchNumber(), batch + 1);

        // Judging every card is what allows the loadNextBatch that follows to deal a new batch.
        judgeWholeBatch(*controller);
        QVERIFY(deck.isBatchComplete());
        QCOMPARE(deck.remainingQuestions(), remaining[batch]);
        // On the last batch the pool is empty, so this call must leave the grid as it is.
        controller->loadNextBatch();
    }

    const CardFlipDeck &deck = controller->deck();
    QCOMPARE(deck.batchNumber(), batches.size()); // the last batch stays on the grid
    QVERIFY(deck.isBatchComplete());
    // The line's text depends on the remaining count: zero gives the all-used message, and 25
    // gives a message with the count in it.
    QCOMPARE(CardGameTexts::batchCompleteLine(deck.remainingQuestions()),
             u"تم استخدام جميع الأسئلة المتاحة في هذه الجلسة وفق المصدر والوحدات المختارة."_s);
    QCOMPARE(CardGameTexts::batchCompleteLine(25),
             u"تبقى 25 سؤالًا في المصدر الحالي. يمكنك طلب مجموعة بطاقات إضافية."_s);
}

void CardFlipGameControllerTest::dealsAShuffledCopyOfTheQuestions()
{
    const QList<Question> given = cardQuestions(45);
    auto first = controllerFor(45);
    auto again = controllerFor(45);
    // This controller's dependencies are built with 8 instead of the default, and it is expected
    // to deal a different order.
    CardFlipGameController reseeded(CardGameSettings(), given, m_fixture->dependencies(8), m_dialogs->reveal());

    const QStringList pool = cardQuestionIds(first->deck().pool());
    QStringList sorted = pool;
    QStringList expected = cardQuestionIds(given);
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(sorted, expected); // every question once
    // The pool must differ from the given order, which a shuffle of 45 questions makes all but
    // certain.
    QVERIFY(pool != cardQuestionIds(given)); // in a new order
    QCOMPARE(cardQuestionIds(again->deck().pool()), pool); // the same generator, the same deal
    QVERIFY(cardQuestionIds(reseeded.deck().pool()) != pool); // another one, another deal
    QCOMPARE(cardQuestionIds(first->deck().batch()), pool.first(20)); // dealt in the pool's order
}

void CardFlipGameControllerTest::countsTheBatchAndTotalsTheGame()
{
    auto controller = controllerFor(45);
    // Batch 1 is judged all incorrect, giving 20 wrong. Then one card of batch 2 is judged
    // correct, so the batch count is 1 while the game totals are 1 correct and 20 wrong. That
    // makes 21 open sounds.
    judgeWholeBatch(*controller, CardGameOutcome::incorrect);
    controller->loadNextBatch();

    QCoro::Task<> opening = controller->openCard(4);
    m_dialogs->verdicts.last().complete(CardGameOutcome::correct);
    awaitTask(std::move(opening));

    const CardFlipDeck &deck = controller->deck();
    QCOMPARE(deck.batchNumber(), 2);
    QCOMPARE(deck.judgedInBatch(), 1);
    QCOMPARE(deck.outcome(4), std::optional(CardGameOutcome::correct));
    QCOMPARE(deck.outcome(0), std::nullopt);
    QCOMPARE(CardGameTexts::judgedPill(deck.judgedInBatch(), deck.correctCount(), deck.wrongCount()),
             u"تم 1 • صحيح 1 • خطأ 20"_s);
    QCOMPARE(m_fixture->playedSounds().count(openSound), 21);
    QCOMPARE(m_fixture->playedSounds().count(wrongSound), 20);
    QCOMPARE(m_fixture->playedSounds().last(), correctSound);
}

void CardFlipGameControllerTest::anOpenedCardShowsItsQuestionWithTheSettings()
{
    auto controller = controllerFor(45);
    const Question third = controller->deck().batch().at(2);

    // The request is inspected while the dialog is still pending; cardNumber is the index plus
    // one, so index 2 gives 3.
    QCoro::Task<> opening = controller->openCard(2);

    QCOMPARE(m_dialogs->requests.size(), 1);
    const CardRevealRequest &request = m_dialogs->requests.first();
    QCOMPARE(request.cardNumber, 3);
    QCOMPARE(request.question, third);
    QCOMPARE(request.answerTimeSeconds, 15);
    QVERIFY(request.showOptionsInitially);
    QCOMPARE(controller->openCardIndex(), std::optional(2));
    // The dialog is closed unjudged so that the opening task can finish.
    m_dialogs->verdicts.last().complete(std::nullopt);
    awaitTask(std::move(opening));
}

void CardFlipGameControllerTest::aCardOpensOnceAtATime()
{
    auto controller = controllerFor(45);

    QCoro::Task<> first = controller->openCard(0);
    // While card 0's dialog is pending, these calls return at once without asking for another
    // dialog.
    awaitTask(controller->openCard(0)); // the tile tapped again before its dialog shows
    awaitTask(controller->openCard(1)); // or another tile
    QCOMPARE(m_dialogs->requests.size(), 1);
    QTRY_COMPARE(m_fixture->playedSounds(), QStringList{openSound}); // once the player is set up

    m_dialogs->verdicts.last().complete(CardGameOutcome::correct);
    awaitTask(std::move(first));
    // Closing the dialog clears the open card, which is what lets another card open.
    QCOMPARE(controller->openCardIndex(), std::nullopt);
    QCOMPARE(controller->deck().judgedInBatch(), 1);
    QTRY_COMPARE(m_fixture->playedSounds(), (QStringList{openSound, correctSound}));
}

void CardFlipGameControllerTest::aJudgedCardDoesNotOpenAgain()
{
    auto controller = controllerFor(5);
    QCoro::Task<> opening = controller->openCard(3);
    m_dialogs->verdicts.last().complete(CardGameOutcome::incorrect);
    awaitTask(std::move(opening));

    awaitTask(controller->openCard(3));
    // -1 and 5 fall outside a batch of 5 cards, so neither asks for a dialog.
    awaitTask(controller->openCard(-1));
    awaitTask(controller->openCard(5));

    QCOMPARE(m_dialogs->requests.size(), 1);
    QCOMPARE(controller->deck().outcome(3), std::optional(CardGameOutcome::incorrect));
}

void CardFlipGameControllerTest::aDialogClosedWithoutAJudgementLeavesTheCard()
{
    auto controller = controllerFor(5);
    QCoro::Task<> opening = controller->openCard(1);
    m_dialogs->verdicts.last().complete(std::nullopt);
    awaitTask(std::move(opening));

    QVERIFY(!controller->deck().isJudged(1));
    QCOMPARE(controller->openCardIndex(), std::nullopt);
    QTRY_COMPARE(m_fixture->playedSounds(), QStringList{openSound});

    opening = controller->openCard(1); // and it can be opened again
    QCOMPARE(m_dialogs->requests.size(), 2);
    m_dialogs->verdicts.last().complete(CardGameOutcome::correct);
    awaitTask(std::move(opening));
    QVERIFY(controller->deck().isJudged(1));
}

// Closing a card's dialog (its title bar's ✕ too) and opening it again does not give the card its whole time again.
void CardFlipGameControllerTest::aCardClosedUnjudgedGoesOnWithTheTimeItHadLeft()
{
    auto controller = controllerFor(25);
    // Opens a card, sets what its countdown would show, and closes it unjudged. It returns the
    // secondsLeft that the request carried when the card was opened.
    const auto closeWith = [this](CardFlipGameController &game, int index, int secondsLeft) {
        QCoro::Task<> opening = game.openCard(index);
        *m_dialogs->secondsLeft = secondsLeft;
        m_dialogs->verdicts.last().complete(std::nullopt);
        awaitTask(std::move(opening));
        return m_dialogs->requests.last().secondsLeft;
    };
    // Trace: the first open carries nothing (the fake seeds 15) and closes at 9. The second open
    // carries 9 and closes at 0. The third carries 0.
    QCOMPARE(closeWith(*controller, 2, 9), std::nullopt); // first opened: the whole 15 seconds
    QCOMPARE(closeWith(*controller, 2, 0), std::optional<int>(9));
    QCOMPARE(closeWith(*controller, 2, 0), std::optional<int>(0)); // run out, it stays run out
    // Card 3 was never opened, so it starts with nothing remembered.
    QCOMPARE(closeWith(*controller, 3, 12), std::nullopt); // every card has its own time

    // The next batch's cards, numbered from 1 again, start with the whole time.
    for (int index = 0; index < controller->deck().batch().size(); ++index) {
        // Every card of batch 1 is judged, including card 2, so that loadNextBatch is allowed.
        // With 25 questions, batch 2 holds 5 cards.
        QCoro::Task<> opening = controller->openCard(index);
        m_dialogs->verdicts.last().complete(CardGameOutcome::correct);
        awaitTask(std::move(opening));
    }
    controller->loadNextBatch();
    QCOMPARE(controller->deck().batchNumber(), 2);
    // Index 2 of batch 2 is a new card, so the 0 remembered for batch 1's card 2 does not carry
    // over.
    QCOMPARE(closeWith(*controller, 2, 5), std::nullopt);
}

void CardFlipGameControllerTest::anOutcomeAfterThePageHasGoneIsDropped()
{
    auto controller = controllerFor(5);
    QCoro::Task<> opening = controller->openCard(0);

    // The controller is destroyed while its task still waits on the dialog.
    controller.reset();
    m_dialogs->verdicts.last().complete(CardGameOutcome::correct);
    awaitTask(std::move(opening)); // resumes without touching the controller that is gone

    QCOMPARE(m_fixture->playedSounds(), QStringList{}); // the open sound had not started yet, and none follows
}

void CardFlipGameControllerTest::anEmptyListShowsBatchZeroWithoutCards()
{
    // With no questions the batch number is 0, and both openCard and loadNextBatch do nothing.
    auto controller = controllerFor(0);
    const CardFlipDeck &deck = controller->deck();

    awaitTask(controller->openCard(0));
    controller->loadNextBatch();

    QCOMPARE(deck.batchNumber(), 0);
    QVERIFY(deck.batch().isEmpty());
    // An empty batch is not counted as complete.
    QVERIFY(!deck.isBatchComplete());
    QCOMPARE(deck.remainingQuestions(), 0);
    QVERIFY(m_dialogs->requests.isEmpty());
}

void CardFlipGameControllerTest::theWideViewKeepsTheGame()
{
    auto controller = controllerFor(45);
    // The opening, the judgement and the two toggles must emit changed at least four times in all.
    QSignalSpy changes(controller.get(), &CardFlipGameController::changed);
    QCoro::Task<> opening = controller->openCard(0);
    m_dialogs->verdicts.last().complete(CardGameOutcome::correct);
    awaitTask(std::move(opening));

    controller->toggleWideLayout();
    QVERIFY(controller->isWideLayout());
    // Switching layout keeps the judged state.
    QCOMPARE(controller->deck().judgedInBatch(), 1);
    controller->toggleWideLayout();
    QVERIFY(!controller->isWideLayout());
    QVERIFY(changes.size() >= 4);
}

void CardFlipGameControllerTest::fitsColumnsToTheWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("cardWidth");

    // The expected width follows (width − 12 × (columns − 1)) ÷ columns, so six columns lose 60.
    // Paired rows such as 1320/1319, 1000/999 and 520/519 pin each boundary.
    QTest::newRow("1320/six") << 1320.0 << 6 << (1320.0 - 60) / 6;
    QTest::newRow("1319/five") << 1319.0 << 5 << (1319.0 - 48) / 5;
    // Worked value: (1000 − 48) ÷ 5 = 190.4.
    QTest::newRow("1000/five") << 1000.0 << 5 << 190.4;
    QTest::newRow("999/four") << 999.0 << 4 << (999.0 - 36) / 4;
    QTest::newRow("760/four") << 760.0 << 4 << (760.0 - 36) / 4;
    QTest::newRow("520/three") << 520.0 << 3 << (520.0 - 24) / 3;
    QTest::newRow("519/two") << 519.0 << 2 << (519.0 - 12) / 2;
}

void CardFlipGameControllerTest::fitsColumnsToTheWidth()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(double, cardWidth);

    // QCOMPARE compares doubles fuzzily, so the computed widths need not match to the last bit.
    QCOMPARE(CardGameLayout::gridColumns(width), columns);
    QCOMPARE(CardGameLayout::cardWidth(width, columns), cardWidth);
}

// No GUI application is created; the controller is tested without widgets.
QTEST_GUILESS_MAIN(CardFlipGameControllerTest)
#include "card_flip_game_controller_test.moc"
