/*
 * Checks CardRevealController, the state behind one card's dialog, by driving it with a
 * ManualTimerClock whose time moves only when advance is called. Each controller is built from a
 * CardRevealRequest made by requestFor, plus the clock. startTimer begins the countdown,
 * resetTimer returns it to the request's full answer time, and judge or selectOption settles the
 * card once and emits judged. The tests also cover which question types show options, how
 * showOptionsInitially and toggleOptions choose between options and judge buttons, and the answer
 * toggle. The clock is one member shared by every test function here, so tests compare only
 * seconds left and pending timer counts, never its absolute time.
 */
#include "features/games/presentation/cards/card_game_test_support.h"
#include "features/games/presentation/cards/card_reveal_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Card number 4 is arbitrary but fixed, so showsTheCorrectAnswerOnRequest can check that request()
// hands back what was given; seconds becomes the full answer time that resetTimer returns to.
CardRevealRequest requestFor(Question question, int seconds = 15, bool showOptions = false)
{
    CardRevealRequest request;
    request.cardNumber = 4;
    request.question = std::move(question);
    request.answerTimeSeconds = seconds;
    request.showOptionsInitially = showOptions;
    return request;
}

// Tests pass an empty correct text here, so any correct answer or correct judgement they expect
// has to come from the option marked true rather than from the question's correct field.
Question multipleChoice(const QList<QuestionOption> &options, const QString &correct)
{
    Question question = cardQuestion(u"mc"_s, QuestionType::multipleChoice, correct);
    question.options = options;
    return question;
}

} // namespace

class CardRevealControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsDownToTheTimeOutAndStartsAgainOnReset();
    void theCountdownStartsOnceAndWaitsForTheDialog();
    void runningOutChangesNothingButTheChip();
    void aCardOpenedAgainGoesOnFromTheTimeItHadLeft();
    void showsOptionsOnlyForTheKindsThatHaveThem_data();
    void showsOptionsOnlyForTheKindsThatHaveThem();
    void blankOptionsShownLeaveNoWayToJudgeUntilHidden();
    void aTappedOptionJudgesTheCardOnce_data();
    void aTappedOptionJudgesTheCardOnce();
    void showsTheCorrectAnswerOnRequest();

private:
    // pendingCount on this clock is read as the number of countdown timers still scheduled: one
    // while a card counts down, zero once it has run out or been judged.
    ManualTimerClock m_clock;
};

void CardRevealControllerTest::countsDownToTheTimeOutAndStartsAgainOnReset()
{
    CardRevealController reveal(requestFor(cardQuestion(u"q"_s), 15), m_clock);
    reveal.startTimer();

    // The first entry is read before any tick, so 15 one-second ticks give 16 entries: the labels
    // from 15 down to 1, then the run-out text, with zero never shown as a number.
    QStringList shown{reveal.timerText()};
    for (int tick = 0; tick < 15; ++tick) {
        m_clock.advance(1s);
        shown.append(reveal.timerText());
    }

    QStringList expected;
    for (int second = 15; second >= 1; --second)
        expected.append(QString::number(second) + u" ث"_s);
    expected.append(u"انتهى الوقت"_s);
    QCOMPARE(shown, expected);
    QVERIFY(!reveal.isTimerRunning());
    QCOMPARE(m_clock.pendingCount(), 0);

    // resetTimer after running out both refills the time and starts counting again, with no
    // further startTimer call.
    reveal.resetTimer();
    QCOMPARE(reveal.timerText(), u"15 ث"_s);
    QVERIFY(reveal.isTimerRunning());
    m_clock.advance(3s);
    QCOMPARE(reveal.secondsLeft(), 12);
    reveal.resetTimer(); // also while running: back to the full time, one countdown only
    m_clock.advance(1s);
    // 14 rather than 11 shows the reset went back to 15, and dropping by one per second with one
    // pending timer shows the earlier timer was replaced instead of left running beside the new
    // one.
    QCOMPARE(reveal.secondsLeft(), 14);
    QCOMPARE(m_clock.pendingCount(), 1);
}

