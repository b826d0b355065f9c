/*
 * Tests HoneycombGameController through TestGame, a harness the tests use for a manual clock, a
 * usage log with settable latency and failure, and recorded effects, messages, state changes,
 * next-round requests and closes. Each test builds round inputs with roundOf() or
 * threeLetterRound(), plays by tapping cells and calling the judge and timer handlers, then
 * advances the clock to fire timers and animations and compares the published state. The groups
 * cover the three play modes, question drawing without repeats, golden-cell rewards, moving
 * between rounds, and presses that arrive while an asynchronous step waits. Several tests raise
 * the log latency to hold a draw open while other calls arrive.
 */
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"

#include "features/games/domain/honeycomb/honeycomb_board_rules.h"
#include "features/games/presentation/honeycomb/honeycomb_game_test_support.h"
#include "features/games/presentation/honeycomb/honeycomb_round_runner.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Short names for the two team owners, and the answer time in seconds that both the per-question
// clock and the individual round clock start from.
constexpr auto red = HoneycombCellOwner::teamOne;
constexpr auto green = HoneycombCellOwner::teamTwo;
constexpr int answerTime = 30;

// Compared against game.effects() in the order the controller plays them.
const QString clickSound = u"sounds/click.mp3"_s;
const QString questionSound = u"sounds/question.mp3"_s;
const QString correctSound = u"sounds/correct.mp3"_s;
const QString wrongSound = u"sounds/wrong.mp3"_s;
const QString timeUpSound = u"sounds/time_up.mp3"_s;
const QString goldenSound = u"sounds/gold_cell_1.mp3"_s;
const QString shieldBreakSound = u"sounds/shield_break.wav"_s;
const QString winSound = u"sounds/win.mp3"_s;

// Compared verbatim with the controller's messages, so any change to the wording must be made in
// both places.
const QString noQuestionOnNumbersBoard = u"تم استهلاك جميع الأسئلة المتاحة لهذه الجولة."_s;
const QString noQuestionForCell = u"لا يوجد سؤال غير مستخدم مناسب لهذه الخلية حاليًا."_s;
const QString noReserveLetter =
    u"انتهى الدور. لم يوجد حرف احتياطي لديه سؤال غير مستخدم، لذلك بقي حرف الخلية كما هو حتى تتوفر أسئلة أخرى."_s;
const QString noOtherQuestionForCell = u"لا يوجد سؤال آخر مختلف لهذه الخلية حاليًا. يمكنك اختيار الخلية من جديد لاحقًا."_s;
const QString noReplacement =
    u"لا يوجد سؤال آخر غير مستخدم مناسب للحرف نفسه حاليًا. لن يتكرر سؤال قبل انتهاء بنك المصدر كاملًا."_s;

// Builds a fill-in-the-blank question whose text comes from its id. On letter boards, the first
// letter of the answer ties the question to a cell's letter.
Question fillBlank(const QString &id, const QString &answer)
{
    Question question;
    question.id = id;
    question.text = u"سؤال "_s + id;
    question.type = QuestionType::fillBlank;
    question.correct = answer;
    return question;
}

// Ids q1 to qN with one shared answer, for number boards where the answer's letter plays no part.
QList<Question> numberedQuestions(int count)
{
    QList<Question> questions;
    for (int i = 1; i <= count; ++i)
        questions.append(fillBlank(u"q"_s + QString::number(i), u"جواب"_s));
    return questions;
}

QSet<QString> idsOf(const QList<Question> &questions)
{
    QSet<QString> ids;
    for (const Question &question : questions)
        ids.insert(question.id);
    return ids;
}

// Always a 5×5 board with answerTime seconds and source code "bank", which the log assertions
// expect. sourceQuestionIds holds exactly the given questions, so using them all closes the cycle;
// tests add extra ids when a restart must not happen.
HoneycombRoundInputs roundOf(HoneycombPlayMode mode, QList<Question> questions,
                             HoneycombBoardType boardType = HoneycombBoardType::numbers, int goldenCells = 0,
                             int rounds = 1)
{
    HoneycombRoundInputs inputs;
    inputs.settings.playMode = mode;
    inputs.settings.boardType = boardType;
    inputs.settings.boardSize = 5;
    inputs.settings.goldenCellCount = goldenCells;
    inputs.settings.timeSeconds = answerTime;
    inputs.settings.rounds = rounds;
    inputs.sourceCode = u"bank"_s;
    // The ids are taken before the move on the next line, because the list is empty afterwards.
    inputs.sourceQuestionIds = idsOf(questions);
    inputs.questions = std::move(questions);
    return inputs;
}

// One question for each of three Arabic letters, and source ids that keep the cycle from ever closing, so a
// letter stays used up once its question is drawn.
HoneycombRoundInputs threeLetterRound(HoneycombPlayMode mode, int goldenCells = 0)
{
    // The answers begin with three different letters. Tests built on this round expect one of the
    // three letters held in reserveLetters and the other two shown on letter cells.
    HoneycombRoundInputs inputs = roundOf(mode,
                                          {fillBlank(u"ba"_s, u"باب"_s), fillBlank(u"ta"_s, u"تمر"_s),
                                           fillBlank(u"tha"_s, u"ثوب"_s)},
                                          HoneycombBoardType::arabicLetters, goldenCells);
    inputs.sourceQuestionIds.insert(u"outside-this-selection"_s);
    return inputs;
}

QString currentId(const TestGame &game)
{
    // Returns an empty string when no question is open, which lets change listeners skip frames
    // without a question.
    return game.state().currentQuestion ? game.state().currentQuestion->question.id : QString();
}

QSet<int> cellsOf(std::initializer_list<int> cells)
{
    // Index sets are compared as QSet, so the order of cells does not matter.
    return QSet<int>(cells);
}

// A projector that takes the next round's window after a short wait.
QCoro::Task<bool> acceptAfter(TimerClock &clock, std::chrono::milliseconds delay, int *calls)
{
    // The call is counted before the wait, so a hand-over counts even if the wait never resumes.
    ++*calls;
    // The wait uses the test clock, so it only ends when the test advances that clock.
    co_await clock.sleep(delay);
    co_return true;
}

} // namespace

// Each slot builds its own TestGame. Nothing carries over between tests except the fixed constants
// above.
class HoneycombGameControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // turns
    void turnsBeginWithTheLotteryAndEveryAnswerPassesTheTurn();
    void theAnswerClockRunsOnlyOnTheTeachersCommand();
    void aCompletedRowWinsTheRoundAndLightsThePathStepByStep();
    void aWrongAnswerMovesTheLetterCellToTheFirstUsableReserveLetter();
    // fastest
    void theFastestRaceMovesThroughItsStages();
    void aCellWhoseLetterRanOutTakesAnotherLetterWhenOneIsLeft();
    // individual
    void theRoundClockStartsWithTheFirstCellAndWrongCellsCloseInBlack();
    void theRoundEndsWhenTheRoundClockRunsOut();
    void aCompletedPathStopsTheRoundClock();
    void inIndividualModeOnlyTheDrawChangesTheReserve();
    // drawing
    void everyDrawnQuestionIsRecordedBeforeItShowsAndNeverRepeats();
    void theCycleRestartsOnlyWhenTheWholeSourceIsUsed_data();
    void theCycleRestartsOnlyWhenTheWholeSourceIsUsed();
    void aReplacementIsNeitherTheOpenQuestionNorAUsedOne();
    void aFailingUsageLogLeavesTheGameGoing();
    void aStepThatStartsANewCycleWritesBothBeforeTheScreenCanGo();
    // golden cells
    void aGoldenCellIsRevealedAndItsRewardGoesToTheTeamHoldingTheTurn();
    void inTheRaceTheTeacherNamesWhoGetsTheGoldenCell();
    void aShieldTakesOneRemovalAndBreaksAndTargetsCannotBeCancelled();
    void removingAnOpponentLetterCellTakesItsLetterOutOfTheReserve();
    void colouringTheGoldenCellCanCompleteThePath();
    // rounds
    void continuingAfterAWinFollowsTheMatchScore_data();
    void continuingAfterAWinFollowsTheMatchScore();
    void continuingAfterAnIndividualTimeOutPlaysEveryRound_data();
    void continuingAfterAnIndividualTimeOutPlaysEveryRound();
    void theNextRoundReceivesTheMatchSoFar();
    void theNextRoundStartsANewCycleWhenTheSourceIsUsedUp();
    void theRoundLabelNamesTheRoundOfTheMatch_data();
    void theRoundLabelNamesTheRoundOfTheMatch();
    // presses that overlap, and leaving
    void pressesWhileAQuestionIsBeingDrawnAreIgnored();
    void pressesWhileAReplacementIsRecordedAreIgnored();
    void aSecondRewardOrTargetPressChangesNothing();
    void aDoubleContinueOpensOneNextRound();
    void theRoundClockRunningOutDuringADrawOpensNoQuestion();
    void leavingDuringAnyWaitIsHarmless_data();
    void leavingDuringAnyWaitIsHarmless();
};

