/*
 * Checks CardSequentialGameController, which draws a round of at most sequentialQuestionCount
 * questions from those given, keeps them hidden until startRound, then counts the round time down
 * on a manual clock while judge or selectOption moves from question to question and plays a
 * correct or wrong sound. The round's state is read through round(), a CardSequentialRound, and
 * the lines and pills shown for it are checked by feeding its counters to CardGameTexts. init
 * builds a fresh CardPlayFixture for each test and cleanup drops it, so clock time, timers and
 * recorded players never carry from one test to the next. Sounds are read from the first recording
 * player's play calls with QTRY_COMPARE, which retries while processing events.
 */
#include "features/games/domain/cards/card_game_texts.h"
#include "features/games/presentation/cards/card_game_test_support.h"
#include "features/games/presentation/cards/card_sequential_game_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The assets expected for a correct and a wrong judgement, compared against the paths the first
// recording player was told to play.
const QString correctSound = u"sounds/cards_sequential_correct.mp3"_s;
const QString wrongSound = u"sounds/cards_sequential_wrong.mp3"_s;

CardGameSettings roundOf(int count, int seconds, bool showOptions = false)
{
    // Only the sequential fields are set; the rest of CardGameSettings keeps its defaults.
    CardGameSettings settings;
    settings.playMode = CardGamePlayMode::sequential;
    settings.sequentialQuestionCount = count;
    settings.sequentialRoundTimeSeconds = seconds;
    settings.showOptionsInitially = showOptions;
    return settings;
}

Question withOptions(const QString &id, QuestionType type, const QList<QuestionOption> &options, const QString &correct)
{
    Question question = cardQuestion(id, type, correct);
    question.options = options;
    return question;
}

} // namespace

class CardSequentialGameControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aRoundHoldsAtMostTheCountGiven_data();
    void aRoundHoldsAtMostTheCountGiven();
    void eachNewRoundDrawsAnew();
    void theClockWaitsForTheStart();
    void countsDownWithoutEverShowingZero();
    void judgingTheLastQuestionKeepsTheSecondsLeft();
    void aTimeOutLeavesTheQuestionOnScreenUnjudged();
    void judgementsOutsideARunningRoundAreIgnored();
    void optionsShowPerQuestionAsTheSettingSays();
    void aTappedOptionIsJudgedByTheQuestion_data();
    void aTappedOptionIsJudgedByTheQuestion();
    void aNewRoundKeepsTheWideView();
    void anEmptyListAnnouncesNoQuestionsAndNeverStarts();
    void closingThePageStopsTheClock();

private:
    // Builds the controller on the fixture's clock, sound settings, recording audio and dialogs
    // with a random seeded by seed, so the fixture has to stay alive as long as the controller
    // does.
    std::unique_ptr<CardSequentialGameController> controllerFor(const CardGameSettings &settings,
                                                                const QList<Question> &questions, quint64 seed = 7);
    // Moving the fixture clock is what fires the round's countdown; nothing else advances time in
    // these tests.
    void tick(std::chrono::seconds by = 1s) { m_fixture->clock.advance(by); }

    // Recreated in init and reset in cleanup; controllers are locals of each test function, so
    // they are destroyed before cleanup and never outlive the clock, audio and dialogs they were
    // built on.
    std::unique_ptr<CardPlayFixture> m_fixture;
};

void CardSequentialGameControllerTest::init()
{
    m_fixture = std::make_unique<CardPlayFixture>();
}

void CardSequentialGameControllerTest::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<CardSequentialGameController> CardSequentialGameControllerTest::controllerFor(
    const CardGameSettings &settings, const QList<Question> &questions, quint64 seed)
{
    return std::make_unique<CardSequentialGameController>(settings, questions, m_fixture->dependencies(seed));
}

