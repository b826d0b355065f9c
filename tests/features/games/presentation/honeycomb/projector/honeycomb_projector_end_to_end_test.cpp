/*
 * Drives the main game window and the projector window together in one process through a shared
 * test harness and backend, then checks what reaches the projector. Each test enters a
 * five-by-five turns match through the harness, opens the projector from the HUD, and clicks real
 * cells and answer buttons. Time advances only through the harness's passTime, so the projector's
 * debounced updates and the board animations run on a fixed schedule. The checks read the
 * projector's state, its board inputs and the texts it shows, and compare them with the game
 * screen's own state.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"
#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"
#include "features/games/presentation/honeycomb/honeycomb_game_hud.h"
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_round_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_screen_test_support.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_overlay.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_app.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_page.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_role.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_sync.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_text_block.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every question in the bank carries this same text and answer, so whichever cell is opened the
// projector must show questionText and must never show secretAnswer.
const QString questionText = u"ما عاصمة المملكة؟"_s;
const QString secretAnswer = u"الإجابة السرية"_s;

// Builds a turns match of the given number of rounds on a numbered size-5 board, backed by thirty
// identical fill-in-the-blank questions whose ids are also listed as the source's question ids.
HoneycombRoundInputs turnsMatch(int rounds)
{
    HoneycombRoundInputs inputs;
    inputs.settings.playMode = HoneycombPlayMode::turns;
    inputs.settings.boardType = HoneycombBoardType::numbers;
    // Size 5 must agree with HoneycombGeometry(5), which the clicks below use to find cell
    // centres.
    inputs.settings.boardSize = 5;
    inputs.settings.goldenCellCount = 0;
    inputs.settings.timeSeconds = 30;
    inputs.settings.rounds = rounds;
    inputs.sourceCode = u"bank"_s;
    for (int number = 1; number <= 30; ++number) {
        Question question;
        question.id = u"q"_s + QString::number(number);
        question.text = questionText;
        question.type = QuestionType::fillBlank;
        question.correct = secretAnswer;
        inputs.questions.append(question);
        inputs.sourceQuestionIds.insert(question.id);
    }
    return inputs;
}

} // namespace

// The main window and the projector window in one process, as the program runs them: the teacher's presses on the
// game screen reach the projector through the window host, and the answer never does.
class HoneycombProjectorEndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aClaimOnTheMainBoardShowsOnTheProjectorWithinTheDebounceAndTheAnswerNeverDoes();
    void theWindowFollowsTheMatchToItsNextRoundAndHidesWhenTheMatchEnds();
    void theWinningPathLightsOnTheProjectorAtEachStep();

private:
    HoneycombProjectorApp *openProjector(HoneycombBoardPage *screen);
    void claim(HoneycombBoardPage *screen, int row, int column);

    // Created once for the whole run; each test's harness signs in its own teacher against it.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<GameScreenHarness> m_harness;
};

void HoneycombProjectorEndToEndTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Without a running backend no test can enter a round, so the run fails at once.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void HoneycombProjectorEndToEndTest::init()
{
    // A new harness for each test keeps windows, pages and the signed-in teacher from leaking
    // between tests.
    m_harness = std::make_unique<GameScreenHarness>();
    m_harness->signInNewTeacher(*m_backend);
    MultiWindowHost &host = m_harness->services.windowHost();
    // The projector role decision goes onto the window host before any page asks it to open a
    // window, so that window is built as a HoneycombProjectorApp.
    host.setRoleDecision(honeycombProjectorRoleDecision(host));
}

void HoneycombProjectorEndToEndTest::cleanup()
{
    // Dropping the harness tears down both windows before the next test's init builds new ones.
    m_harness.reset();
}

// Presses the HUD's projector button and returns the projector widget, or nullptr if no window id
// was recorded or the widget is not a HoneycombProjectorApp.
HoneycombProjectorApp *HoneycombProjectorEndToEndTest::openProjector(HoneycombBoardPage *screen)
{
    QTest::mouseClick(screen->hud()->projectorButton(), Qt::LeftButton);
    // Opening is asynchronous, so simulated time advances in 1 ms steps while the sync reports it
    // is still opening, for at most 2000 steps.
    for (int step = 0; step < 2000 && screen->projectorSync().isOpening(); ++step)
        m_harness->passTime(1ms);
    const std::optional<WindowId> window = screen->projectorSync().projectorWindow();
    if (!window)
        return nullptr;
    return qobject_cast<HoneycombProjectorApp *>(m_harness->services.windowHost().widget(*window));
}

// Opens the cell at (row, column) on the size-5 board and marks it answered correctly for the team
// whose turn it is, then settles pending events.
void HoneycombProjectorEndToEndTest::claim(HoneycombBoardPage *screen, int row, int column)
{
    HoneycombBoardView *board = screen->boardView();
    // The geometry gives the cell centre in board coordinates; boardFit maps it into the widget's
    // box so the click lands on that cell.
    QTest::mouseClick(board, Qt::LeftButton, {},
                      board->boardFit().toBox(HoneycombGeometry(5).cellCenter(row, column)).toPoint());
    HoneycombQuestionPanel *panel = screen->sidePanel()->questionPanel();
    QTRY_VERIFY(panel->isVisible());
    QTest::mouseClick(panel->correctButton(), Qt::LeftButton);
    GameScreenHarness::settle();
}

void HoneycombProjectorEndToEndTest::aClaimOnTheMainBoardShowsOnTheProjectorWithinTheDebounceAndTheAnswerNeverDoes()
{
    HoneycombBoardPage *screen = m_harness->enterRound(turnsMatch(1));
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(m_harness->stack));
    // Settles the lottery for teamOne, so teamOne makes the first claim, which is why cell 12 ends
    // up owned by teamOne.
    screen->game().handleLotteryResult(HoneycombCellOwner::teamOne);
    HoneycombProjectorApp *projector = openProjector(screen);
    QVERIFY(projector);
    QVERIFY(projector->isVisible());
    // The button's label is checked verbatim once the window is open.
    QCOMPARE(screen->hud()->projectorButton()->text(), u"فتح شاشة العرض"_s);

    // The teacher taps cell 12, shows the question to the class and uncovers the answer on the panel.
    HoneycombBoardView *board = screen->boardView();
    // Row 2, column 2 on a size-5 board is index 2 × 5 + 2 = 12, the selectedCellIndex expected
    // below.
    QTest::mouseClick(board, Qt::LeftButton, {},
                      board->boardFit().toBox(HoneycombGeometry(5).cellCenter(2, 2)).toPoint());
    HoneycombQuestionPanel *panel = screen->sidePanel()->questionPanel();
    QTRY_VERIFY(panel->isVisible());
    QTest::mouseClick(screen->hud()->audienceSwitch(), Qt::LeftButton);
    QCOMPARE(screen->hud()->audienceSwitch()->text(), u"السؤال ظاهر للجمهور"_s);
    // The answer is now on the teacher's panel, so the checks below prove it was held back rather
    // than merely never shown.
    QTest::mouseClick(panel->answerToggle(), Qt::LeftButton);
    QCOMPARE(panel->answerLabel()->text(), secretAnswer);
    // One debounce delay flushes the question and the selected cell to the projector.
    m_harness->passTime(HoneycombProjectorSync::debounceDelay);
    QCOMPARE(projector->state().questionText, std::optional<QString>(questionText));
    QCOMPARE(projector->state().selectedCellIndex, std::optional<int>(12));

    QTest::mouseClick(panel->correctButton(), Qt::LeftButton);
    // One millisecond short of the debounce delay the claim has not yet arrived; the extra
    // millisecond then delivers it, pinning the delay exactly.
    m_harness->passTime(HoneycombProjectorSync::debounceDelay - 1ms);
    QVERIFY(projector->state().owners.isEmpty());
    m_harness->passTime(1ms);

    QCOMPARE(projector->state().owners, (HoneycombOwnerMap{{12, HoneycombCellOwner::teamOne}}));
    QCOMPARE(projector->page()->boardView()->inputs().owners, (HoneycombOwnerMap{{12, HoneycombCellOwner::teamOne}}));
    // The projector draws the same board definition as the game, not a default one.
    QCOMPARE(projector->state().board, screen->game().state().board);
    // The answer stayed on the teacher's screen: neither the state nor any text of the projector holds it.
    QVERIFY(!QJsonDocument(QJsonObject::fromVariantMap(projector->state().toMap()))
                 .toJson()
                 .contains(secretAnswer.toUtf8()));
    // Labels and projector text blocks together hold every text the projector window draws.
    QStringList shownTexts;
    for (const QLabel *label : projector->findChildren<QLabel *>())
        shownTexts.append(label->text());
    for (const HoneycombProjectorTextBlock *block : projector->findChildren<HoneycombProjectorTextBlock *>())
        shownTexts.append(block->text());
    QVERIFY(shownTexts.contains(questionText));
    for (const QString &text : std::as_const(shownTexts))
        QVERIFY(!text.contains(secretAnswer));
    // The teacher's question panel, which holds the answer, is never built inside the projector.
    QVERIFY(!projector->findChild<HoneycombQuestionPanel *>());
}

void HoneycombProjectorEndToEndTest::theWindowFollowsTheMatchToItsNextRoundAndHidesWhenTheMatchEnds()
{
    HoneycombBoardPage *screen = m_harness->enterRound(turnsMatch(3));
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(m_harness->stack));
    screen->game().handleLotteryResult(HoneycombCellOwner::teamOne);
    HoneycombProjectorApp *projector = openProjector(screen);
    QVERIFY(projector);
    // The id is kept to prove later that round 2 reuses this window and that leaving the match
    // keeps it registered.
    const WindowId window = *screen->projectorSync().projectorWindow();

    // Red wins round 1 with row 2 while green keeps missing.
    for (int column = 0; column < 5; ++column) {
        // Turns alternate, so each teamOne claim on row 2 is followed by a teamTwo miss on row 4;
        // the fifth claim completes the row and the loop stops before another miss.
        claim(screen, 2, column);
        if (column == 4)
            break;
        HoneycombBoardView *board = screen->boardView();
        QTest::mouseClick(board, Qt::LeftButton, {},
                          board->boardFit().toBox(HoneycombGeometry(5).cellCenter(4, column)).toPoint());
        QTRY_VERIFY(screen->sidePanel()->questionPanel()->isVisible());
        QTest::mouseClick(screen->sidePanel()->questionPanel()->wrongButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->sidePanel()->questionPanel()->isVisible());
    }
    // Two seconds lets the winning animation finish so the victory overlay appears.
    m_harness->passTime(2000ms);
    QVERIFY(screen->victoryOverlay());
    // The continue button is found among the overlay's filled buttons by its label text.
    for (HoneycombFilledButton *button : screen->victoryOverlay()->findChildren<HoneycombFilledButton *>()) {
        if (button->text() == screen->victoryOverlay()->texts().continueLabel)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY(m_harness->currentPortal());
    // The portal between rounds is told to hand the open projector to the next round, which keeps
    // the window visible meanwhile.
    QVERIFY(m_harness->currentPortal()->inputs().reattachProjector);
    QVERIFY(projector->isVisible());

    // Round 2 takes the kept window back after its first frame; no second window is made.
    m_harness->passTime(2100ms);
    // After 2100 ms the portal has given way to the round-2 board page.
    HoneycombBoardPage *next = m_harness->currentScreen();
    QVERIFY(next);
    // The new page takes over the same window id rather than opening another.
    QTRY_COMPARE(next->projectorSync().projectorWindow(), std::optional<WindowId>(window));
    for (int step = 0; step < 2000 && next->projectorSync().isOpening(); ++step)
        m_harness->passTime(1ms);
    QCOMPARE(projector->state().roundLabel, u"الجولة 2 من 3"_s);
    // Exactly two windows exist: the main window and the one projector.
    QCOMPARE(awaitTask(m_harness->services.windowHost().windows()).size(), 2);

    // Leaving the match (the teacher confirms it, a round being under way) hides the window and keeps it for a later
    // game.
    m_harness->screen.dialogs().queueConfirmAnswer(true);
    QTest::mouseClick(next->sidePanel()->backButton(), Qt::LeftButton);
    m_harness->passTime(10ms);
    QCOMPARE(m_harness->navigator->currentPage(), m_harness->settingsPage);
    QTRY_VERIFY(!projector->isVisible());
    // The hidden window is still registered under the same id, ready for a later game.
    QCOMPARE(m_harness->services.windowHost().widget(window), projector);
}

void HoneycombProjectorEndToEndTest::theWinningPathLightsOnTheProjectorAtEachStep()
{
    HoneycombBoardPage *screen = m_harness->enterRound(turnsMatch(3));
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(m_harness->stack));
    screen->game().handleLotteryResult(HoneycombCellOwner::teamOne);
    HoneycombProjectorApp *projector = openProjector(screen);
    QVERIFY(projector);

    // The same row-2 claims and row-4 misses as the previous test, but the winning claim is left
    // for after the loop so sampling starts straight after it.
    for (int column = 0; column < 4; ++column) {
        claim(screen, 2, column);
        HoneycombBoardView *board = screen->boardView();
        QTest::mouseClick(board, Qt::LeftButton, {},
                          board->boardFit().toBox(HoneycombGeometry(5).cellCenter(4, column)).toPoint());
        QTRY_VERIFY(screen->sidePanel()->questionPanel()->isVisible());
        QTest::mouseClick(screen->sidePanel()->questionPanel()->wrongButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->sidePanel()->questionPanel()->isVisible());
    }
    claim(screen, 2, 4);

    // Every lit step the game screen draws, in order, and what the projector's board draws meanwhile.
    QList<QSet<int>> drawnHere;
    QList<QSet<int>> drawnThere;
    // Samples both boards every simulated millisecond for up to 3 s, stopping once the victory
    // overlay appears.
    for (int millisecond = 0; millisecond < 3000 && !screen->victoryOverlay(); ++millisecond) {
        const QSet<int> here = screen->boardView()->inputs().highlightedPath;
        // Only non-empty sets that differ from the last one recorded are kept, so each drawn step
        // is counted once however many milliseconds it lasts.
        if (!here.isEmpty() && (drawnHere.isEmpty() || drawnHere.last() != here))
            drawnHere.append(here);
        const QSet<int> there = projector->page()->boardView()->inputs().highlightedPath;
        if (!there.isEmpty() && (drawnThere.isEmpty() || drawnThere.last() != there))
            drawnThere.append(there);
        m_harness->passTime(1ms);
    }
    QVERIFY(screen->victoryOverlay());
    // Out along the five cells and back, one at a time, then the whole path.
    QCOMPARE(drawnHere.size(), 2 * 5 - 1 + 1);
    QCOMPARE(drawnHere.last().size(), 5);
    // The projector must show the same steps in the same order; a skipped or merged step would
    // make the lists differ.
    QCOMPARE(drawnThere, drawnHere);
}

QTEST_MAIN(HoneycombProjectorEndToEndTest)
#include "honeycomb_projector_end_to_end_test.moc"
