/*
 * Table-driven Qt tests for HoneycombRoundReducer. Each row of the first test builds a starting
 * HoneycombGameState, feeds one HoneycombRoundEvent through reduce, and compares the resulting
 * state and effects with an expectation built by hand. The helpers start from the reducer's
 * initialState on a 5×5 numbers board with three fill-in-the-blank questions and a seeded random.
 * They then set only the fields a case needs, so each expectation is the given state with just the
 * fields the event should move changed. The second test checks exitAfterVictory and
 * nextRoundInputs against round numbers and win counts in a three-round match.
 */
#include "features/games/domain/honeycomb/honeycomb_round_reducer.h"
#include "features/games/domain/shared/game_random.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace Events = HoneycombRoundEvents;

namespace {

// Full answer time in seconds. Expectations that put the clock back to full time compare against
// this value, so it must match settings.timeSeconds set in roundOf.
constexpr int answerTime = 60;
// Short aliases for the two team owners, used for cell ownership, the active team and the winner.
constexpr auto red = HoneycombCellOwner::teamOne;
constexpr auto green = HoneycombCellOwner::teamTwo;

// Exact message expected when both race teams miss and no unused question is left for the cell. It
// is compared by full string equality, so any change to the wording must be made here too.
const QString noOtherQuestionForCell =
    u"لا يوجد سؤال آخر مختلف لهذه الخلية حاليًا. يمكنك اختيار الخلية من جديد لاحقًا."_s;

// Every question built here has the same correct answer, so questions differ only by id and text.
Question fillBlank(const QString &id)
{
    Question question;
    question.id = id;
    question.text = u"سؤال "_s + id;
    question.type = QuestionType::fillBlank;
    question.correct = u"جواب"_s;
    return question;
}

// A numbers board of 5×5 without golden cells, over `count` questions that make up the whole source.
HoneycombRoundInputs roundOf(HoneycombPlayMode mode, int count = 3)
{
    HoneycombRoundInputs inputs;
    inputs.settings.playMode = mode;
    inputs.settings.boardType = HoneycombBoardType::numbers;
    inputs.settings.boardSize = 5;
    inputs.settings.goldenCellCount = 0;
    inputs.settings.timeSeconds = answerTime;
    inputs.settings.rounds = 3;
    inputs.sourceCode = u"bank"_s;
    // Each id also goes into sourceQuestionIds, so the source is exactly the question list. With
    // count 3 the source is {q1, q2, q3}, which the replacement and cycle-check rows rely on.
    for (int i = 1; i <= count; ++i) {
        inputs.questions.append(fillBlank(u"q"_s + QString::number(i)));
        inputs.sourceQuestionIds.insert(u"q"_s + QString::number(i));
    }
    return inputs;
}

// The reducer together with what it refers to.
struct Round {
    // Members are built in declaration order, so inputs exists before pool and reducer are built
    // from it. Pool and random are declared before reducer, so both are constructed before it is
    // given them.
    explicit Round(HoneycombPlayMode mode, int count = 3)
        : inputs(roundOf(mode, count))
        , pool(inputs.questions, inputs.settings.boardType)
        , reducer(inputs, pool, random)
    {
    }