void CardSequentialGameControllerTest::aRoundHoldsAtMostTheCountGiven_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<QString>("drawnWords");

    // The drawn count is the smaller of count and given; the rows use 7, 5 and 20, and the wording
    // after the number takes a different form for 20 than for 7 and 5.
    QTest::newRow("fewer given than the count") << 10 << 7 << 7 << u"7 أسئلة"_s;
    QTest::newRow("more given than the count") << 5 << 30 << 5 << u"5 أسئلة"_s;
    QTest::newRow("exactly the count") << 20 << 20 << 20 << u"20 سؤالًا"_s;
}

void CardSequentialGameControllerTest::aRoundHoldsAtMostTheCountGiven()
{
    QFETCH(int, count);
    QFETCH(int, given);
    QFETCH(int, drawn);
    QFETCH(QString, drawnWords);
    auto controller = controllerFor(roundOf(count, 60), cardQuestions(given));
    const CardSequentialRound &round = controller->round();

    const QStringList ids = cardQuestionIds(round.questions());
    QCOMPARE(round.questionCount(), drawn);
    // As many distinct ids as drawn questions means no question was drawn twice.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), drawn);
    QCOMPARE(CardGameTexts::sequentialStartLine(round.questionCount(), 60),
             u"ستظهر "_s + drawnWords
                 + u" بترتيب عشوائي. يبدأ الوقت عند الضغط على الزر، والهدف إنهاء أكبر عدد ممكن قبل انتهاء 60 ثانية."_s);
}

void CardSequentialGameControllerTest::eachNewRoundDrawsAnew()
{
    const QList<Question> given = cardQuestions(30);
    auto controller = controllerFor(roundOf(10, 60), given);
    const QStringList firstRound = cardQuestionIds(controller->round().questions());
    const QSet<QString> first(firstRound.begin(), firstRound.end());

    bool otherQuestions = false;
    // Up to five restarts are tried, stopping at the first whose set of ten differs from the first
    // round's; every draw must still hold ten distinct questions, all from the given thirty.
    for (int restart = 0; restart < 5 && !otherQuestions; ++restart) {
        controller->restart();
        const QStringList ids = cardQuestionIds(controller->round().questions());
        QCOMPARE(ids.size(), 10);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 10);
        for (const QString &id : ids)
            QVERIFY(cardQuestionIds(given).contains(id));
        otherQuestions = QSet<QString>(ids.begin(), ids.end()) != first;
    }
    QVERIFY2(otherQuestions, "a new round draws from all 30 again, not only a new order of the first 10");
}

void CardSequentialGameControllerTest::theClockWaitsForTheStart()
{
    auto controller = controllerFor(roundOf(5, 45), cardQuestions(8));
    const CardSequentialRound &round = controller->round();

    // Ten seconds before startRound change nothing: the round keeps its full 45 and shows no
    // question.
    tick(10s);
    QCOMPARE(round.secondsLeft(), 45);
    QVERIFY(!round.isStarted());
    QCOMPARE(round.currentQuestion(), nullptr); // the first question stays hidden
    QCOMPARE(CardGameTexts::sequentialTimePill(round.isStarted(), round.secondsLeft(), 45), u"45 ثانية للجولة"_s);
    QCOMPARE(CardGameTexts::sequentialSubtitle(round.isStarted(), round.isFinished()),
             u"السؤال الأول مخفي حتى تبدأ الجولة."_s);

    controller->startRound();
    tick();
    QCOMPARE(round.secondsLeft(), 44);
    QVERIFY(round.currentQuestion());
    // The pill counts from one, so currentIndex 0 reads as question 1 of the 5 drawn from 8.
    QCOMPARE(CardGameTexts::sequentialProgressPill(round.isRunning(), round.currentIndex() + 1, round.questionCount()),
             u"السؤال 1 من 5"_s);
}