void CardRevealControllerTest::theCountdownStartsOnceAndWaitsForTheDialog()
{
    CardRevealController reveal(requestFor(cardQuestion(u"q"_s), 20), m_clock);
    m_clock.advance(5s);
    QCOMPARE(reveal.secondsLeft(), 20); // nothing runs before the dialog has shown

    reveal.startTimer();
    // The second startTimer is ignored: after 2 seconds 18 remain, where two countdowns would
    // leave 16.
    reveal.startTimer();
    m_clock.advance(2s);
    QCOMPARE(reveal.secondsLeft(), 18);
    QCOMPARE(m_clock.pendingCount(), 1);
}

void CardRevealControllerTest::runningOutChangesNothingButTheChip()
{
    CardRevealController reveal(requestFor(cardQuestion(u"q"_s), 15), m_clock);
    QSignalSpy judged(&reveal, &CardRevealController::judged);
    reveal.startTimer();

    // Advancing 20 seconds past a 15-second time leaves secondsLeft at 0, not negative; the
    // run-out emits no judged signal and leaves the judge buttons on screen.
    m_clock.advance(20s);

    QCOMPARE(reveal.secondsLeft(), 0);
    QVERIFY(judged.isEmpty());
    QCOMPARE(reveal.outcome(), std::nullopt);
    QVERIFY(reveal.judgeButtonsVisible());
    reveal.judge(CardGameOutcome::incorrect); // the teacher still judges
    QCOMPARE(reveal.outcome(), std::optional(CardGameOutcome::incorrect));
}

void CardRevealControllerTest::showsOptionsOnlyForTheKindsThatHaveThem_data()
{
    QTest::addColumn<QuestionType>("type");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("shown");

    // Options show at first only when the setting is on and the type is multiple choice or
    // true/false; a fill-in-the-blank question never shows them, whatever the setting.
    QTest::newRow("multiple choice/setting on") << QuestionType::multipleChoice << true << true;
    QTest::newRow("multiple choice/setting off") << QuestionType::multipleChoice << false << false;
    QTest::newRow("true false/setting on") << QuestionType::trueFalse << true << true;
    QTest::newRow("fill in the blank/setting on") << QuestionType::fillBlank << true << false;
}

void CardRevealControllerTest::showsOptionsOnlyForTheKindsThatHaveThem()
{
    QFETCH(QuestionType, type);
    QFETCH(bool, setting);
    QFETCH(bool, shown);
    Question question = cardQuestion(u"q"_s, type, u"صح"_s);
    // Every row gets the same two options, even the fill-in-the-blank one, so only the question
    // type decides whether they count.
    question.options = {{u"1"_s, u"صح"_s, true}, {u"2"_s, u"خطأ"_s, false}};
    CardRevealController reveal(requestFor(question, 15, setting), m_clock);

    QCOMPARE(reveal.showOptions(), shown);
    // Options and judge buttons take turns here: exactly one of the two is visible.
    QCOMPARE(reveal.judgeButtonsVisible(), !shown);

    // For types with options the toggle flips what the setting chose, and the option list is the
    // option texts in their given order.
    reveal.toggleOptions();
    if (type == QuestionType::fillBlank) {
        QVERIFY(!reveal.questionHasOptions());
        QVERIFY(!reveal.showOptions()); // no options button, no options, always the judge buttons
        QVERIFY(reveal.options().isEmpty());
        QVERIFY(reveal.judgeButtonsVisible());
    } else {
        QCOMPARE(reveal.showOptions(), !shown);
        QCOMPARE(reveal.options(), (QStringList{u"صح"_s, u"خطأ"_s}));
    }
}

void CardRevealControllerTest::blankOptionsShownLeaveNoWayToJudgeUntilHidden()
{
    // Option texts that are empty or only spaces are dropped from options(), so with options shown
    // nothing can be tapped and no judge button is offered; only hiding the options brings the
    // buttons back.
    const Question blank = multipleChoice({{u"1"_s, u"  "_s, true}, {u"2"_s, QString(), false}}, QString());
    CardRevealController reveal(requestFor(blank, 15, true), m_clock);

    QVERIFY(reveal.showOptions());
    QVERIFY(reveal.options().isEmpty());
    QVERIFY(!reveal.judgeButtonsVisible());

    reveal.toggleOptions();
    QVERIFY(reveal.judgeButtonsVisible());
}