    HoneycombRoundInputs inputs;
    HoneycombQuestionPool pool;
    // A fixed seed makes any random draw made by the reducer the same on every run.
    SeededGameRandom random{7};
    HoneycombRoundReducer reducer;
};

// The reducer's initial state for a fresh round in the given mode. Rows compare against it to
// check that an event left a state untouched.
HoneycombGameState start(HoneycombPlayMode mode)
{
    return Round(mode).reducer.initialState();
}

// Matches fillBlank's answer, so a prepared question built here compares equal to one built the
// same way in the race replacement rows.
HoneycombPreparedQuestion prepared(const QString &id)
{
    return HoneycombPreparedQuestion{fillBlank(id), u"جواب"_s, std::nullopt};
}

// Cell 6 has question q1 open for `team` (none: the race has not been buzzed yet).
HoneycombGameState questionOpen(HoneycombPlayMode mode, std::optional<HoneycombCellOwner> team)
{
    HoneycombGameState state = start(mode);
    state.selectedCellIndex = 6;
    state.currentQuestion = prepared(u"q1"_s);
    state.usedQuestionIds = {u"q1"_s};
    state.activeTeam = team;
    // In the race, an open question with no team is still waiting for the buzz. With a team, the
    // question is already at the first answer.
    if (mode == HoneycombPlayMode::fastest)
        state.fastestStage = team ? HoneycombFastestStage::firstAnswer : HoneycombFastestStage::waitingForBuzz;
    // Individual play has one round clock for the whole round, so an open question there implies
    // that clock has started.
    if (mode == HoneycombPlayMode::individual)
        state.roundClockStarted = true;
    return state;
}

// Clears only the fields an open question sets. Owners, team and clock stay as they are, and rows
// adjust those on top.
HoneycombGameState closedQuestion(HoneycombGameState state)
{
    state.selectedCellIndex.reset();
    state.currentQuestion.reset();
    state.requiredLetter.reset();
    state.showOptions = false;
    state.showAnswer = false;
    return state;
}

// All other effect fields stay at their defaults, which rows expect to be empty.
HoneycombRoundEffects clockEffect(HoneycombClockChange clock, QList<HoneycombSoundEvent> sounds = {})
{
    HoneycombRoundEffects effects;
    effects.clock = clock;
    effects.sounds = std::move(sounds);
    return effects;
}

} // namespace

class HoneycombRoundReducerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsMoveTheRoundAsTheRulesSay_data();
    void eventsMoveTheRoundAsTheRulesSay();
    void theRoundIsLeftAsTheMatchStands_data();
    void theRoundIsLeftAsTheMatchStands();
};