// ---- turns

void HoneycombGameControllerTest::turnsBeginWithTheLotteryAndEveryAnswerPassesTheTurn()
{
    // Ten numbered questions on a numbers board in turns mode. Before the lottery no team holds
    // the turn, so the first tap draws nothing and plays no sound.
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(10)));

    game.tap(0);
    QVERIFY(!game.state().selectedCellIndex);     // no team holds the turn yet
    QVERIFY(game.log.marked.isEmpty());

    // Only the first lottery result counts; the second, for green, leaves red holding the turn.
    game.game().handleLotteryResult(red);
    game.game().handleLotteryResult(green);
    QCOMPARE(game.state().activeTeam, red);

    // A tap opens a question with the clock full and stopped, and plays the click then the
    // question sound.
    game.tap(0);
    QCOMPARE(game.state().selectedCellIndex, 0);
    QVERIFY(game.state().currentQuestion);
    QCOMPARE(game.state().remainingSeconds, answerTime);
    QVERIFY(!game.state().timerRunning);
    QCOMPARE(game.effects(), (QStringList{clickSound, questionSound}));

    // While a question is open, another tap neither moves the selection nor draws a second
    // question.
    game.tap(1);    // a question is open
    QCOMPARE(game.state().selectedCellIndex, 0);
    QCOMPARE(game.log.marked.size(), 1);

    // A correct answer emits exactly one change, then gives the cell to red, passes the turn and
    // closes the question.
    const qsizetype changesBefore = game.changes->size();
    game.game().handleCorrect();
    QCOMPARE(game.changes->size(), changesBefore + 1);
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{0, red}}));
    QCOMPARE(game.state().activeTeam, green);
    QVERIFY(!game.state().currentQuestion);
    QVERIFY(!game.state().selectedCellIndex);

    game.game().handleCorrect();    // nothing is open any more
    QCOMPARE(game.state().activeTeam, green);

    // An owned cell cannot be reopened. Green then misses on cell 6, which passes the turn back to
    // red without anyone owning the cell.
    game.tap(0);    // owned
    QVERIFY(!game.state().selectedCellIndex);
    game.tap(6);
    game.wrong();
    QCOMPARE(game.state().activeTeam, red);
    QVERIFY(!game.state().cellOwners.contains(6));
    QCOMPARE(game.effects().last(), wrongSound);
    QVERIFY(game.messageTexts().isEmpty());     // a numbers board has nothing to re-letter
}

void HoneycombGameControllerTest::theAnswerClockRunsOnlyOnTheTeachersCommand()
{
    // The clock stays full after five seconds because it only starts on handleStartTimer().
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(10)));
    game.game().handleLotteryResult(red);
    game.tap(3);
    game.advance(5s);
    QCOMPARE(game.state().remainingSeconds, answerTime);    // it waits for "بدء الوقت"

    game.game().handleStartTimer();
    QVERIFY(game.state().timerRunning);
    QVERIFY(game.ticking());
    game.advance(4s);
    // Each second of advance removes one second: 30 − 4 = 26.
    QCOMPARE(game.state().remainingSeconds, 26);

    game.game().pauseTimer();
    QVERIFY(!game.state().timerRunning);
    QVERIFY(!game.ticking());
    game.advance(10s);
    QCOMPARE(game.state().remainingSeconds, 26);

    // Resuming continues from 26, so after two more seconds 24 is left. resetTimer() returns to 30
    // and stops the clock.
    game.game().handleStartTimer();     // continues from what was left
    game.advance(2s);
    QCOMPARE(game.state().remainingSeconds, 24);
    game.game().resetTimer();
    QCOMPARE(game.state().remainingSeconds, answerTime);
    QVERIFY(!game.state().timerRunning);

    // Down to the last second: 11 ticks to 10, and the tick that finds 1 shows 0 before the time-up.
    QList<int> shown;
    // Records remainingSeconds at every change, to check what the screen shows on the last tick.
    QObject::connect(game.controller.get(), &HoneycombGameController::changed, game.controller.get(),
                     [&] { shown.append(game.state().remainingSeconds); });
    game.game().handleStartTimer();
    // Starting from 30 after the reset, 19 seconds leave 11, one more leaves 10, and nine more
    // leave 1.
    game.advance(19s);
    QCOMPARE(game.state().remainingSeconds, 11);
    game.advance(1s);
    QCOMPARE(game.state().remainingSeconds, 10);
    game.advance(9s);
    QCOMPARE(game.state().remainingSeconds, 1);
    shown.clear();
    game.advance(1s);
    // The first change on the final tick shows 0, before the time-up resets the clock.
    QCOMPARE(shown.first(), 0);

    // The time-up is a wrong answer that sounds like the end of time.
    QCOMPARE(game.effects().last(), timeUpSound);
    // A time-up plays only its own sound, yet it passes the turn from red to green like a wrong
    // answer and leaves no tick running.
    QVERIFY(!game.effects().contains(wrongSound));
    QCOMPARE(game.state().activeTeam, green);
    QVERIFY(!game.state().currentQuestion);
    QCOMPARE(game.state().remainingSeconds, answerTime);
    QVERIFY(!game.ticking());
    game.advance(5s);
    QCOMPARE(game.state().remainingSeconds, answerTime);
}