void CardSequentialGameControllerTest::countsDownWithoutEverShowingZero()
{
    auto controller = controllerFor(roundOf(10, 30), cardQuestions(10));
    const CardSequentialRound &round = controller->round();
    controller->startRound();

    QList<int> shown{round.secondsLeft()};
    // Seconds are recorded only while the round still runs, so the tick that ends it adds nothing
    // and 0 never appears; the cap of 100 entries stops the loop should the round never finish.
    while (!round.isFinished() && shown.size() < 100) {
        tick();
        if (round.isRunning())
            shown.append(round.secondsLeft());
    }

    QList<int> expected;
    for (int second = 30; second >= 1; --second)
        expected.append(second);
    QCOMPARE(shown, expected);
    // The fixture is fresh, so its clock's time equals the ticks taken since it started at zero.
    QCOMPARE(m_fixture->clock.now(), 30s); // 30 ticks end a 30-second round
    QVERIFY(round.isTimedOut());
    QCOMPARE(m_fixture->clock.pendingCount(), 0);

    // The time running out played nothing: the next round's first judgement is the first sound.
    controller->restart();
    controller->startRound();
    controller->judge(CardGameOutcome::correct);
    QTRY_COMPARE(m_fixture->playedSounds(), QStringList{correctSound});
}

void CardSequentialGameControllerTest::judgingTheLastQuestionKeepsTheSecondsLeft()
{
    auto controller = controllerFor(roundOf(10, 60), cardQuestions(7));
    const CardSequentialRound &round = controller->round();
    controller->startRound();

    tick(5s);
    // With 7 given and a count of 10 the round holds 7; judgements 0, 3 and 6 are incorrect,
    // giving 3 wrong and 4 correct, and the seventh ends the round 5 seconds into 60.
    for (int judged = 0; judged < 7; ++judged)
        controller->judge(judged % 3 == 0 ? CardGameOutcome::incorrect : CardGameOutcome::correct);
    tick(10s);

    QVERIFY(round.isFinished());
    QVERIFY(!round.isTimedOut());
    // The 10 seconds ticked after the last judgement take nothing off: the countdown stopped when
    // the round finished, so 55 stays and no timer is pending.
    QCOMPARE(round.secondsLeft(), 55);
    QCOMPARE(m_fixture->clock.pendingCount(), 0);
    QCOMPARE(CardGameTexts::sequentialResultTitle(round.isTimedOut()), u"اكتملت أسئلة الجولة"_s);
    QCOMPARE(CardGameTexts::sequentialResultLine(round.answeredCount(), round.questionCount(), round.correctCount(),
                                                 round.wrongCount()),
             u"تمت الإجابة عن 7 من 7 • صحيح 4 • خطأ 3"_s);
    QCOMPARE(CardGameTexts::sequentialTimePill(round.isStarted(), round.secondsLeft(), 60), u"55 ثانية متبقية"_s);
    QCOMPARE(CardGameTexts::sequentialSubtitle(round.isStarted(), round.isFinished()),
             u"انتهت الجولة. راجع النتيجة أو ابدأ جولة جديدة."_s);
    // One sound per judgement, seven in all, split as the judgements were.
    QTRY_COMPARE(m_fixture->playedSounds().size(), 7);
    QCOMPARE(m_fixture->playedSounds().count(wrongSound), 3);
    QCOMPARE(m_fixture->playedSounds().count(correctSound), 4);
}

void CardSequentialGameControllerTest::aTimeOutLeavesTheQuestionOnScreenUnjudged()
{
    // Twelve given with a count of ten make a round of ten; three correct judgements move the
    // current index to 3.
    auto controller = controllerFor(roundOf(10, 60), cardQuestions(12));
    const CardSequentialRound &round = controller->round();
    controller->startRound();
    for (int judged = 0; judged < 3; ++judged)
        controller->judge(CardGameOutcome::correct);
    QCOMPARE(round.currentIndex(), 3); // the fourth of ten

    tick(60s);

    QVERIFY(round.isTimedOut());
    QCOMPARE(round.secondsLeft(), 0);
    // Unjudged counts every question of the ten not judged, the one left on screen included: 10
    // minus 3 is 7.
    QCOMPARE(round.unjudgedCount(), 7);
    QCOMPARE(CardGameTexts::sequentialResultTitle(round.isTimedOut()), u"انتهى وقت الجولة"_s);
    QCOMPARE(CardGameTexts::sequentialResultLine(round.answeredCount(), round.questionCount(), round.correctCount(),
                                                 round.wrongCount()),
             u"تمت الإجابة عن 3 من 10 • صحيح 3 • خطأ 0 • لم يُعرض/يُجب عن 7"_s);
}