// The mode column picks the Round that is built for the row, so it must match the mode the given
// state was made in.
void HoneycombRoundReducerTest::eventsMoveTheRoundAsTheRulesSay_data()
{
    QTest::addColumn<HoneycombPlayMode>("mode");
    QTest::addColumn<HoneycombGameState>("given");
    QTest::addColumn<HoneycombRoundEvent>("event");
    QTest::addColumn<HoneycombGameState>("expected");
    QTest::addColumn<HoneycombRoundEffects>("effects");

    constexpr auto turns = HoneycombPlayMode::turns;
    constexpr auto fastest = HoneycombPlayMode::fastest;
    constexpr auto individual = HoneycombPlayMode::individual;
    // Default effects: no clock change, no sound and no message. Rows that expect an event to be
    // ignored use this.
    const HoneycombRoundEffects none;

    // ---- the answer clock
    {
        // Red has q1 open on cell 6 in turns mode, and the clock has not been started.
        const HoneycombGameState given = questionOpen(turns, red);
        HoneycombGameState running = given;
        running.timerRunning = true;
        QTest::newRow("clock/start with a question open")
            << turns << given << HoneycombRoundEvent(Events::ClockStartPressed{}) << running
            << clockEffect(HoneycombClockChange::start);

        // The expectation is running, whose remainingSeconds is still the initial value. Starting
        // from 0 must therefore restore full time rather than keep 0.
        HoneycombGameState runOut = given;
        runOut.remainingSeconds = 0;
        QTest::newRow("clock/start after the time ran out starts from full time")
            << turns << runOut << HoneycombRoundEvent(Events::ClockStartPressed{}) << running
            << clockEffect(HoneycombClockChange::start);

        QTest::newRow("clock/start without a question does nothing")
            << turns << start(turns) << HoneycombRoundEvent(Events::ClockStartPressed{}) << start(turns) << none;

        QTest::newRow("clock/start while running does nothing")
            << turns << running << HoneycombRoundEvent(Events::ClockStartPressed{}) << running << none;

        // Rows already added keep the values they were streamed with. From here on, running means
        // a running clock with 42 seconds left.
        HoneycombGameState paused = running;
        paused.remainingSeconds = 42;
        running.remainingSeconds = 42;
        paused.timerRunning = false;
        QTest::newRow("clock/pause keeps the time left")
            << turns << running << HoneycombRoundEvent(Events::ClockPaused{}) << paused
            << clockEffect(HoneycombClockChange::stop);

        // Built from paused, so the reset expects a stopped clock at full time, although the input
        // is the running clock at 42.
        HoneycombGameState reset = paused;
        reset.remainingSeconds = answerTime;
        QTest::newRow("clock/reset goes back to full time")
            << turns << running << HoneycombRoundEvent(Events::ClockReset{}) << reset
            << clockEffect(HoneycombClockChange::stop);

        // One tick takes 42 to 41 with no effect. A tick that does not reach zero leaves the clock
        // running.
        HoneycombGameState ticked = running;
        ticked.remainingSeconds = 41;
        QTest::newRow("clock/a tick counts down")
            << turns << running << HoneycombRoundEvent(Events::ClockTicked{}) << ticked << none;

        // A tick from 1 to 0 stops the clock itself and reports runOut rather than stop.
        HoneycombGameState lastSecond = running;
        lastSecond.remainingSeconds = 1;
        HoneycombGameState ranOut = running;
        ranOut.remainingSeconds = 0;
        ranOut.timerRunning = false;
        QTest::newRow("clock/the last tick runs out")
            << turns << lastSecond << HoneycombRoundEvent(Events::ClockTicked{}) << ranOut
            << clockEffect(HoneycombClockChange::runOut);

        QTest::newRow("clock/a tick of a stopped clock does nothing")
            << turns << paused << HoneycombRoundEvent(Events::ClockTicked{}) << paused << none;
    }
    {
        // Before anyone buzzes there is no team to time, so the start press is ignored.
        const HoneycombGameState given = questionOpen(fastest, std::nullopt);
        QTest::newRow("clock/the race offers no clock before the buzz")
            << fastest << given << HoneycombRoundEvent(Events::ClockStartPressed{}) << given << none;

        // The second team is ready with 12 seconds left and the answer still shown. Its start must
        // put the clock back to 60 seconds, hide the answer, move the stage to secondAnswer and
        // run the clock.
        HoneycombGameState ready = questionOpen(fastest, green);
        ready.fastestStage = HoneycombFastestStage::secondReady;
        ready.remainingSeconds = 12;
        ready.showAnswer = true;
        HoneycombGameState second = ready;
        second.fastestStage = HoneycombFastestStage::secondAnswer;
        second.remainingSeconds = answerTime;
        second.showAnswer = false;
        second.timerRunning = true;
        QTest::newRow("clock/the second team's start gives it full time")
            << fastest << ready << HoneycombRoundEvent(Events::ClockStartPressed{}) << second
            << clockEffect(HoneycombClockChange::start);
    }
    {
        // The round clock has reached 0 while a question is open. The event must close the
        // question, stop the clock, mark the round as timed out and play the time-up sound.
        HoneycombGameState given = questionOpen(individual, HoneycombCellOwner::individual);
        given.timerRunning = true;
        given.remainingSeconds = 0;
        HoneycombGameState over = closedQuestion(given);
        over.timerRunning = false;
        over.roundTimedOut = true;
        QTest::newRow("clock/the individual round clock runs out")
            << individual << given << HoneycombRoundEvent(Events::RoundClockRanOut{}) << over
            << clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::timeUp});
        QTest::newRow("clock/the round clock runs out once")
            << individual << over << HoneycombRoundEvent(Events::RoundClockRanOut{}) << over << none;
    }

    // ---- turns
    {
        // The lottery only sets the first active team. Once a team is set, a second draw is
        // ignored.
        HoneycombGameState drawn = start(turns);
        drawn.activeTeam = green;
        QTest::newRow("turns/the lottery gives the first turn")
            << turns << start(turns) << HoneycombRoundEvent(Events::LotteryDrawn{green}) << drawn << none;
        QTest::newRow("turns/the lottery draws once")
            << turns << drawn << HoneycombRoundEvent(Events::LotteryDrawn{red}) << drawn << none;
        QTest::newRow("turns/no lottery in the race")
            << fastest << start(fastest) << HoneycombRoundEvent(Events::LotteryDrawn{red}) << start(fastest) << none;

        // Red answers with 20 seconds left. The expectation gives cell 6 to red, passes the turn
        // to green, stops the clock and puts it back to full time.
        HoneycombGameState given = questionOpen(turns, red);
        given.timerRunning = true;
        given.remainingSeconds = 20;
        HoneycombGameState claimed = closedQuestion(given);
        claimed.cellOwners = {{6, red}};
        claimed.activeTeam = green;
        claimed.timerRunning = false;
        claimed.remainingSeconds = answerTime;
        QTest::newRow("turns/a right answer claims the cell and passes the turn")
            << turns << given << HoneycombRoundEvent(Events::AnsweredCorrectly{}) << claimed
            << clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::correct});

        // A wrong answer gives the same state minus the claimed cell. The flag on AnsweredWrong
        // changes only the sound: false plays wrong, true plays timeUp.
        HoneycombGameState passed = claimed;
        passed.cellOwners.clear();
        QTest::newRow("turns/a wrong answer passes the turn")
            << turns << given << HoneycombRoundEvent(Events::AnsweredWrong{false}) << passed
            << clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::wrong});
        QTest::newRow("turns/the time-up is a wrong answer that sounds like it")
            << turns << given << HoneycombRoundEvent(Events::AnsweredWrong{true}) << passed
            << clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::timeUp});
    }

    // ---- the race
    {
        // The buzz makes red both the active and the fastest team, moves the stage to firstAnswer
        // and starts the clock.
        const HoneycombGameState waiting = questionOpen(fastest, std::nullopt);
        HoneycombGameState buzzed = waiting;
        buzzed.activeTeam = red;
        buzzed.fastestTeam = red;
        buzzed.fastestStage = HoneycombFastestStage::firstAnswer;
        buzzed.timerRunning = true;
        QTest::newRow("race/the fastest team answers on the clock")
            << fastest << waiting << HoneycombRoundEvent(Events::FastestTeamChosen{red}) << buzzed
            << clockEffect(HoneycombClockChange::start);
        QTest::newRow("race/no judging before the buzz")
            << fastest << waiting << HoneycombRoundEvent(Events::AnsweredCorrectly{}) << waiting << none;

        // After the first miss, green becomes active and waits at secondReady with the clock
        // stopped. fastestTeam stays red.
        HoneycombGameState secondReady = buzzed;
        secondReady.activeTeam = green;
        secondReady.fastestStage = HoneycombFastestStage::secondReady;
        secondReady.timerRunning = false;
        QTest::newRow("race/the first wrong answer goes to the other team")
            << fastest << buzzed << HoneycombRoundEvent(Events::AnsweredWrong{false}) << secondReady
            << clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::wrong});

        // Green is answering with 5 seconds left.
        HoneycombGameState secondAnswer = secondReady;
        secondAnswer.fastestStage = HoneycombFastestStage::secondAnswer;
        secondAnswer.timerRunning = true;
        secondAnswer.remainingSeconds = 5;
        HoneycombGameState replacing = secondAnswer;
        replacing.timerRunning = false;
        // The replacement travels only as an effect. The state in replacing still holds q1 and 5
        // seconds, and the swap happens later through QuestionReplaced.
        HoneycombRoundEffects replacement = clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::wrong});
        replacement.replacement = prepared(u"q2"_s);
        // With q1 and q3 used, q2 is the only unused question in the three-question source, which
        // is why the replacement is expected to be q2.
        secondAnswer.usedQuestionIds = {u"q1"_s, u"q3"_s};
        replacing.usedQuestionIds = secondAnswer.usedQuestionIds;
        QTest::newRow("race/both teams wrong: the clock pauses for an unused replacement")
            << fastest << secondAnswer << HoneycombRoundEvent(Events::AnsweredWrong{false}) << replacing << replacement;

        // All three questions are now used, so no replacement exists. The cell closes back to
        // waitingForCell with no active team and full time, and the message is sent with the
        // time-up sound.
        secondAnswer.usedQuestionIds = {u"q1"_s, u"q2"_s, u"q3"_s};
        HoneycombGameState cleared = closedQuestion(secondAnswer);
        cleared.timerRunning = false;
        cleared.remainingSeconds = answerTime;
        cleared.activeTeam.reset();
        cleared.fastestStage = HoneycombFastestStage::waitingForCell;
        HoneycombRoundEffects noOther = clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::timeUp});
        noOther.message = noOtherQuestionForCell;
        QTest::newRow("race/both teams wrong and no other question: the cell reopens")
            << fastest << secondAnswer << HoneycombRoundEvent(Events::AnsweredWrong{true}) << cleared << noOther;

        // Installing q2 restarts the race: full time, both teams cleared, back to waitingForBuzz
        // and the question sound. The used log is left as {q1, q3}.
        HoneycombGameState shown = replacing;
        shown.currentQuestion = prepared(u"q2"_s);
        shown.remainingSeconds = answerTime;
        shown.activeTeam.reset();
        shown.fastestTeam.reset();
        shown.fastestStage = HoneycombFastestStage::waitingForBuzz;
        QTest::newRow("race/the replacement restarts the race")
            << fastest << replacing << HoneycombRoundEvent(Events::QuestionReplaced{prepared(u"q2"_s)}) << shown
            << clockEffect(HoneycombClockChange::stop, {HoneycombSoundEvent::question});
    }

    // ---- individual play
    {
        // In individual play a wrong answer moves cell 6 into disabledCellIndexes instead of
        // passing a turn. The clock change is none, so the round clock keeps running.
        HoneycombGameState given = questionOpen(individual, HoneycombCellOwner::individual);
        given.timerRunning = true;
        HoneycombGameState closed = closedQuestion(given);
        closed.disabledCellIndexes = {6};
        QTest::newRow("individual/a wrong answer closes the cell in black")
            << individual << given << HoneycombRoundEvent(Events::AnsweredWrong{false}) << closed
            << clockEffect(HoneycombClockChange::none, {HoneycombSoundEvent::wrong});
        // A skip gives the same closed state as a wrong answer but with no effects at all. In
        // turns mode the same event is ignored.
        QTest::newRow("individual/a skip closes it without a sound")
            << individual << given << HoneycombRoundEvent(Events::Skipped{}) << closed << none;
        QTest::newRow("individual/no skip in the team modes")
            << turns << questionOpen(turns, red) << HoneycombRoundEvent(Events::Skipped{}) << questionOpen(turns, red)
            << none;

        // A right answer gives the cell to the individual owner and again leaves the round clock
        // alone.
        HoneycombGameState claimed = closedQuestion(given);
        claimed.cellOwners = {{6, HoneycombCellOwner::individual}};
        QTest::newRow("individual/a right answer keeps the round clock running")
            << individual << given << HoneycombRoundEvent(Events::AnsweredCorrectly{}) << claimed
            << clockEffect(HoneycombClockChange::none, {HoneycombSoundEvent::correct});

        // Once the round has timed out, judging is ignored even with a question still open.
        HoneycombGameState timedOut = given;
        timedOut.roundTimedOut = true;
        QTest::newRow("individual/after the time-out nothing is judged")
            << individual << timedOut << HoneycombRoundEvent(Events::AnsweredCorrectly{}) << timedOut << none;
    }

    // ---- golden rewards
    {
        // Red is active with a removal armed from golden cell 10. Green owns cells 1 and 2 with
        // cell 2 shielded, and red owns cell 3.
        HoneycombGameState armed = start(turns);
        armed.activeTeam = red;
        armed.cellOwners = {{1, green}, {2, green}, {3, red}};
        armed.shieldedCellIndexes = {2};
        armed.pendingGoldenCellIndex = 10;
        armed.goldenTargetMode = HoneycombGoldenTargetMode::removeOpponent;

        // Tapping shielded cell 2 uses up the shield instead of the cell. Green still owns 2,
        // shieldBreakCellIndex marks it, and both the target mode and the pending golden cell
        // clear.
        HoneycombGameState broken = armed;
        broken.shieldedCellIndexes.clear();
        broken.shieldBreakCellIndex = 2;
        broken.goldenTargetMode.reset();
        broken.pendingGoldenCellIndex.reset();
        HoneycombRoundEffects breaking;
        breaking.sounds = {HoneycombSoundEvent::shieldBreak};
        QTest::newRow("golden/a shield takes the whole removal")
            << turns << armed << HoneycombRoundEvent(Events::GoldenTargetTapped{2}) << broken << breaking;

        // Tapping unshielded cell 1 frees it. The shield on 2 stays and no effect is sent.
        HoneycombGameState removed = broken;
        removed.shieldedCellIndexes = {2};
        removed.shieldBreakCellIndex.reset();
        removed.cellOwners = {{2, green}, {3, red}};
        QTest::newRow("golden/an unshielded opponent cell is freed")
            << turns << armed << HoneycombRoundEvent(Events::GoldenTargetTapped{1}) << removed << none;
        // Tapping red's own cell 3 is not a removal target, so the armed state remains as it was.
        QTest::newRow("golden/a tap beside the targets changes nothing")
            << turns << armed << HoneycombRoundEvent(Events::GoldenTargetTapped{3}) << armed << none;

        // The reward overlay is shown and red owns only cell 3. Removal has no opponent cell to
        // target, so the choice is refused and the overlay stays.
        HoneycombGameState choosing = armed;
        choosing.goldenTargetMode.reset();
        choosing.showGoldenRewardOverlay = true;
        choosing.cellOwners = {{3, red}};
        QTest::newRow("golden/removal is refused with no opponent cell")
            << turns << choosing
            << HoneycombRoundEvent(Events::GoldenRewardChosen{HoneycombGoldenReward::removeOpponent}) << choosing
            << none;
        // Choosing a shield closes the overlay and arms shieldOwnCell. Once a target mode is
        // armed, any further reward choice is ignored.
        HoneycombGameState shielding = choosing;
        shielding.showGoldenRewardOverlay = false;
        shielding.goldenTargetMode = HoneycombGoldenTargetMode::shieldOwnCell;
        QTest::newRow("golden/a shield is aimed at an own cell")
            << turns << choosing
            << HoneycombRoundEvent(Events::GoldenRewardChosen{HoneycombGoldenReward::shieldOwnCell}) << shielding
            << none;
        QTest::newRow("golden/a second choice changes nothing")
            << turns << shielding << HoneycombRoundEvent(Events::GoldenRewardChosen{HoneycombGoldenReward::colorCell})
            << shielding << none;
    }

    // ---- the no-repeat log
    {
        // QuestionUsed trims the id: " q2 " is logged and reported in markUsed as q2. An id that
        // is blank after trimming changes nothing.
        HoneycombGameState given = start(turns);
        given.usedQuestionIds = {u"q1"_s};
        HoneycombGameState used = given;
        used.usedQuestionIds = {u"q1"_s, u"q2"_s};
        HoneycombRoundEffects marking;
        marking.markUsed = u"q2"_s;
        QTest::newRow("log/a drawn question is recorded, trimmed")
            << turns << given << HoneycombRoundEvent(Events::QuestionUsed{u" q2 "_s}) << used << marking;
        QTest::newRow("log/a blank id is not recorded")
            << turns << given << HoneycombRoundEvent(Events::QuestionUsed{u"  "_s}) << given << none;
        // With source {q1, q2, q3} and only q1 and q2 used, q3 remains, so the cycle check does
        // nothing.
        QTest::newRow("log/the cycle goes on while a question is unused")
            << turns << used << HoneycombRoundEvent(Events::CycleChecked{}) << used << none;

        // When every source id is used, the source ids are dropped from the log while ids from
        // outside the source, such as elsewhere, are kept, and resetCycle is reported.
        HoneycombGameState whole = given;
        whole.usedQuestionIds = {u"q1"_s, u"q2"_s, u"q3"_s, u"elsewhere"_s};
        HoneycombGameState restarted = given;
        restarted.usedQuestionIds = {u"elsewhere"_s};
        HoneycombRoundEffects resetting;
        resetting.resetCycle = true;
        QTest::newRow("log/the whole source used starts a new cycle")
            << turns << whole << HoneycombRoundEvent(Events::CycleChecked{}) << restarted << resetting;
    }
}