void HoneycombGameControllerTest::aCompletedRowWinsTheRoundAndLightsThePathStepByStep()
{
    // Three rounds are set so that one win does not end the match. The focus is the win animation.
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(20), HoneycombBoardType::numbers, 0, 3));
    game.game().handleLotteryResult(red);
    // Red takes the top row; green answers wrongly on the bottom row in between.
    for (int column = 0; column < 4; ++column) {
        game.tap(column);
        game.game().handleCorrect();
        game.tap(20 + column);
        game.wrong();
    }
    QCOMPARE(game.state().activeTeam, red);
    game.tap(4);

    // One snapshot per change: the milliseconds since the winning answer, the lit cells sorted,
    // and whether the result is showing.
    struct Frame {
        qint64 at;
        QList<int> lit;
        bool result;
    };
    QList<Frame> frames;
    // The start time is taken before handleCorrect(), so the win itself is stamped 0.
    const auto start = game.clock.now();
    QObject::connect(game.controller.get(), &HoneycombGameController::changed, game.controller.get(), [&] {
        QList<int> lit = game.state().highlightedPath.values();
        std::sort(lit.begin(), lit.end());
        frames.append({(game.clock.now() - start).count(), lit, game.state().showRoundResult});
    });
    game.game().handleCorrect();

    QCOMPARE(game.state().winner, red);
    QCOMPARE(game.state().winningPath->cellIndexes, (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(game.state().teamOneRoundWins, 1);
    QCOMPARE(game.state().activeTeam, red);     // the turn is not passed on a win
    // Two seconds cover the whole animation, which ends at 1295 ms.
    game.advance(2s);

    // The win, then 2L − 1 = 9 single cells 115 ms apart, the whole path for 260 ms, then the result.
    const QList<int> steps{0, 1, 2, 3, 4, 3, 2, 1, 0};
    // Twelve frames in all: the win, nine single cells, the whole path, and the result.
    QCOMPARE(frames.size(), 1 + steps.size() + 2);
    QCOMPARE(frames.at(0).lit, QList<int>{});
    for (int i = 0; i < steps.size(); ++i) {
        // Frame 1 + i comes at 115 × i ms, so the first single cell lights at 0 ms, together with
        // the win, and the ninth at 920 ms.
        QCOMPARE(frames.at(1 + i).at, 115 * i);
        QCOMPARE(frames.at(1 + i).lit, QList<int>{steps.at(i)});
    }
    // 1035 = 9 × 115 ms, and 1295 = 1035 + 260 ms, when the path goes dark and the result shows.
    QCOMPARE(frames.at(10).at, 1035);
    QCOMPARE(frames.at(10).lit, (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(frames.at(11).at, 1295);
    QCOMPARE(frames.at(11).lit, QList<int>{});
    QVERIFY(frames.at(11).result);
    QCOMPARE(game.effects().last(), winSound);

    game.tap(10);   // the round is over
    QVERIFY(!game.state().selectedCellIndex);
}

void HoneycombGameControllerTest::aWrongAnswerMovesTheLetterCellToTheFirstUsableReserveLetter()
{
    TestGame game(threeLetterRound(HoneycombPlayMode::turns));
    // A copy of the starting board, taken before any swap changes the letters.
    const HoneycombBoardDefinition board = game.state().board;
    QCOMPARE(board.reserveLetters.size(), 1);
    const QString reserved = board.reserveLetters.first();
    QStringList shown{u"ب"_s, u"ت"_s, u"ث"_s};
    shown.removeAll(reserved);
    // The cells that show the two letters still on the board. letterCell returns an optional that
    // this setup always fills.
    const int first = *game.letterCell(shown.at(0));
    const int second = *game.letterCell(shown.at(1));

    game.game().handleLotteryResult(red);
    game.tap(first);
    QCOMPARE(game.state().requiredLetter, shown.at(0));
    // The drawn answer's initial must match the cell's letter on a letter board.
    QVERIFY(HoneycombQuestionTools::meaningfulInitial(game.state().currentQuestion->answer,
                                                      HoneycombBoardType::arabicLetters)
            == shown.at(0));
    // That letter had one question, now used, so the miss swaps the cell to the reserve letter.
    // Both the visible label and the hidden letter change.
    game.wrong();
    // The cell's letter is used up: it takes the reserve letter, and its own goes to the end of the reserve.
    QCOMPARE(game.state().board.cells.at(first).label, reserved);
    QCOMPARE(game.state().board.cells.at(first).hiddenLetter, reserved);
    QCOMPARE(game.state().board.reserveLetters, QStringList{shown.at(0)});
    QCOMPARE(game.state().activeTeam, green);
    QVERIFY(game.messageTexts().isEmpty());

    // Green now plays the swapped cell. The only reserve letter is the one just used up, so the
    // next miss can find no letter to swap in.
    game.tap(first);
    QCOMPARE(game.state().requiredLetter, reserved);
    game.wrong();
    // Nothing usable is left in the reserve: the letter stays, and the teacher is told why.
    QCOMPARE(game.state().board.cells.at(first).label, reserved);
    QCOMPARE(game.messageTexts(), QStringList{noReserveLetter});
    // The miss still passes the turn, from green back to red.
    QCOMPARE(game.state().activeTeam, red);

    // Claiming adds the cell's letter to the end of the reserve, after the letter that is already
    // there.
    game.tap(second);
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners.value(second), red);
    // A claimed letter is free to be swapped in elsewhere, and it is in the reserve once.
    QCOMPARE(game.state().board.reserveLetters, (QStringList{shown.at(0), shown.at(1)}));
}

// ---- fastest

void HoneycombGameControllerTest::theFastestRaceMovesThroughItsStages()
{
    // In the race no team holds the turn until a team buzzes.
    TestGame game(roundOf(HoneycombPlayMode::fastest, numberedQuestions(10)));
    QVERIFY(!game.state().activeTeam);
    game.tap(0);
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForBuzz);
    const QString firstQuestion = currentId(game);

    // Until someone buzzes, neither the clock nor the judging answers.
    QVERIFY(!game.game().judgeEnabled());
    QVERIFY(!game.game().timerControlsEnabled());
    game.game().handleCorrect();
    game.wrong();
    game.game().handleStartTimer();
    QVERIFY(!game.state().timerRunning);
    QVERIFY(game.state().cellOwners.isEmpty());

    // The first buzz hands the question to that team and starts its clock without a teacher
    // command.
    game.game().selectFastestTeam(green);
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::firstAnswer);
    QCOMPARE(game.state().activeTeam, green);
    QCOMPARE(game.state().fastestTeam, green);
    QVERIFY(game.state().timerRunning);
    // A later buzz cannot take the question away from green.
    game.game().selectFastestTeam(red);     // the race is decided
    QCOMPARE(game.state().activeTeam, green);
    game.advance(3s);

    // Green's miss gives red a second chance at the same question, with a full clock that waits
    // for the teacher. fastestTeam still names green.
    game.wrong();
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::secondReady);
    QCOMPARE(game.state().activeTeam, red);
    QCOMPARE(game.state().fastestTeam, green);
    QCOMPARE(game.state().remainingSeconds, answerTime);
    QVERIFY(!game.state().timerRunning);
    QCOMPARE(currentId(game), firstQuestion);
    game.game().handleCorrect();    // red must first get its time
    QVERIFY(game.state().cellOwners.isEmpty());

    // Starting the clock moves the race to the second answer. Thirty seconds then run out as red's
    // miss.
    game.game().handleStartTimer();
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::secondAnswer);
    QVERIFY(game.state().timerRunning);
    game.advance(30s);

    // Both missed: a new question on the same cell, and the race starts again.
    QCOMPARE(game.effects().last(), questionSound);
    QVERIFY(game.effects().contains(timeUpSound));
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForBuzz);
    QCOMPARE(game.state().selectedCellIndex, 0);
    QVERIFY(currentId(game) != firstQuestion);
    QVERIFY(!game.state().activeTeam);
    QVERIFY(!game.state().timerRunning);
    QCOMPARE(game.log.marked.size(), 2);

    // A correct answer after a buzz gives the cell away and returns the race to choosing a cell,
    // with no team active.
    game.game().selectFastestTeam(red);
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{0, red}}));
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForCell);
    QVERIFY(!game.state().activeTeam);
}

void HoneycombGameControllerTest::aCellWhoseLetterRanOutTakesAnotherLetterWhenOneIsLeft()
{
    // The race mode of the three-letter round, where each letter has exactly one question.
    TestGame game(threeLetterRound(HoneycombPlayMode::fastest));
    const QString reserved = game.state().board.reserveLetters.first();
    QStringList shown{u"ب"_s, u"ت"_s, u"ث"_s};
    shown.removeAll(reserved);
    const int cell = *game.letterCell(shown.at(0));
    // Red buzzes and misses, the teacher starts the second team's clock, and that team misses too,
    // so the question is lost by both.
    const auto missTwice = [&] {
        game.game().selectFastestTeam(red);
        game.wrong();
        game.game().handleStartTimer();
        game.wrong();
    };

    // The letter's only question is now used and no other one exists, so the cell is freed. In the
    // race a miss does not re-letter the cell.
    game.tap(cell);
    missTwice();
    // The letter has no other question: the cell is released and keeps its letter; the race never re-letters.
    QCOMPARE(game.messageTexts(), QStringList{noOtherQuestionForCell});
    QVERIFY(!game.state().selectedCellIndex);
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForCell);
    QCOMPARE(game.state().board.cells.at(cell).label, shown.at(0));

    // The next tap swaps the used-up letter for the reserve letter at draw time, and the old
    // letter goes into the reserve.
    game.tap(cell);
    QCOMPARE(game.state().board.cells.at(cell).label, reserved);
    QCOMPARE(game.state().board.cells.at(cell).hiddenLetter, reserved);
    QCOMPARE(game.state().board.reserveLetters, QStringList{shown.at(0)});
    QCOMPARE(game.state().requiredLetter, reserved);
    // Losing the reserve letter's question too leaves only shown.at(1) with an unused question.
    missTwice();

    const HoneycombBoardDefinition before = game.state().board;
    game.tap(cell);
    QCOMPARE(game.messageTexts().last(), noQuestionForCell);
    // With no question for the cell's current letter, nothing on the board changes.
    QCOMPARE(game.state().board, before);
    QVERIFY(!game.state().selectedCellIndex);

    // A number cell whose letter is used up takes the one letter left; the reserve stays as it is.
    const QString left = shown.at(1);
    const auto numberCell = std::find_if(before.cells.cbegin(), before.cells.cend(), [&](const HoneycombBoardCell &c) {
        return c.isNumberCell && c.hiddenLetter != left;
    });
    QVERIFY(numberCell != before.cells.cend());
    // The number cell is given left as its hidden letter but keeps its number label. It is marked
    // revealed, and the reserve is not touched.
    game.tap(numberCell->index);
    QCOMPARE(game.state().board.cells.at(numberCell->index).hiddenLetter, left);
    QCOMPARE(game.state().board.cells.at(numberCell->index).label, numberCell->label);
    QCOMPARE(game.state().board.reserveLetters, before.reserveLetters);
    QVERIFY(game.state().revealedNumberCellIndexes.contains(numberCell->index));
    QCOMPARE(game.state().requiredLetter, left);
}