void CardSequentialGameControllerTest::judgementsOutsideARunningRoundAreIgnored()
{
    auto controller = controllerFor(roundOf(5, 30), cardQuestions(5));
    const CardSequentialRound &round = controller->round();

    controller->judge(CardGameOutcome::correct); // before the start
    // Tapping an option before the start is ignored as well, even though its text equals the
    // questions' correct answer.
    controller->selectOption(u"جواب"_s);
    QCOMPARE(round.answeredCount(), 0);

    controller->startRound();
    tick(30s);
    controller->judge(CardGameOutcome::incorrect); // after the time-out
    QCOMPARE(round.answeredCount(), 0);
    // The time-out judges nothing by itself, so all five questions stay unjudged.
    QCOMPARE(round.unjudgedCount(), 5);

    // None of them played a sound: the next round's first judgement is the first one heard.
    controller->restart();
    controller->startRound();
    controller->judge(CardGameOutcome::incorrect);
    QTRY_COMPARE(m_fixture->playedSounds(), QStringList{wrongSound});
}

void CardSequentialGameControllerTest::optionsShowPerQuestionAsTheSettingSays()
{
    const QList<Question> mixed{
        withOptions(u"mc"_s, QuestionType::multipleChoice, {{u"1"_s, u"أ"_s, true}, {u"2"_s, u"ب"_s, false}}, u"أ"_s),
        cardQuestion(u"fill"_s),
        withOptions(u"blank"_s, QuestionType::multipleChoice, {{u"1"_s, u" "_s, true}}, QString()),
        cardQuestion(u"tf"_s, QuestionType::trueFalse, u"صح"_s)};
    // The keep-order random leaves the four questions as given, so the steps below meet multiple
    // choice, fill in the blank, blank-option multiple choice and true/false in that order; a
    // count of 5 over 4 given draws all four.
    auto controller = std::make_unique<CardSequentialGameController>(roundOf(5, 60, true), mixed,
                                                                     m_fixture->dependenciesInGivenOrder());
    const CardSequentialRound &round = controller->round();
    QCOMPARE(cardQuestionIds(round.questions()), cardQuestionIds(mixed));
    QVERIFY(round.showOptions()); // set for the first question before the start

    controller->startRound();
    QVERIFY(round.showOptions());
    QCOMPARE(controller->options(), (QStringList{u"أ"_s, u"ب"_s}));
    QVERIFY(!controller->judgeButtonsVisible());
    controller->toggleAnswer();
    QVERIFY(round.answerVisible());
    QCOMPARE(controller->correctAnswer(), u"أ"_s);

    controller->selectOption(u"ب"_s); // fill in the blank next: the judge buttons, never options
    // The tap picks the unmarked option, so it counts as wrong, and moving on hides the answer and
    // sets the options view afresh for the next question.
    QCOMPARE(round.wrongCount(), 1);
    QVERIFY(!round.answerVisible());
    QVERIFY(!round.showOptions());
    QVERIFY(controller->options().isEmpty());
    controller->toggleOptions();
    QVERIFY(!round.showOptions());
    QVERIFY(controller->judgeButtonsVisible());

    controller->judge(CardGameOutcome::correct); // blank options shown: no option and no judge button
    QVERIFY(round.showOptions());
    QVERIFY(controller->options().isEmpty());
    QVERIFY(!controller->judgeButtonsVisible());
    controller->toggleOptions();
    QVERIFY(controller->judgeButtonsVisible());

    controller->judge(CardGameOutcome::correct); // true/false with no options: the built-in pair
    QCOMPARE(controller->options(), (QStringList{u"صح"_s, u"خطأ"_s}));
    // The true/false question has no marked option, so the tap is judged against its correct
    // field; this third correct judgement, after fill and blank, ends the four-question round.
    controller->selectOption(u"صح"_s);
    QVERIFY(round.isFinished());
    QCOMPARE(round.correctCount(), 3);
}