void HoneycombRoundReducerTest::eventsMoveTheRoundAsTheRulesSay()
{
    QFETCH(HoneycombPlayMode, mode);
    QFETCH(HoneycombGameState, given);
    QFETCH(HoneycombRoundEvent, event);
    QFETCH(HoneycombGameState, expected);
    QFETCH(HoneycombRoundEffects, effects);

    // A fresh Round is built for each row in the row's mode, so no state carries over between
    // rows.
    const Round round(mode);
    const HoneycombRoundStep step = round.reducer.reduce(given, event);

    // Field by field first, so that a failure names what moved.
    QCOMPARE(step.state.cellOwners, expected.cellOwners);
    QCOMPARE(step.state.activeTeam, expected.activeTeam);
    QCOMPARE(step.state.fastestStage, expected.fastestStage);
    QCOMPARE(step.state.selectedCellIndex, expected.selectedCellIndex);
    QCOMPARE(step.state.remainingSeconds, expected.remainingSeconds);
    QCOMPARE(step.state.timerRunning, expected.timerRunning);
    QCOMPARE(step.state.usedQuestionIds, expected.usedQuestionIds);
    // Full equality catches fields not compared one by one, such as currentQuestion, the shield
    // fields and disabledCellIndexes.
    QVERIFY(step.state == expected);
    QCOMPARE(int(step.effects.clock), int(effects.clock));
    QCOMPARE(step.effects.sounds, effects.sounds);
    QCOMPARE(step.effects.message, effects.message);
    QCOMPARE(step.effects.markUsed, effects.markUsed);
    // Full equality also covers effect fields without their own comparison, such as replacement
    // and resetCycle.
    QVERIFY(step.effects == effects);
}