// ---- individual

void HoneycombGameControllerTest::theRoundClockStartsWithTheFirstCellAndWrongCellsCloseInBlack()
{
    // Three golden cells are requested, yet individual mode places none. It also has no timer
    // controls and shows a skip button.
    TestGame game(roundOf(HoneycombPlayMode::individual, numberedQuestions(10), HoneycombBoardType::numbers, 3));
    QVERIFY(game.goldenCells().isEmpty());
    QCOMPARE(game.state().activeTeam, HoneycombCellOwner::individual);
    QVERIFY(!game.game().showTimerControls());
    QVERIFY(game.game().showSkipButton());

    // The first tap starts a single round clock that runs across all cells.
    game.tap(0);
    QVERIFY(game.state().roundClockStarted);
    QVERIFY(game.state().timerRunning);
    game.advance(5s);
    // A miss closes the cell in black, meaning disabled, and the round clock keeps running.
    game.wrong();
    QCOMPARE(game.state().disabledCellIndexes, cellsOf({0}));
    QCOMPARE(game.effects().last(), wrongSound);
    QVERIFY(game.state().timerRunning);

    game.tap(0);    // closed
    QVERIFY(!game.state().selectedCellIndex);
    game.tap(1);    // does not restart the round clock
    // Opening another cell does not reset the clock: 30 − 5 = 25 seconds remain.
    QCOMPARE(game.state().remainingSeconds, answerTime - 5);
    // pauseTimer() does not stop the round clock in this mode.
    game.game().pauseTimer();   // the round clock is not the teacher's to stop
    QVERIFY(game.state().timerRunning);
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{1, HoneycombCellOwner::individual}}));
    game.tap(1);    // owned
    QVERIFY(!game.state().selectedCellIndex);

    const qsizetype soundsBefore = game.effects().size();
    // A skip closes the cell as a miss does, but adds only the click and question sounds, with no
    // wrong sound.
    game.tap(2);
    game.game().handleIndividualSkip();
    QCOMPARE(game.state().disabledCellIndexes, cellsOf({0, 2}));
    QCOMPARE(game.effects().size(), soundsBefore + 2);  // the tap and the question, no wrong for a skip
}

void HoneycombGameControllerTest::theRoundEndsWhenTheRoundClockRunsOut()
{
    TestGame game(roundOf(HoneycombPlayMode::individual, numberedQuestions(10)));
    game.tap(0);
    game.game().handleCorrect();
    game.tap(1);
    // The round clock started at the first tap, so 30 seconds after it the round ends while cell 1
    // is open.
    game.advance(30s);

    QVERIFY(game.state().roundTimedOut);
    QCOMPARE(game.state().remainingSeconds, 0);
    QVERIFY(!game.state().timerRunning);
    QVERIFY(!game.state().currentQuestion);
    QVERIFY(!game.ticking());
    QCOMPARE(game.effects().last(), timeUpSound);

    // After the time-out, taps, judging and skips must leave the whole state equal to this
    // snapshot.
    const HoneycombGameState ended = game.state();
    game.tap(2);
    game.game().handleCorrect();
    game.wrong();
    game.game().handleIndividualSkip();
    QCOMPARE(game.state(), ended);
}

void HoneycombGameControllerTest::aCompletedPathStopsTheRoundClock()
{
    // Three rounds are set so that continuing opens a round 2.
    TestGame game(roundOf(HoneycombPlayMode::individual, numberedQuestions(10), HoneycombBoardType::numbers, 0, 3));
    // Cells 0, 5, 10, 15 and 20 form column 0 from the top row to the bottom.
    for (int row = 0; row < 5; ++row) {
        game.tap(row * 5);
        game.game().handleCorrect();
    }
    // Column 0 from the top row to the bottom one: a vertical chain.
    QCOMPARE(game.state().winner, HoneycombCellOwner::individual);
    QCOMPARE(game.state().winningPath->axis, HoneycombConnectionAxis::vertical);
    QVERIFY(!game.state().timerRunning);
    QVERIFY(!game.ticking());
    // An individual win counts for neither team.
    QCOMPARE(game.state().teamOneRoundWins, 0);
    QCOMPARE(game.state().teamTwoRoundWins, 0);
    const int left = game.state().remainingSeconds;
    // The stopped clock cannot later run out and turn the win into a time-out.
    game.advance(30s);
    QCOMPARE(game.state().remainingSeconds, left);
    QVERIFY(!game.state().roundTimedOut);
    QVERIFY(game.state().showRoundResult);

    // Continuing after an individual win requests round 2.
    game.game().continueAfterVictory();
    QCOMPARE(game.nextRounds.size(), 1);
    QCOMPARE(game.nextRounds.first().roundNumber, 2);
}

void HoneycombGameControllerTest::inIndividualModeOnlyTheDrawChangesTheReserve()
{
    TestGame game(threeLetterRound(HoneycombPlayMode::individual));
    const QString reserved = game.state().board.reserveLetters.first();
    QStringList shown{u"ب"_s, u"ت"_s, u"ث"_s};
    shown.removeAll(reserved);
    const QString letter = shown.at(0);
    const int cell = *game.letterCell(letter);
    // Finds a number cell that hides the same letter as the letter cell, so that both compete for
    // the letter's only question.
    const auto hiding = std::find_if(game.state().board.cells.cbegin(), game.state().board.cells.cend(),
                                     [&](const HoneycombBoardCell &c) { return c.isNumberCell && c.hiddenLetter == letter; });
    QVERIFY(hiding != game.state().board.cells.cend());

    // The letter's only question goes to a number cell, and claiming it leaves the reserve alone.
    game.tap(hiding->index);
    QCOMPARE(game.state().requiredLetter, letter);
    game.game().handleCorrect();
    QCOMPARE(game.state().board.reserveLetters, QStringList{reserved});

    // The letter cell now has nothing left: the draw swaps it to the reserve letter, in this mode too.
    game.tap(cell);
    QCOMPARE(game.state().board.cells.at(cell).label, reserved);
    QCOMPARE(game.state().board.reserveLetters, QStringList{letter});
    // Unlike turns mode, claiming here does not return the letter to the reserve.
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners.value(cell), HoneycombCellOwner::individual);
    QCOMPARE(game.state().board.reserveLetters, QStringList{letter});
}

// ---- drawing

void HoneycombGameControllerTest::everyDrawnQuestionIsRecordedBeforeItShowsAndNeverRepeats()
{
    HoneycombRoundInputs inputs = roundOf(HoneycombPlayMode::fastest, numberedQuestions(6));
    // q2 starts used, and the extra source id keeps the cycle open, so q2 can never be drawn.
    inputs.usedQuestionIds = {u"q2"_s};
    inputs.sourceQuestionIds.insert(u"elsewhere"_s);
    TestGame game(std::move(inputs));

    QStringList shown;
    bool recordedBeforeShown = true;
    // On the first change that shows each new id, checks that the log and the state already list
    // it as used.
    QObject::connect(game.controller.get(), &HoneycombGameController::changed, game.controller.get(), [&] {
        const QString id = currentId(game);
        if (id.isEmpty() || shown.contains(id))
            return;
        shown.append(id);
        recordedBeforeShown = recordedBeforeShown && game.log.marked.contains(id)
            && game.state().usedQuestionIds.contains(id);
    });
    // Cells apart from one another, so no path ends the round.
    for (const int cell : {0, 2, 4, 20, 22})
        game.claimInRace(cell, red);

    QVERIFY(recordedBeforeShown);
    // Five distinct ids, logged in the order they were shown and each marked under the source
    // "bank".
    QCOMPARE(shown.size(), 5);
    QCOMPARE(game.log.marked, shown);
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), 5);
    QVERIFY(!shown.contains(u"q2"_s));
    QCOMPARE(game.log.markedSources, QStringList(5, u"bank"_s));

    // Six questions minus q2 minus the five drawn leaves none, so the next tap shows the
    // numbers-board message.
    game.tap(5);    // the one question left is used as well now
    QCOMPARE(game.messageTexts(), QStringList{noQuestionOnNumbersBoard});
}

void HoneycombGameControllerTest::theCycleRestartsOnlyWhenTheWholeSourceIsUsed_data()
{
    QTest::addColumn<QStringList>("sourceExtra");
    QTest::addColumn<bool>("restarts");

    // Either every source id is in the round's used set, or one id outside the round stays unused.
    QTest::newRow("every source question used") << QStringList{} << true;
    QTest::newRow("a source question of another unit unused") << QStringList{u"other-unit"_s} << false;
}