void CardSequentialGameControllerTest::aTappedOptionIsJudgedByTheQuestion_data()
{
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<bool>("right");

    QTest::newRow("the marked option") << u"باريس"_s << true;
    QTest::newRow("another option") << u"روما"_s << false;
}

void CardSequentialGameControllerTest::aTappedOptionIsJudgedByTheQuestion()
{
    QFETCH(QString, tapped);
    QFETCH(bool, right);
    const Question question = withOptions(u"capital"_s, QuestionType::multipleChoice,
                                          {{u"1"_s, u"روما"_s, false}, {u"2"_s, u"باريس"_s, true}}, u"باريس"_s);
    // A one-question round with options shown, so a single tap decides the only judgement and its
    // sound.
    auto controller = controllerFor(roundOf(5, 60, true), {question});
    controller->startRound();

    controller->selectOption(tapped);

    QCOMPARE(controller->round().correctCount(), right ? 1 : 0);
    QCOMPARE(controller->round().wrongCount(), right ? 0 : 1);
    QTRY_COMPARE(m_fixture->playedSounds(), QStringList{right ? correctSound : wrongSound});
}

void CardSequentialGameControllerTest::aNewRoundKeepsTheWideView()
{
    auto controller = controllerFor(roundOf(5, 60), cardQuestions(9));
    controller->startRound();
    controller->judge(CardGameOutcome::correct);
    tick(3s);
    controller->toggleWideLayout();
    tick(2s);
    // Starting from 60, 3 and then 2 seconds pass around the layout switch: 55 left shows the
    // switch neither paused nor restarted the clock.
    QCOMPARE(controller->round().secondsLeft(), 55); // the clock runs on through the switch

    controller->restart();
    // Four seconds after restart change nothing, since the new round waits for startRound and
    // schedules no timer until then; the wide layout chosen before carries over.
    tick(4s);

    const CardSequentialRound &round = controller->round();
    QVERIFY(controller->isWideLayout());
    QVERIFY(!round.isStarted());
    QCOMPARE(round.secondsLeft(), 60);
    QCOMPARE(round.answeredCount(), 0);
    QCOMPARE(m_fixture->clock.pendingCount(), 0);
}

void CardSequentialGameControllerTest::anEmptyListAnnouncesNoQuestionsAndNeverStarts()
{
    // An empty list with options set: startRound, judge and toggleOptions are all ignored, and 70
    // seconds of ticks move nothing because no countdown ever began.
    auto controller = controllerFor(roundOf(10, 60, true), {});
    const CardSequentialRound &round = controller->round();

    controller->startRound();
    controller->judge(CardGameOutcome::correct);
    controller->toggleOptions();
    tick(70s);

    QCOMPARE(round.questionCount(), 0);
    QVERIFY(!round.isStarted());
    QVERIFY(!round.showOptions());
    QCOMPARE(round.currentQuestion(), nullptr);
    QVERIFY(controller->options().isEmpty());
    // Given a stopped round and 0 questions, the pill gives the empty-round line rather than a
    // position.
    QCOMPARE(CardGameTexts::sequentialProgressPill(round.isRunning(), 0, round.questionCount()), u"0 سؤال في الجولة"_s);
}

void CardSequentialGameControllerTest::closingThePageStopsTheClock()
{
    auto controller = controllerFor(roundOf(5, 60), cardQuestions(5));
    controller->startRound();
    // One countdown timer is pending while the round runs.
    QCOMPARE(m_fixture->clock.pendingCount(), 1);

    // Destroying the controller takes its countdown timer off the clock and releases the player it
    // got from the recording audio; the 5-second tick afterwards checks nothing of it is left to
    // fire.
    controller.reset();
    tick(5s);

    QCOMPARE(m_fixture->clock.pendingCount(), 0);
    QVERIFY(m_fixture->audio.player(0).released);
}

QTEST_GUILESS_MAIN(CardSequentialGameControllerTest)
#include "card_sequential_game_controller_test.moc"