// A won column of true sets a winner for the current round. The rows expect stay with no winner
// and closeScreen once a team has two of three wins or the third round is over. Otherwise they
// expect nextRound.
void HoneycombRoundReducerTest::theRoundIsLeftAsTheMatchStands_data()
{
    QTest::addColumn<int>("roundNumber");
    QTest::addColumn<int>("teamOneWins");
    QTest::addColumn<int>("teamTwoWins");
    QTest::addColumn<bool>("won");
    QTest::addColumn<HoneycombRoundExit>("exit");

    // Three rounds.
    QTest::newRow("no winner yet/stay") << 1 << 0 << 0 << false << HoneycombRoundExit::stay;
    QTest::newRow("first round won/next") << 1 << 1 << 0 << true << HoneycombRoundExit::nextRound;
    QTest::newRow("one round each/next") << 2 << 1 << 1 << true << HoneycombRoundExit::nextRound;
    QTest::newRow("two of three/clinched") << 2 << 2 << 0 << true << HoneycombRoundExit::closeScreen;
    QTest::newRow("last round/close") << 3 << 2 << 1 << true << HoneycombRoundExit::closeScreen;
}

void HoneycombRoundReducerTest::theRoundIsLeftAsTheMatchStands()
{
    QFETCH(int, roundNumber);
    QFETCH(int, teamOneWins);
    QFETCH(int, teamTwoWins);
    QFETCH(bool, won);
    QFETCH(HoneycombRoundExit, exit);

    Round round(HoneycombPlayMode::turns);
    // This is set after the reducer was built, so the row relies on the reducer seeing later
    // changes to inputs.
    round.inputs.roundNumber = roundNumber;
    HoneycombGameState state = round.reducer.initialState();
    state.teamOneRoundWins = teamOneWins;
    state.teamTwoRoundWins = teamTwoWins;
    // The win counts are set directly and already include this round's win. For example, the
    // first-round row has one win for team one.
    if (won) {
        state.winner = red;
        state.winningPath = HoneycombWinningPath{};
    }
    QCOMPARE(round.reducer.exitAfterVictory(state), exit);

    // Called with true in every row, including those whose exit is stay or closeScreen. The round
    // number must rise by one and both win counts carry over unchanged.
    const HoneycombRoundInputs next = round.reducer.nextRoundInputs(state, true);
    QCOMPARE(next.roundNumber, roundNumber + 1);
    QCOMPARE(next.teamOneRoundWins, teamOneWins);
    QCOMPARE(next.teamTwoRoundWins, teamTwoWins);
    QVERIFY(next.reattachProjector);
}

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(HoneycombRoundReducerTest)
#include "honeycomb_round_reducer_test.moc"