void HoneycombGameControllerTest::theCycleRestartsOnlyWhenTheWholeSourceIsUsed()
{
    QFETCH(QStringList, sourceExtra);
    QFETCH(bool, restarts);

    HoneycombRoundInputs inputs = roundOf(HoneycombPlayMode::turns, numberedQuestions(3));
    // All three round questions are already used before the first draw.
    inputs.usedQuestionIds = {u"q1"_s, u"q2"_s, u"q3"_s};
    for (const QString &id : sourceExtra)
        inputs.sourceQuestionIds.insert(id);
    TestGame game(std::move(inputs));
    game.game().handleLotteryResult(red);
    // The tap draws, which either restarts the cycle or reports that nothing is left.
    game.tap(7);

    if (restarts) {
        // A restart resets the log once for "bank" and leaves only the newly drawn id in the used
        // set.
        QCOMPARE(game.log.resets, QStringList{u"bank"_s});
        QVERIFY(game.state().currentQuestion);
        QCOMPARE(game.state().usedQuestionIds, QSet<QString>{currentId(game)});
        QVERIFY(game.messageTexts().isEmpty());
    } else {
        QVERIFY(game.log.resets.isEmpty());
        QVERIFY(!game.state().currentQuestion);
        QCOMPARE(game.messageTexts(), QStringList{noQuestionOnNumbersBoard});
    }
}

void HoneycombGameControllerTest::aReplacementIsNeitherTheOpenQuestionNorAUsedOne()
{
    HoneycombRoundInputs inputs = roundOf(HoneycombPlayMode::fastest, numberedQuestions(3));
    // q3 starts used and the cycle cannot restart, so only q1 and q2 can ever be drawn.
    inputs.usedQuestionIds = {u"q3"_s};
    inputs.sourceQuestionIds.insert(u"elsewhere"_s);
    TestGame game(std::move(inputs));
    game.tap(0);
    game.game().selectFastestTeam(red);
    game.advance(4s);
    const QString first = currentId(game);

    // The replacement must differ from the open question and from q3. The clock is reset and
    // stopped and the race starts again.
    game.game().handleReplaceQuestion();
    const QString second = currentId(game);
    QVERIFY(second != first && second != u"q3"_s);
    QCOMPARE(game.state().remainingSeconds, answerTime);
    QVERIFY(!game.state().timerRunning);
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForBuzz);    // the race starts again
    QVERIFY(!game.state().activeTeam);
    QCOMPARE(game.effects().last(), questionSound);

    game.game().selectFastestTeam(green);
    game.advance(4s);
    // Both q1 and q2 are now used, so no replacement exists. The open question stays, with the
    // clock stopped at 30 − 4 = 26.
    game.game().handleReplaceQuestion();
    // Nothing left: the question stays, its clock stopped where it was.
    QCOMPARE(game.messageTexts(), QStringList{noReplacement});
    QCOMPARE(currentId(game), second);
    QVERIFY(!game.state().timerRunning);
    QCOMPARE(game.state().remainingSeconds, answerTime - 4);
    QCOMPARE(game.log.marked.size(), 2);
}

void HoneycombGameControllerTest::aFailingUsageLogLeavesTheGameGoing()
{
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(5)));
    // Every log write now fails.
    game.log.failing = true;
    game.game().handleLotteryResult(red);
    game.tap(2);

    // The question still opens and is marked used in the state, and the failure is shown as a
    // message.
    QVERIFY(game.state().currentQuestion);
    QVERIFY(game.state().usedQuestionIds.contains(currentId(game)));
    QCOMPARE(game.messageTexts(), QStringList{u"تعذر تحديث سجل الأسئلة المستخدمة: القرص ممتلئ"_s});
    // A correct answer still gives the cell to red, so the game goes on despite the log.
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners.value(2), red);
}

void HoneycombGameControllerTest::aStepThatStartsANewCycleWritesBothBeforeTheScreenCanGo()
{
    // The log belongs to the game screen: a write that waits on the reset before it asks for the use would reach a
    // log that the screen took with it.
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(5)));
    // A log and runner separate from the game's, so that the test alone decides when both are
    // destroyed. Each write waits 500 ms.
    auto log = std::make_unique<FakeUsageLog>(game.clock);
    log->latency = 500ms;
    auto runner = std::make_unique<HoneycombRoundRunner>(game.clock, *log, u"bank"_s, game.soundSettings,
                                                         game.audio.factory(), HoneycombRoundNavigation{}, [] {});
    HoneycombRoundEffects effects;
    // One step that both restarts the cycle and marks q1.
    effects.resetCycle = true;
    effects.markUsed = u"q1"_s;

    // Both requests reach the log before the task is first awaited, which is what lets the writes
    // survive the runner's destruction.
    QCoro::Task<QString> writing = runner->writeLog(effects);
    QCOMPARE(log->resets, QStringList{u"bank"_s});
    QCOMPARE(log->marked, QStringList{u"q1"_s});

    std::optional<QString> failure;
    // A coroutine that awaits the task and stores its result in a variable that outlives it.
    const auto collect = [](QCoro::Task<QString> task, std::optional<QString> &into) -> QCoro::Task<> {
        into = co_await std::move(task);
    };
    collect(std::move(writing), failure);
    // The runner and the log are destroyed while both writes are still waiting on the clock.
    runner.reset(); // the screen closes, and its log with it, while both writes wait
    log.reset();
    // Advancing past the latency resumes the writes. The test expects a null QString as the task's
    // result.
    game.advance(500ms);
    QCOMPARE(failure, std::optional<QString>(QString()));
}

// ---- golden cells

void HoneycombGameControllerTest::aGoldenCellIsRevealedAndItsRewardGoesToTheTeamHoldingTheTurn()
{
    // One golden cell. other is any cell that is not golden.
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(10), HoneycombBoardType::numbers, 1));
    QCOMPARE(game.goldenCells().size(), 1);
    const int golden = game.goldenCells().first();
    const int other = golden == 0 ? 1 : 0;
    game.game().handleLotteryResult(red);

    // The golden sound is the only effect, with no click, and no question is drawn.
    game.tap(golden);
    QCOMPARE(game.state().selectedCellIndex, golden);
    QCOMPARE(game.state().revealedGoldenCellIndexes, cellsOf({golden}));
    QCOMPARE(game.effects(), QStringList{goldenSound});
    QVERIFY(game.log.marked.isEmpty());     // a golden cell asks no question
    // Taps are ignored while the golden cell is selected.
    game.tap(other);
    QCOMPARE(game.state().selectedCellIndex, golden);

    // The reveal lasts 4125 ms: the cell is still selected at 4124 ms and the flight begins at
    // 4125 ms.
    game.advance(4124ms);
    QCOMPARE(game.state().selectedCellIndex, golden);
    game.advance(1ms);
    QVERIFY(!game.state().selectedCellIndex);
    QCOMPARE(game.state().goldenTransitCellIndex, golden);
    // A tap during the 850 ms flight is ignored too. The reward overlay appears once the flight
    // ends.
    game.tap(other);
    QVERIFY(!game.state().selectedCellIndex);
    game.advance(850ms);
    QVERIFY(!game.state().goldenTransitCellIndex);
    QVERIFY(game.state().revealedGoldenCellIndexes.isEmpty());
    QCOMPARE(game.state().pendingGoldenCellIndex, golden);
    QVERIFY(game.state().showGoldenRewardOverlay);
    QCOMPARE(game.game().pendingGoldenCell()->index, golden);

    // Nobody owns a cell yet: only colouring has an effect.
    QVERIFY(!game.game().canRemoveOpponent());
    QVERIFY(!game.game().canShieldOwnCell());
    const HoneycombGameState offered = game.state();
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::removeOpponent);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::shieldOwnCell);
    QCOMPARE(game.state(), offered);

    // Colouring gives the cell to red, clears its golden flag and closes the overlay.
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::colorCell);
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{golden, red}}));
    QVERIFY(!game.state().board.cells.at(golden).isGolden);
    QVERIFY(!game.state().pendingGoldenCellIndex);
    QVERIFY(!game.state().showGoldenRewardOverlay);
    QCOMPARE(game.state().activeTeam, red);     // a reward keeps the turn
}