void CardRevealControllerTest::aTappedOptionJudgesTheCardOnce_data()
{
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<CardGameOutcome>("outcome");

    QTest::newRow("the marked option") << u"دمشق"_s << CardGameOutcome::correct;
    QTest::newRow("another option") << u"حلب"_s << CardGameOutcome::incorrect;
}

void CardRevealControllerTest::aTappedOptionJudgesTheCardOnce()
{
    QFETCH(QString, tapped);
    QFETCH(CardGameOutcome, outcome);
    // The marked option carries spaces around its text while the tapped row has none, so matching
    // the marked option ignores that padding; the correct field is empty, so the mark alone
    // decides.
    const Question capital = multipleChoice({{u"1"_s, u"حلب"_s, false}, {u"2"_s, u" دمشق "_s, true}}, QString());
    CardRevealController reveal(requestFor(capital, 15, true), m_clock);
    QSignalSpy judged(&reveal, &CardRevealController::judged);
    reveal.startTimer();

    reveal.selectOption(tapped);
    reveal.selectOption(u"دمشق"_s); // a second tap, or a double-click, changes nothing
    // A judge call after the tap is ignored too: the spy holds one emission and outcome keeps the
    // tapped result, even in the row where the tap was incorrect and this call would agree.
    reveal.judge(CardGameOutcome::incorrect);

    QCOMPARE(judged.size(), 1);
    QCOMPARE(judged.first().first().value<CardGameOutcome>(), outcome);
    QCOMPARE(reveal.outcome(), std::optional(outcome));
    QCOMPARE(m_clock.pendingCount(), 0); // the countdown ends with the judgement
}

void CardRevealControllerTest::showsTheCorrectAnswerOnRequest()
{
    const Question capital = multipleChoice({{u"1"_s, u"حلب"_s, false}, {u"2"_s, u" دمشق "_s, true}}, QString());
    CardRevealController reveal(requestFor(capital), m_clock);

    QVERIFY(!reveal.answerVisible());
    reveal.toggleAnswer();
    QVERIFY(reveal.answerVisible());
    // The question's correct field is empty, so the answer shown is the marked option's text with
    // its surrounding spaces trimmed.
    QCOMPARE(reveal.correctAnswer(), u"دمشق"_s);
    QCOMPARE(reveal.request().cardNumber, 4);
    reveal.toggleAnswer();
    QVERIFY(!reveal.answerVisible());
}

// A card closed unjudged comes back with the time it had left: counting on from there, or run out and still run out
// (only "إعادة الوقت" gives it the whole time again).
void CardRevealControllerTest::aCardOpenedAgainGoesOnFromTheTimeItHadLeft()
{
    CardRevealRequest request = requestFor(cardQuestion(u"q"_s), 15);
    // A set secondsLeft replaces the full 15 as the starting point, and startTimer counts on from
    // 9.
    request.secondsLeft = 9;
    CardRevealController reveal(request, m_clock);
    QCOMPARE(reveal.secondsLeft(), 9);
    reveal.startTimer();
    m_clock.advance(1s);
    QCOMPARE(reveal.secondsLeft(), 8);

    request.secondsLeft = 0;
    CardRevealController runOut(request, m_clock);
    // With nothing left, startTimer schedules no countdown and the card shows the run-out text at
    // once; resetTimer then falls back to the request's answerTimeSeconds of 15 and starts
    // running.
    runOut.startTimer();
    QVERIFY(!runOut.isTimerRunning());
    QCOMPARE(runOut.timerText(), u"انتهى الوقت"_s);
    runOut.resetTimer();
    QCOMPARE(runOut.secondsLeft(), 15);
    QVERIFY(runOut.isTimerRunning());
}

QTEST_GUILESS_MAIN(CardRevealControllerTest)
#include "card_reveal_controller_test.moc"