void HoneycombGameControllerTest::inTheRaceTheTeacherNamesWhoGetsTheGoldenCell()
{
    TestGame game(roundOf(HoneycombPlayMode::fastest, numberedQuestions(10), HoneycombBoardType::numbers, 1));
    const int golden = game.goldenCells().first();
    const int own = golden == 0 ? 1 : 0;
    // Green owns a cell first, so a shield has a target.
    game.claimInRace(own, green);
    game.tap(golden);
    // 4975 ms = 4125 ms of reveal + 850 ms of flight, after which the race waits for the teacher
    // to name a team and shows no overlay yet.
    game.advance(4975ms);
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::goldenTeam);
    QVERIFY(!game.state().showGoldenRewardOverlay);
    game.tap(own == 0 ? 2 : 3);     // no question while the golden cell waits for its team
    QVERIFY(!game.state().selectedCellIndex);

    // Naming green makes it the active team and opens the reward overlay.
    game.game().selectFastestGoldenTeam(green);
    QCOMPARE(game.state().activeTeam, green);
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForCell);
    QVERIFY(game.state().showGoldenRewardOverlay);
    QVERIFY(game.game().canShieldOwnCell());

    // The shield targets are exactly green's own cells. Tapping one shields it and returns the
    // race to choosing a cell.
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::shieldOwnCell);
    QCOMPARE(game.game().goldenTargetCellIndexes(), cellsOf({own}));
    game.tap(own);
    QCOMPARE(game.state().shieldedCellIndexes, cellsOf({own}));
    QCOMPARE(game.state().fastestStage, HoneycombFastestStage::waitingForCell);
    QVERIFY(!game.state().activeTeam);
}

void HoneycombGameControllerTest::aShieldTakesOneRemovalAndBreaksAndTargetsCannotBeCancelled()
{
    TestGame game(roundOf(HoneycombPlayMode::fastest, numberedQuestions(20), HoneycombBoardType::numbers, 2));
    const QList<int> golden = game.goldenCells();
    QList<int> free;
    // The first three cells that are not golden, in index order.
    for (int cell = 0; cell < 25 && free.size() < 3; ++cell) {
        if (!golden.contains(cell))
            free.append(cell);
    }
    const int greenCell = free.at(0);
    const int elsewhere = free.at(1);
    // Green owns a cell and then shields it with the first golden cell.
    game.claimInRace(greenCell, green);

    game.tap(golden.at(0));
    game.advance(5s);
    game.game().selectFastestGoldenTeam(green);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::shieldOwnCell);
    game.tap(greenCell);
    QCOMPARE(game.state().shieldedCellIndexes, cellsOf({greenCell}));
    // The shield pulse lasts 1150 ms: the index is still set at 1149 ms and cleared at 1150 ms.
    QCOMPARE(game.state().shieldPulseCellIndex, greenCell);
    game.advance(1149ms);
    QCOMPARE(game.state().shieldPulseCellIndex, greenCell);
    game.advance(1ms);
    QVERIFY(!game.state().shieldPulseCellIndex);

    game.tap(golden.at(1));
    game.advance(5s);
    game.game().selectFastestGoldenTeam(red);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::removeOpponent);
    // Red's removal can only target green's one cell.
    QCOMPARE(game.game().goldenTargetCellIndexes(), cellsOf({greenCell}));
    // Taps elsewhere, including on the golden cell already used, neither cancel the target mode
    // nor open a question.
    game.tap(elsewhere);    // no cancel: only the target moves the game on
    game.tap(golden.at(0));
    QVERIFY(!game.state().selectedCellIndex);
    QVERIFY(game.state().goldenTargetMode);

    // The shield absorbs the removal and breaks, so green keeps the cell. The break index lasts
    // 1600 ms.
    game.tap(greenCell);
    QVERIFY(game.state().shieldedCellIndexes.isEmpty());
    QCOMPARE(game.state().cellOwners.value(greenCell), green);
    QCOMPARE(game.state().shieldBreakCellIndex, greenCell);
    QCOMPARE(game.effects().last(), shieldBreakSound);
    QVERIFY(!game.state().goldenTargetMode);
    game.advance(1600ms);
    QVERIFY(!game.state().shieldBreakCellIndex);

    // Both golden cells are ordinary now, free for a question.
    QVERIFY(game.goldenCells().isEmpty());
    // The used golden cell is ordinary now, so a tap draws a question and logs one more use.
    const qsizetype drawn = game.log.marked.size();
    game.tap(golden.at(0));
    QCOMPARE(game.state().selectedCellIndex, golden.at(0));
    QCOMPARE(game.log.marked.size(), drawn + 1);
}

void HoneycombGameControllerTest::removingAnOpponentLetterCellTakesItsLetterOutOfTheReserve()
{
    // Two questions per letter, so the letter still has an unused question after the first claim.
    HoneycombRoundInputs inputs = roundOf(HoneycombPlayMode::fastest,
                                          {fillBlank(u"ba1"_s, u"باب"_s), fillBlank(u"ba2"_s, u"بحر"_s),
                                           fillBlank(u"ta1"_s, u"تمر"_s), fillBlank(u"ta2"_s, u"تين"_s),
                                           fillBlank(u"tha1"_s, u"ثوب"_s), fillBlank(u"tha2"_s, u"ثلج"_s)},
                                          HoneycombBoardType::arabicLetters, 1);
    TestGame game(std::move(inputs));
    const int golden = game.goldenCells().first();
    int letterCell = -1;
    // The first letter cell that is not golden.
    for (const HoneycombBoardCell &cell : game.state().board.cells) {
        if (!cell.isNumberCell && !cell.isGolden) {
            letterCell = cell.index;
            break;
        }
    }
    const QString letter = game.state().board.cells.at(letterCell).label;
    game.claimInRace(letterCell, green);
    // Green's claim puts its letter into the reserve.
    QVERIFY(game.state().board.reserveLetters.contains(letter));

    game.tap(golden);
    game.advance(5s);
    game.game().selectFastestGoldenTeam(red);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::removeOpponent);
    // The removal frees the cell and takes its letter back out of the reserve. The cell was not
    // shielded, so no break plays.
    game.tap(letterCell);
    QVERIFY(!game.state().cellOwners.contains(letterCell));
    QVERIFY(!game.state().board.reserveLetters.contains(letter));
    QVERIFY(!game.state().shieldBreakCellIndex);

    // The freed cell draws the letter's second question.
    game.tap(letterCell);   // playable again, with its letter
    QCOMPARE(game.state().requiredLetter, letter);
}

void HoneycombGameControllerTest::colouringTheGoldenCellCanCompleteThePath()
{
    TestGame game(roundOf(HoneycombPlayMode::fastest, numberedQuestions(10), HoneycombBoardType::numbers, 1, 3));
    const int golden = game.goldenCells().first();
    // Red claims the four other cells of the golden cell's row, so that only the golden cell is
    // missing from a complete row.
    const int row = golden / 5;
    for (int cell = row * 5; cell < row * 5 + 5; ++cell) {
        if (cell != golden)
            game.claimInRace(cell, red);
    }
    QVERIFY(!game.state().winner);
    game.tap(golden);
    game.advance(5s);
    game.game().selectFastestGoldenTeam(red);
    // Colouring fills the gap, and the win follows as it would from a correct answer.
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::colorCell);

    QCOMPARE(game.state().winner, red);
    QCOMPARE(game.state().teamOneRoundWins, 1);
    QVERIFY(game.state().winningPath->cellIndexes.contains(golden));
    game.advance(2s);
    QVERIFY(game.state().showRoundResult);
}

// ---- rounds

void HoneycombGameControllerTest::continuingAfterAWinFollowsTheMatchScore_data()
{
    // Each row sets the match length, the round being played, the wins before it and who wins it.
    // In every row the match ends once the winner holds more than half the rounds: 2 of 3, 3 of 5,
    // 1 of 1.
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("roundNumber");
    QTest::addColumn<int>("redBefore");
    QTest::addColumn<int>("greenBefore");
    QTest::addColumn<HoneycombCellOwner>("winner");
    QTest::addColumn<bool>("nextRound");

    QTest::newRow("1 round/the first path ends the match") << 1 << 1 << 0 << 0 << red << false;
    QTest::newRow("3 rounds/1-0 opens round 2") << 3 << 1 << 0 << 0 << red << true;
    QTest::newRow("3 rounds/2-0 ends the match") << 3 << 2 << 1 << 0 << red << false;
    QTest::newRow("3 rounds/1-1 opens round 3") << 3 << 2 << 1 << 0 << green << true;
    QTest::newRow("5 rounds/3-0 ends before round 5") << 5 << 3 << 2 << 0 << red << false;
    QTest::newRow("5 rounds/2-2 opens round 5") << 5 << 4 << 2 << 1 << green << true;
}

void HoneycombGameControllerTest::continuingAfterAWinFollowsTheMatchScore()
{
    QFETCH(int, rounds);
    QFETCH(int, roundNumber);
    QFETCH(int, redBefore);
    QFETCH(int, greenBefore);
    QFETCH(HoneycombCellOwner, winner);
    QFETCH(bool, nextRound);

    HoneycombRoundInputs inputs =
        roundOf(HoneycombPlayMode::fastest, numberedQuestions(10), HoneycombBoardType::numbers, 0, rounds);
    inputs.roundNumber = roundNumber;
    inputs.teamOneRoundWins = redBefore;
    inputs.teamTwoRoundWins = greenBefore;
    TestGame game(std::move(inputs));

    // With no winner yet, continuing requests nothing.
    game.game().continueAfterVictory();     // no winner yet
    QVERIFY(game.nextRounds.isEmpty());
    QCOMPARE(game.closed, 0);

    // Row 0 goes to the winner; two seconds then finish the win animation.
    for (int cell = 0; cell < 5; ++cell)
        game.claimInRace(cell, winner);
    game.advance(2s);
    game.game().continueAfterVictory();

    QCOMPARE(game.nextRounds.size(), nextRound ? 1 : 0);
    QCOMPARE(game.closed, nextRound ? 0 : 1);
    // The harness clears the controller both when a next round is requested and when the match
    // closes.
    QVERIFY(!game.controller);
    if (nextRound) {
        const HoneycombRoundInputs &next = game.nextRounds.first();
        QCOMPARE(next.roundNumber, roundNumber + 1);
        QCOMPARE(next.teamOneRoundWins, redBefore + (winner == red ? 1 : 0));
        QCOMPARE(next.teamTwoRoundWins, greenBefore + (winner == green ? 1 : 0));
        // No projector hand-over was installed, so the next round does not reattach one.
        QVERIFY(!next.reattachProjector);   // no projector window was open
    }
}

void HoneycombGameControllerTest::continuingAfterAnIndividualTimeOutPlaysEveryRound_data()
{
    QTest::addColumn<int>("roundNumber");
    QTest::addColumn<bool>("nextRound");

    // In individual mode every round is played, so round 1 of 3 continues and round 3 closes.
    QTest::newRow("round 1 of 3") << 1 << true;
    QTest::newRow("round 3 of 3") << 3 << false;
}

void HoneycombGameControllerTest::continuingAfterAnIndividualTimeOutPlaysEveryRound()
{
    QFETCH(int, roundNumber);
    QFETCH(bool, nextRound);

    HoneycombRoundInputs inputs =
        roundOf(HoneycombPlayMode::individual, numberedQuestions(10), HoneycombBoardType::numbers, 0, 3);
    inputs.roundNumber = roundNumber;
    TestGame game(std::move(inputs));
    game.tap(0);
    game.game().handleCorrect();
    game.tap(1);
    game.wrong();
    // The round clock is still running, so continuing is ignored.
    game.game().continueAfterIndividualTimeout();   // the clock still runs
    QVERIFY(game.nextRounds.isEmpty());
    game.advance(30s);
    // What the result shows: one owned and one closed cell.
    QCOMPARE(game.state().cellOwners.size(), 1);
    QCOMPARE(game.state().disabledCellIndexes.size(), 1);

    game.game().continueAfterIndividualTimeout();
    QCOMPARE(game.nextRounds.size(), nextRound ? 1 : 0);
    QCOMPARE(game.closed, nextRound ? 0 : 1);
    if (nextRound) {
        QCOMPARE(game.nextRounds.first().roundNumber, roundNumber + 1);
        // Individual rounds never add to either team's wins.
        QCOMPARE(game.nextRounds.first().teamOneRoundWins, 0);
        QCOMPARE(game.nextRounds.first().teamTwoRoundWins, 0);
    }
}

void HoneycombGameControllerTest::theNextRoundReceivesTheMatchSoFar()
{
    HoneycombRoundInputs inputs =
        roundOf(HoneycombPlayMode::fastest, numberedQuestions(12), HoneycombBoardType::numbers, 0, 5);
    // Round 2 of 5 with red one win up, q12 already used and the cycle held open.
    inputs.roundNumber = 2;
    inputs.teamOneRoundWins = 1;
    inputs.usedQuestionIds = {u"q12"_s};
    inputs.sourceQuestionIds.insert(u"elsewhere"_s);
    // A copy taken before the move, used as the template for the expected next round.
    const HoneycombRoundInputs given = inputs;
    TestGame game(std::move(inputs));
    int handOvers = 0;
    // The hand-over resolves after a 0 ms wait on the test clock.
    game.game().setProjectorHandOver([&] { return acceptAfter(game.clock, 0ms, &handOvers); });
    game.game().setShowQuestionOnProjector(true);

    for (int cell = 5; cell < 10; ++cell)
        game.claimInRace(cell, green);
    game.advance(2s);
    const QSet<QString> used = game.state().usedQuestionIds;
    game.game().continueAfterVictory();
    // One millisecond lets the 0 ms wait resume and the next round be requested.
    game.advance(1ms);

    QCOMPARE(handOvers, 1);
    QCOMPARE(game.nextRounds.size(), 1);
    // Every other input is carried over unchanged. Only these four kinds of field differ.
    HoneycombRoundInputs expected = given;
    expected.roundNumber = 3;
    expected.teamTwoRoundWins = 1;
    expected.usedQuestionIds = used;
    expected.reattachProjector = true;
    expected.showQuestionOnProjector = true;
    // Six used ids: q12 plus the five drawn for the row.
    QCOMPARE(used.size(), 6);
    QVERIFY(game.nextRounds.first() == expected);
}

void HoneycombGameControllerTest::theNextRoundStartsANewCycleWhenTheSourceIsUsedUp()
{
    HoneycombRoundInputs inputs =
        roundOf(HoneycombPlayMode::fastest, numberedQuestions(5), HoneycombBoardType::numbers, 0, 3);
    TestGame game(std::move(inputs));
    for (int cell = 0; cell < 5; ++cell)
        game.claimInRace(cell, red);
    game.advance(2s);
    QCOMPARE(game.state().usedQuestionIds.size(), 5);
    // The cycle restarts on continuing, not at the moment the last question is used.
    QVERIFY(game.log.resets.isEmpty());

    game.game().continueAfterVictory();
    QCOMPARE(game.log.resets, QStringList{u"bank"_s});
    QCOMPARE(game.nextRounds.size(), 1);
    // The next round starts with an empty used set after the reset.
    QVERIFY(game.nextRounds.first().usedQuestionIds.isEmpty());
}

void HoneycombGameControllerTest::theRoundLabelNamesTheRoundOfTheMatch_data()
{
    QTest::addColumn<int>("roundNumber");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QString>("label");

    // A one-round match shows only the round number; a longer match also shows the total.
    QTest::newRow("one round") << 1 << 1 << u"الجولة 1"_s;
    QTest::newRow("third of five") << 3 << 5 << u"الجولة 3 من 5"_s;
}

void HoneycombGameControllerTest::theRoundLabelNamesTheRoundOfTheMatch()
{
    QFETCH(int, roundNumber);
    QFETCH(int, rounds);
    QFETCH(QString, label);

    HoneycombRoundInputs inputs = roundOf(HoneycombPlayMode::turns, numberedQuestions(3), HoneycombBoardType::numbers, 0,
                                          rounds);
    inputs.roundNumber = roundNumber;
    TestGame game(std::move(inputs));
    QCOMPARE(game.game().roundLabel(), label);
}

// ---- presses that overlap, and leaving

void HoneycombGameControllerTest::pressesWhileAQuestionIsBeingDrawnAreIgnored()
{
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(10)));
    game.game().handleLotteryResult(red);
    // Each log write now takes 300 ms, so the draw waits.
    game.log.latency = 300ms;

    game.tap(0);
    // The question shows only after its use is recorded.
    QVERIFY(!game.state().currentQuestion);     // still recording its use
    // Taps during the wait draw nothing more.
    game.tap(0);
    game.tap(1);
    game.advance(300ms);

    QCOMPARE(game.state().selectedCellIndex, 0);
    QCOMPARE(game.log.marked.size(), 1);
    QCOMPARE(game.state().usedQuestionIds.size(), 1);

    // A second correct answer finds nothing open, so the turn passes only once.
    game.game().handleCorrect();
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{0, red}}));
    QCOMPARE(game.state().activeTeam, green);   // passed once
}

void HoneycombGameControllerTest::pressesWhileAReplacementIsRecordedAreIgnored()
{
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(10)));
    game.game().handleLotteryResult(red);
    game.tap(4);
    // The clock is running before the slow replacement begins.
    game.game().handleStartTimer();
    game.log.latency = 300ms;

    game.game().handleReplaceQuestion();
    QVERIFY(!game.state().timerRunning);    // the clock stops at once
    // While the replacement is being recorded, judging, another replacement and a clock start are
    // all ignored.
    game.game().handleCorrect();
    game.wrong();
    game.game().handleReplaceQuestion();
    game.game().handleStartTimer();
    QVERIFY(game.state().cellOwners.isEmpty());
    QCOMPARE(game.state().activeTeam, red);
    QVERIFY(!game.state().timerRunning);
    game.advance(300ms);

    // Two uses in total: the first question and its single replacement. The clock stays stopped.
    QCOMPARE(game.log.marked.size(), 2);
    QCOMPARE(game.state().selectedCellIndex, 4);
    QVERIFY(!game.state().timerRunning);
    game.game().handleCorrect();
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{4, red}}));
}

void HoneycombGameControllerTest::aSecondRewardOrTargetPressChangesNothing()
{
    TestGame game(roundOf(HoneycombPlayMode::turns, numberedQuestions(10), HoneycombBoardType::numbers, 2));
    const QList<int> golden = game.goldenCells();
    QList<int> free;
    // The first two cells that are not golden.
    for (int cell = 0; cell < 25 && free.size() < 2; ++cell) {
        if (!golden.contains(cell))
            free.append(cell);
    }
    const int redCell = free.at(0);
    const int greenCell = free.at(1);
    game.game().handleLotteryResult(red);
    // Red and green each claim one cell, so both removal and shield have targets and red holds the
    // turn again.
    game.tap(redCell);
    game.game().handleCorrect();
    game.tap(greenCell);
    game.game().handleCorrect();
    QCOMPARE(game.state().activeTeam, red);

    // Red chooses removal; a second tile press must not colour the golden cell as well.
    game.tap(golden.at(0));
    // Five seconds cover the 4125 ms reveal and the 850 ms flight.
    game.advance(5s);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::removeOpponent);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::colorCell);
    // The first choice, removal, stands, and the golden cell is not coloured.
    QCOMPARE(game.state().goldenTargetMode, HoneycombGoldenTargetMode::removeOpponent);
    QCOMPARE(game.state().pendingGoldenCellIndex, golden.at(0));
    QVERIFY(!game.state().cellOwners.contains(golden.at(0)));
    game.tap(greenCell);
    QCOMPARE(game.state().cellOwners, (HoneycombOwnerMap{{redCell, red}}));
    // The removal frees green's cell and uses up the golden cell, which stays unowned.
    QVERIFY(game.state().board.cells.at(golden.at(0)).isGolden == false);

    // Red keeps the turn, finds the second golden cell and shields its own cell with a double tap.
    QCOMPARE(game.state().activeTeam, red);
    game.tap(golden.at(1));
    game.advance(5s);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::shieldOwnCell);
    game.game().handleGoldenRewardSelected(HoneycombGoldenReward::shieldOwnCell);
    const qsizetype drawn = game.log.marked.size();
    game.tap(redCell);
    // The second tap on the newly shielded cell neither selects it nor draws a question.
    game.tap(redCell);
    QCOMPARE(game.state().shieldedCellIndexes, cellsOf({redCell}));
    QVERIFY(!game.state().selectedCellIndex);
    QCOMPARE(game.log.marked.size(), drawn);
    QVERIFY(game.goldenCells().isEmpty());
    // A shielded cell is no target for another shield.
    QVERIFY(game.game().goldenTargetCellIndexesFor(HoneycombGoldenTargetMode::shieldOwnCell).isEmpty());
}

void HoneycombGameControllerTest::aDoubleContinueOpensOneNextRound()
{
    TestGame game(roundOf(HoneycombPlayMode::fastest, numberedQuestions(10), HoneycombBoardType::numbers, 0, 3));
    int handOvers = 0;
    // Each hand-over waits 160 ms, and the repeated presses arrive during that wait.
    game.game().setProjectorHandOver([&] { return acceptAfter(game.clock, 160ms, &handOvers); });
    for (int cell = 0; cell < 5; ++cell)
        game.claimInRace(cell, red);
    game.advance(2s);

    game.game().continueAfterVictory();
    game.game().continueAfterVictory();
    // The individual time-out path adds nothing either.
    game.game().continueAfterIndividualTimeout();
    game.advance(1s);
    // One hand-over, one next round, and no close.
    QCOMPARE(handOvers, 1);
    QCOMPARE(game.nextRounds.size(), 1);
    QCOMPARE(game.closed, 0);
}

void HoneycombGameControllerTest::theRoundClockRunningOutDuringADrawOpensNoQuestion()
{
    TestGame game(roundOf(HoneycombPlayMode::individual, numberedQuestions(10)));
    game.tap(0);
    game.game().handleCorrect();
    // Twenty-nine of the thirty round seconds have passed since the first tap.
    game.advance(29s);
    // The next draw waits 2 s, which outlasts the last second of the round.
    game.log.latency = 2s;
    game.tap(1);
    // The round times out while the draw is still waiting.
    game.advance(1s);
    QVERIFY(game.state().roundTimedOut);
    game.advance(1s);

    // When the draw finishes, no question opens, but its use is still logged, giving two in all.
    QVERIFY(!game.state().currentQuestion);
    QVERIFY(!game.state().selectedCellIndex);
    QCOMPARE(game.log.marked.size(), 2);    // the drawn question stays used
}

void HoneycombGameControllerTest::leavingDuringAnyWaitIsHarmless_data()
{
    // Each moment leaves at least one wait pending on the clock when the controller is destroyed.
    QTest::addColumn<int>("moment");
    QTest::newRow("while a question is recorded") << 0;
    QTest::newRow("during a golden reveal") << 1;
    QTest::newRow("during the path animation") << 2;
    QTest::newRow("while the projector is handed over") << 3;
    QTest::newRow("during a shield pulse") << 4;
}

void HoneycombGameControllerTest::leavingDuringAnyWaitIsHarmless()
{
    QFETCH(int, moment);

    TestGame game(roundOf(HoneycombPlayMode::fastest, numberedQuestions(12), HoneycombBoardType::numbers, 1, 3));
    const int golden = game.goldenCells().first();
    const int first = golden == 0 ? 1 : 0;
    int handOvers = 0;
    // A hand-over that would wait 500 ms, which is used only at moment 3.
    game.game().setProjectorHandOver([&] { return acceptAfter(game.clock, 500ms, &handOvers); });
    switch (moment) {
    case 0:
        // A 1 s draw is still waiting.
        game.log.latency = 1s;
        game.tap(first);
        break;
    case 1:
        game.tap(golden);
        // Two seconds into the 4125 ms reveal.
        game.advance(2s);
        break;
    case 2:
    case 3: {
        // The column is chosen away from the golden cell's column, so red can claim all five
        // cells: column 1 when the golden cell is in column 0, otherwise column 0.
        const int column = golden % 5 == 0 ? 1 : 0;
        for (int row = 0; row < 5; ++row)
            game.claimInRace(row * 5 + column, red);
        // Moment 2 stops in the win animation. Moment 3 lets it finish and then waits on the
        // hand-over.
        if (moment == 3) {
            game.advance(2s);
            game.game().continueAfterVictory();
        }
        break;
    }
    case 4:
        game.claimInRace(first, green);
        game.tap(golden);
        game.advance(5s);
        game.game().selectFastestGoldenTeam(green);
        game.game().handleGoldenRewardSelected(HoneycombGoldenReward::shieldOwnCell);
        // The shield's 1150 ms pulse is running.
        game.tap(first);
        break;
    }
    // Something must be pending, or the rest of the test would prove nothing.
    QVERIFY(game.clock.pendingCount() > 0);
    const qsizetype changesBefore = game.changes->size();

    // Destroying the controller mid-wait, then running the clock far past every wait, must emit no
    // change, request no round and leave nothing pending.
    game.controller.reset();
    game.advance(10s);

    QCOMPARE(game.changes->size(), changesBefore);
    QVERIFY(game.nextRounds.isEmpty());
    QCOMPARE(game.clock.pendingCount(), 0);
}

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(HoneycombGameControllerTest)
#include "honeycomb_game_controller_test.moc"
