/*
 * Runs the honeycomb game screens end to end under Qt Test against a live test backend: each test
 * signs a new teacher in through a GameScreenHarness and then drives the round portal, the board
 * page, its side and question panels, the HUD and its overlays by mouse clicks, key presses and a
 * harness clock advanced with passTime. initTestCase fails the whole run when no backend can be
 * started from the environment, while init builds a fresh harness for each test and cleanup
 * destroys it, so screens, navigator pages and recorded audio never carry from one test to the
 * next. Cells are tapped at their computed centres on a 5x5 geometry, matching the board size
 * matchOf sets. Layout tests size the window and compare widget positions and visibility, and
 * several save window grabs when the screen-grab environment variable names a folder.
 */
#include "features/games/presentation/honeycomb/honeycomb_board_page.h"

#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"
#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"
#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"
#include "features/games/presentation/honeycomb/honeycomb_game_hud.h"
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_round_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_screen_test_support.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_overlay.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_turn_lottery_overlay.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_overlay.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_sync.h"
#include "platform/backend/rest_query.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Team one is called red and team two green, the colour names the screen's own texts give them.
constexpr auto red = HoneycombCellOwner::teamOne;
constexpr auto green = HoneycombCellOwner::teamTwo;

// Fill-in-the-blank question number n with id "q" followed by n, so an id such as q3 in
// usedQuestionIds names the third question.
Question fillBlank(int number)
{
    Question question;
    question.id = u"q"_s + QString::number(number);
    question.text = u"السؤال رقم "_s + QString::number(number);
    question.type = QuestionType::fillBlank;
    question.correct = u"جواب "_s + QString::number(number);
    return question;
}

// A 5x5 numbers board with no golden cells, a 30-second timer and 40 bank questions all listed as
// source ids; 40 questions cover more than the 25 cells, and rounds and roundNumber default to a
// one-round match.
HoneycombRoundInputs matchOf(HoneycombPlayMode mode, int rounds = 1, int roundNumber = 1)
{
    HoneycombRoundInputs inputs;
    inputs.settings.playMode = mode;
    inputs.settings.boardType = HoneycombBoardType::numbers;
    inputs.settings.boardSize = 5;
    inputs.settings.goldenCellCount = 0;
    inputs.settings.timeSeconds = 30;
    inputs.settings.rounds = rounds;
    inputs.roundNumber = roundNumber;
    inputs.sourceCode = u"bank"_s;
    for (int number = 1; number <= 40; ++number) {
        inputs.questions.append(fillBlank(number));
        inputs.sourceQuestionIds.insert(inputs.questions.last().id);
    }
    return inputs;
}

// Collects asset names from each recording player's calls of the form play(asset): mid(5, size -
// 6) drops the five characters of "play(" and the closing bracket, so "play(a.wav)" gives "a.wav".
QStringList played(const RecordingAudio &audio)
{
    QStringList assets;
    for (int player = 0; player < audio.playerCount(); ++player) {
        for (const QString &call : audio.player(player).calls) {
            if (call.startsWith(u"play("_s))
                assets.append(call.mid(5, call.size() - 6));
        }
    }
    return assets;
}

// The part of the widget that its ancestors up to the window leave in view.
QRect shownPart(const QWidget *widget)
{
    // Starts from the widget's rectangle in window coordinates and intersects it with each
    // ancestor's, so any part a scroll viewport or smaller parent clips is cut away.
    QRect shown(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
        shown &= QRect(above->mapTo(above->window(), QPoint(0, 0)), above->size());
    return shown;
}

// The share of pixels that differ visibly between two pictures of the same size.
double changedShare(const QImage &one, const QImage &other)
{
    // Pictures of different sizes count as wholly changed.
    if (one.size() != other.size())
        return 1.0;
    qint64 changed = 0;
    // Samples every second pixel in each direction, a quarter of the pixels; a pixel counts as
    // changed when its summed red, green and blue differences exceed 30. The divisor uses the same
    // halved sizes: a 1366x768 grab gives 683 times 384 samples.
    for (int y = 0; y < one.height(); y += 2) {
        for (int x = 0; x < one.width(); x += 2) {
            const QColor a = one.pixelColor(x, y);
            const QColor b = other.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 30)
                ++changed;
        }
    }
    return double(changed) / (double(one.width() / 2) * double(one.height() / 2));
}

bool wholeInView(const QWidget *widget)
{
    // Whole in view means visible and unclipped: the shown part keeps the widget's full size.
    return widget->isVisible() && shownPart(widget).size() == widget->size();
}

void saveGrabIfAsked(const QImage &picture, const QString &name)
{
    // Grabs are written only when the environment variable names a folder, as name.png inside it.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        picture.save(folder + u'/' + name + u".png"_s);
}

HoneycombFilledButton *filledButton(const QWidget *parent, const QString &text)
{
    // First visible HoneycombFilledButton under parent whose text matches exactly, hidden ones
    // being passed over; null when none matches.
    for (HoneycombFilledButton *button : parent->findChildren<HoneycombFilledButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

// Test object whose slots run in declaration order with a fresh harness each; the private helpers
// act on the harness's current screen, so they need a round entered first.
class HoneycombBoardPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // the portal
    void thePortalNamesTheRoundAndEntersAfterItsDelay_data();
    void thePortalNamesTheRoundAndEntersAfterItsDelay();
    void thePortalEntersOnceWhateverThePresses_data();
    void thePortalEntersOnceWhateverThePresses();
    void aPortalClosedEarlyOpensNothing();
    void thePortalFadesIntoTheGameScreen();
    void thePortalCardStandsWholeInTheWindow_data();
    void thePortalCardStandsWholeInTheWindow();
    // a round through the screen
    void aTurnsRoundIsPlayedToVictoryAndBackToTheSettings();
    void theFastestRaceShowsItsPickersAndHandsTheRightOver();
    void anIndividualRoundRunsOnItsRoundClockToItsResult();
    void theNextRoundGoesThroughThePortalWithTheUsedQuestions();
    void theBackButtonLeavesTheRoundForTheSettings();
    void anUnwritableSettingsFolderIsToldOnceNotAtEveryQuestion();
    void theTeacherLeavesWhileTheDrawWaits_data();
    void theTeacherLeavesWhileTheDrawWaits();
    void leavingMidQuestionAsksFirst_data();
    void leavingMidQuestionAsksFirst();
    void leavingMidMatchAsksFirst_data();
    void leavingMidMatchAsksFirst();
    // layout
    void theSidePanelStandsBesideTheBoardFrom860Pixels_data();
    void theSidePanelStandsBesideTheBoardFrom860Pixels();
    void theHeaderChipsFollowTheMode_data();
    void theHeaderChipsFollowTheMode();
    void theHeaderTakesOneRowFrom760Pixels();
    void stackedTheQuestionScrollsIntoViewAndTheBoardComesBackAfterJudging();
    void theQuestionItsJudgesAndTheBoardShowTogether_data();
    void theQuestionItsJudgesAndTheBoardShowTogether();
    void theProjectorButtonIgnoresPressesWhileOpening();
    void theDrawCardLiesOverTheBoardAtEverySize_data();
    void theDrawCardLiesOverTheBoardAtEverySize();

private:
    HoneycombBoardPage *enter(HoneycombRoundInputs inputs);
    void startTurnsWith(HoneycombCellOwner team);
    void tapCell(int row, int column);
    void press(QAbstractButton *button);
    HoneycombQuestionPanel *questionPanel() const;
    void setBodyWidth(int width);
    QSet<QString> backendUsedIds();

    // Started once for the whole run and shared by every test; init signs a new teacher into it
    // for each test.
    std::unique_ptr<TestBackend> m_backend;
    // Rebuilt in init and destroyed in cleanup; one test replaces it with a harness over
    // unwritable preferences.
    std::unique_ptr<GameScreenHarness> m_harness;
};

void HoneycombBoardPageTest::initTestCase()
{
    // Without a backend no test can sign in, so the whole case fails here.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void HoneycombBoardPageTest::init()
{
    m_harness = std::make_unique<GameScreenHarness>();
    m_harness->signInNewTeacher(*m_backend);
}

void HoneycombBoardPageTest::cleanup()
{
    m_harness.reset();
}

HoneycombBoardPage *HoneycombBoardPageTest::enter(HoneycombRoundInputs inputs)
{
    // Returns null when the window is never exposed, so callers QVERIFY the result before tapping.
    HoneycombBoardPage *screen = m_harness->enterRound(std::move(inputs));
    // Taps land on the board only once it has its size on screen.
    if (!QTest::qWaitForWindowExposed(m_harness->stack))
        return nullptr;
    return screen;
}

void HoneycombBoardPageTest::startTurnsWith(HoneycombCellOwner team)
{
    HoneycombBoardPage *screen = m_harness->currentScreen();
    // A turns round opens on the lottery overlay; handing the result to the game directly skips
    // the draw, and after settling the screen has no lottery overlay any more.
    QVERIFY(screen->lotteryOverlay() && screen->lotteryOverlay()->isVisible());
    // The draw itself is the lottery's own business; the screen takes whichever team it hands over.
    screen->game().handleLotteryResult(team);
    GameScreenHarness::settle();
    QVERIFY(!screen->lotteryOverlay());
}

void HoneycombBoardPageTest::tapCell(int row, int column)
{
    HoneycombBoardView *board = m_harness->currentScreen()->boardView();
    // Maps a cell's centre from the 5x5 geometry into the view's pixels through the board's
    // current fit, so the click lands on that cell whatever the view's size.
    const QPoint point = board->boardFit().toBox(HoneycombGeometry(5).cellCenter(row, column)).toPoint();
    QTest::mouseClick(board, Qt::LeftButton, {}, point);
}

void HoneycombBoardPageTest::press(QAbstractButton *button)
{
    // Settling after the click lets the state changes the press started take effect before the
    // caller checks.
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    GameScreenHarness::settle();
}

HoneycombQuestionPanel *HoneycombBoardPageTest::questionPanel() const
{
    return m_harness->currentScreen()->sidePanel()->questionPanel();
}

// The body's width follows the window's less the page's margins: the window is sized until the body is as asked.
void HoneycombBoardPageTest::setBodyWidth(int width)
{
    HoneycombBoardPage *screen = m_harness->currentScreen();
    QWidget *body = screen->pageShell()->child();
    // Each try changes the window width by the gap between the asked and actual body width, with
    // the height fixed at 900: a body of 1000 asked to be 860 shrinks the window by 140. At most
    // four tries are made; the test then compares the width it got.
    for (int attempt = 0; attempt < 4 && body->width() != width; ++attempt) {
        m_harness->stack->resize(m_harness->stack->width() + width - body->width(), 900);
        GameScreenHarness::settle();
    }
}

QSet<QString> HoneycombBoardPageTest::backendUsedIds()
{
    // Reads the teacher's usage rows for the bank source from the backend and returns their
    // question ids; awaitTask waits for the select to finish.
    RestQuery query(u"user_question_usage"_s);
    query.eq(u"source_code"_s, u"bank"_s);
    const QJsonArray rows = awaitTask(m_harness->services.backend().select(std::move(query)));
    QSet<QString> ids;
    for (const QJsonValue &row : rows)
        ids.insert(row.toObject().value(u"question_id"_s).toString());
    return ids;
}

void HoneycombBoardPageTest::thePortalNamesTheRoundAndEntersAfterItsDelay_data()
{
    // Round count, round number, whether sounds are on, and the label the portal shows: a
    // one-round match shows no "of N" part.
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("roundNumber");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("label");

    QTest::newRow("one-round match") << 1 << 1 << true << u"الجولة 1"_s;
    QTest::newRow("round 2 of 5") << 5 << 2 << true << u"الجولة 2 من 5"_s;
    QTest::newRow("sounds switched off") << 3 << 1 << false << u"الجولة 1 من 3"_s;
}

void HoneycombBoardPageTest::thePortalNamesTheRoundAndEntersAfterItsDelay()
{
    QFETCH(int, rounds);
    QFETCH(int, roundNumber);
    QFETCH(bool, sound);
    QFETCH(QString, label);
    // Sound is switched off in the user settings before the portal exists, so its entry sound is
    // never played in that row.
    if (!sound) {
        UserSoundSettings silent;
        silent.enabled = false;
        awaitTask(m_harness->services.soundSettings().update(silent));
    }
    HoneycombRoundInputs inputs = matchOf(HoneycombPlayMode::turns, rounds, roundNumber);
    // A used id given to the portal must reach the board screen unchanged, checked by comparing
    // the screen's inputs with these.
    inputs.usedQuestionIds = {u"q3"_s};

    HoneycombRoundPortalPage *portal = m_harness->pushPortal(inputs);

    QCOMPARE(portal->roundLabel(), label);
    QCOMPARE(portal->modeLine(), u"نظام الأدوار  •  أرقام  •  5×5"_s);
    QStringList shown;
    for (const QLabel *label : portal->findChildren<QLabel *>())
        shown.append(label->text());
    QVERIFY(shown.contains(label));
    QVERIFY(shown.contains(u"خلية التحدي"_s));
    QCOMPARE(portal->enterButton()->text(), u"دخول الجولة الآن"_s);
    QCOMPARE(played(m_harness->audio), sound ? QStringList{u"sounds/honeycomb_portal.wav"_s} : QStringList());

    // The portal enters at 2100 ms: at 2099 it is still current, and one more millisecond opens
    // the board page.
    m_harness->passTime(2099ms);
    QCOMPARE(m_harness->currentPortal(), portal);
    m_harness->passTime(1ms);

    HoneycombBoardPage *screen = m_harness->currentScreen();
    QVERIFY(screen);
    QCOMPARE(screen->game().inputs(), inputs);
    // Depth 2 holds the settings page and the board page; the portal is no longer on the
    // navigator.
    QCOMPARE(m_harness->navigator->depth(), 2);
    QCOMPARE(screen->pageShell()->title(), u"خلية التحدي"_s);
    QCOMPARE(screen->pageShell()->subtitle(), label + u" • أرقام"_s);
}

void HoneycombBoardPageTest::thePortalEntersOnceWhateverThePresses_data()
{
    // Pressing twice at once, just before the 2100 ms timer, and exactly when it fires; each must
    // leave exactly one screen.
    QTest::addColumn<int>("pressAtMs");
    QTest::addColumn<int>("presses");

    QTest::newRow("a double press at once") << 0 << 2;
    QTest::newRow("a press just before the timer") << 2099 << 1;
    QTest::newRow("a press as the timer fires") << 2100 << 1;
}

void HoneycombBoardPageTest::thePortalEntersOnceWhateverThePresses()
{
    QFETCH(int, pressAtMs);
    QFETCH(int, presses);
    HoneycombRoundPortalPage *portal = m_harness->pushPortal(matchOf(HoneycombPlayMode::turns));
    QAbstractButton *enterButton = portal->enterButton();

    // The timer and the press fall in the same turn of the event loop: the clock first, then the press.
    m_harness->clock.advance(std::chrono::milliseconds(pressAtMs));
    // Once the portal is no longer current its button is off screen, so later presses call
    // enterGame directly; after 2500 more ms only one screen may exist.
    for (int press = 0; press < presses; ++press) {
        if (m_harness->currentPortal() == portal)
            QTest::mouseClick(enterButton, Qt::LeftButton);
        else
            portal->enterGame();
    }
    m_harness->passTime(2500ms);

    QVERIFY(m_harness->currentScreen());
    QCOMPARE(m_harness->navigator->depth(), 2);
    QCOMPARE(m_harness->liveScreens(), 1);
}

void HoneycombBoardPageTest::aPortalClosedEarlyOpensNothing()
{
    m_harness->pushPortal(matchOf(HoneycombPlayMode::turns));
    m_harness->passTime(1000ms);

    // Popping the portal after 1 s, before its 2.1 s delay, must stop it from opening a screen
    // later.
    m_harness->navigator->pop();
    m_harness->passTime(2000ms);

    QCOMPARE(m_harness->navigator->currentPage(), m_harness->settingsPage);
    QCOMPARE(m_harness->liveScreens(), 0);
}

void HoneycombBoardPageTest::thePortalCardStandsWholeInTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("900x700") << QSize(900, 700);
}

void HoneycombBoardPageTest::thePortalCardStandsWholeInTheWindow()
{
    QFETCH(QSize, window);
    m_harness->stack->resize(window);
    HoneycombRoundPortalPage *portal = m_harness->pushPortal(matchOf(HoneycombPlayMode::fastest));
    QVERIFY(QTest::qWaitForWindowExposed(m_harness->stack));
    GameScreenHarness::settle();
    // The enter button must be unclipped at both window sizes.
    QVERIFY(wholeInView(portal->enterButton()));
    if (!qEnvironmentVariableIsEmpty("ZELVORA_SCREEN_GRABS")) {
        // The card's entrance runs on Qt's own animation clock.
        QTest::qWait(HoneycombRoundPortalPage::entryMilliseconds + 150);
        saveGrabIfAsked(m_harness->stack->grab().toImage(),
                        u"honeycomb-portal-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
}

void HoneycombBoardPageTest::thePortalFadesIntoTheGameScreen()
{
    // The navigator runs its changes of page on the game's clock, as the program's does on its own.
    m_harness->navigator->setClock(&m_harness->clock);
    HoneycombRoundPortalPage *portal = m_harness->pushPortal(matchOf(HoneycombPlayMode::fastest));
    QVERIFY(QTest::qWaitForWindowExposed(m_harness->stack));
    // 300 ms lets the push of the portal finish, so the before picture is the portal alone with no
    // fade running.
    m_harness->passTime(300ms);
    QVERIFY(!m_harness->navigator->fadingPicture());
    const QImage before = m_harness->stack->grab().toImage();

    portal->enterGame();
    GameScreenHarness::settle();
    QVERIFY(m_harness->currentScreen());
    // 210 ms into the change of page gives a mixed picture; 250 ms more ends the fade, 460 ms in
    // all.
    m_harness->passTime(210ms);
    const QImage halfway = m_harness->stack->grab().toImage();
    m_harness->passTime(250ms);
    QVERIFY(!m_harness->navigator->fadingPicture());
    const QImage after = m_harness->stack->grab().toImage();
    saveGrabIfAsked(halfway, u"honeycomb-portal-halfway"_s);

    // Halfway, the window shows neither the portal nor the game screen alone, but the one fading over the other.
    const double fromAfter = changedShare(halfway, after);
    const double fromBefore = changedShare(halfway, before);
    // More than a fifth of sampled pixels must differ from each end picture, with the measured
    // share printed on failure.
    QVERIFY2(fromAfter > 0.2, qPrintable(QString::number(fromAfter)));
    QVERIFY2(fromBefore > 0.2, qPrintable(QString::number(fromBefore)));
    // The navigator's clock is unset before the harness that owns it goes away.
    m_harness->navigator->setClock(nullptr);
}

void HoneycombBoardPageTest::aTurnsRoundIsPlayedToVictoryAndBackToTheSettings()
{
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::turns));
    QVERIFY(screen);
    startTurnsWith(red);
    HoneycombRoundPanel *panel = screen->sidePanel();
    QVERIFY(screen->hud()->chipTexts().contains(u"الدور: الأحمر"_s));
    QCOMPARE(panel->activeTeamText(), u"الدور الحالي: الفريق الأحمر"_s);
    QVERIFY(panel->hintBox()->isVisible());

    // Red claims row 2 from left to right; green's answers in between are wrong and leave their cells free.
    for (int column = 0; column < 5; ++column) {
        tapCell(2, column);
        QTRY_VERIFY(questionPanel()->isVisible());
        QVERIFY(!panel->hintBox()->isVisible());
        QCOMPARE(questionPanel()->questionLabel()->text(), screen->game().state().currentQuestion->question.text);
        // Row 2's cells are numbered 11 to 15, one more than their index 2 * 5 + column; the
        // panel's last badge names the tapped cell.
        QCOMPARE(questionPanel()->badges().last().text, u"الخلية "_s + QString::number(11 + column));
        // The answer clock waits for the teacher.
        QCOMPARE(screen->hud()->timerCaption(), u"وقت الإجابة"_s);
        press(questionPanel()->startPauseButton());
        QCOMPARE(screen->hud()->timerCaption(), u"وقت الإجابة • يعمل"_s);
        m_harness->passTime(2000ms);
        // Two seconds off the 30-second answer timer leave 00:28.
        QCOMPARE(screen->hud()->timeText(), u"00:28"_s);
        press(questionPanel()->correctButton());
        // Owners are keyed by row * 5 + column.
        QCOMPARE(screen->game().state().cellOwners.value(2 * 5 + column), red);
        // Red's fifth cell completes the row, so green gets no turn after it.
        if (column == 4)
            break;
        QVERIFY(screen->hud()->chipTexts().contains(u"الدور: الأخضر"_s));
        tapCell(4, column);
        QTRY_VERIFY(questionPanel()->isVisible());
        press(questionPanel()->wrongButton());
        QTRY_VERIFY(!questionPanel()->isVisible());
        QVERIFY(!screen->game().state().cellOwners.contains(4 * 5 + column));
    }

    // The path lights step by step (9 steps of 115 ms), whole for 260 ms, then the victory card.
    QVERIFY(!screen->victoryOverlay());
    // The extra 10 ms puts the check just after the card is due.
    m_harness->passTime(9 * 115ms + 260ms + 10ms);
    QVERIFY(screen->victoryOverlay());
    QVERIFY(screen->victoryOverlay()->isVisible());
    QVERIFY(played(m_harness->audio).contains(u"sounds/win.mp3"_s));
    if (!qEnvironmentVariableIsEmpty("ZELVORA_SCREEN_GRABS")) {
        QTest::qWait(1300); // the card's entrance runs on Qt's own animation clock
        saveGrabIfAsked(m_harness->stack->grab().toImage(), u"honeycomb-victory"_s);
    }
    HoneycombFilledButton *continueButton = filledButton(screen->victoryOverlay(),
                                                         screen->victoryOverlay()->texts().continueLabel);
    press(continueButton);
    // 10 ms lets the navigator pop back; with one round there is no next portal.
    m_harness->passTime(10ms);

    // A one-round match ends: back on the settings page.
    QCOMPARE(m_harness->navigator->currentPage(), m_harness->settingsPage);
    QCOMPARE(m_harness->liveScreens(), 0);
}

void HoneycombBoardPageTest::theFastestRaceShowsItsPickersAndHandsTheRightOver()
{
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::fastest));
    QVERIFY(screen);
    HoneycombRoundPanel *panel = screen->sidePanel();
    QVERIFY(!screen->lotteryOverlay());
    QVERIFY(screen->hud()->chipTexts().contains(u"جاهز للسؤال"_s));
    QCOMPARE(panel->hintText(), u"اختر خلية لعرض السؤال، ثم حدّد الفريق الأسرع."_s);

    tapCell(1, 1);
    QTRY_VERIFY(questionPanel()->isVisible());
    QVERIFY(panel->fastestPicker()->isVisible());
    QVERIFY(screen->hud()->chipTexts().contains(u"حدّد الأسرع"_s));
    // Until a team is chosen the answer cannot be judged and the clock cannot start, though the
    // question may still be replaced.
    QVERIFY(!questionPanel()->correctButton()->isEnabled());
    QVERIFY(!questionPanel()->startPauseButton()->isEnabled());
    QVERIFY(questionPanel()->replaceButton()->isEnabled());

    // Green was quicker and misses; red gets the right, starts its clock and answers.
    press(filledButton(panel->fastestPicker(), u"الفريق الأخضر"_s));
    QVERIFY(!panel->fastestPicker()->isVisible());
    QVERIFY(screen->hud()->chipTexts().contains(u"يجيب الآن: الأخضر"_s));
    QCOMPARE(panel->activeTeamText(), u"الفريق الأسرع: الفريق الأخضر"_s);
    QVERIFY(screen->game().state().timerRunning);
    press(questionPanel()->wrongButton());
    QTRY_VERIFY(panel->transferCard()->isVisible());
    QVERIFY(panel->transferText().startsWith(u"انتقل حق الإجابة إلى الفريق الأحمر\nالفريق الأخضر لم يجب"_s));
    QCOMPARE(panel->activeTeamText(), u"حق الإجابة انتقل إلى: الفريق الأحمر"_s);
    QVERIFY(!questionPanel()->correctButton()->isEnabled());
    press(questionPanel()->startPauseButton());
    QVERIFY(!panel->transferCard()->isVisible());
    QCOMPARE(panel->activeTeamText(), u"حق الإجابة انتقل إلى: الفريق الأحمر"_s);
    press(questionPanel()->correctButton());

    // Cell (1, 1) is index 1 * 5 + 1 = 6, the only owned cell after red's answer.
    QCOMPARE(screen->game().state().cellOwners, (HoneycombOwnerMap{{6, red}}));
    QVERIFY(!questionPanel()->isVisible());
    QVERIFY(!panel->activeTeamCard()->isVisible());
    QVERIFY(screen->hud()->chipTexts().contains(u"جاهز للسؤال"_s));

    // The rest of row 3 in quick wins for green ends the round.
    for (int column = 0; column < 5; ++column) {
        tapCell(3, column);
        QTRY_VERIFY(panel->fastestPicker()->isVisible());
        press(filledButton(panel->fastestPicker(), u"الفريق الأخضر"_s));
        press(questionPanel()->correctButton());
    }
    // Two seconds cover green's path lighting up and the victory card's arrival.
    m_harness->passTime(2000ms);
    QVERIFY(screen->victoryOverlay() && screen->victoryOverlay()->isVisible());
    QCOMPARE(screen->game().state().winner, std::optional(green));
}

void HoneycombBoardPageTest::anIndividualRoundRunsOnItsRoundClockToItsResult()
{
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::individual));
    QVERIFY(screen);
    HoneycombRoundPanel *panel = screen->sidePanel();
    QCOMPARE(screen->hud()->timerCaption(), u"وقت الجولة"_s);
    // Individual mode shows no team or golden chip and ends with the mode chip.
    QCOMPARE(screen->hud()->chipTexts(),
             (QStringList{u"فتح شاشة العرض"_s, u"السؤال مخفي عن الجمهور"_s, u"5×5 • أرقام"_s, u"الوضع الفردي"_s}));

    tapCell(0, 0);
    QTRY_VERIFY(questionPanel()->isVisible());
    QCOMPARE(screen->hud()->timerCaption(), u"وقت الجولة • يعمل"_s);
    QVERIFY(!questionPanel()->startPauseButton()->isVisible());
    QVERIFY(!questionPanel()->replaceButton()->isVisible());
    QCOMPARE(questionPanel()->clockLabel()->text(), u"وقت الجولة يعمل تلقائيًا"_s);
    press(questionPanel()->correctButton());
    // In individual mode the round clock runs from the first tap and skipping closes the cell:
    // cell (0, 1) is index 1, now in the disabled set.
    tapCell(0, 1);
    QTRY_VERIFY(questionPanel()->isVisible());
    press(questionPanel()->skipButton());
    QCOMPARE(screen->game().state().disabledCellIndexes, (QSet<int>{1}));
    QCOMPARE(panel->hintText(), u"الوقت مستمر. الإجابة الصحيحة تملك الخلية، والخطأ أو التجاوز يغلقها بالأسود."_s);

    // After 20 of the 30 seconds the timer takes the colour checked here; at 30 the round ends,
    // the result overlay shows and the timer no longer has that colour.
    m_harness->passTime(20000ms);
    QVERIFY(screen->hud()->timerColor() == QColor(0xC6, 0x28, 0x28));
    m_harness->passTime(10000ms);
    QVERIFY(screen->individualResultOverlay() && screen->individualResultOverlay()->isVisible());
    QCOMPARE(panel->hintText(), u"انتهى وقت الجولة قبل اكتمال المسار."_s);
    QCOMPARE(screen->hud()->timeText(), u"00:00"_s);
    QVERIFY(screen->hud()->timerColor() != QColor(0xC6, 0x28, 0x28));
}

void HoneycombBoardPageTest::theNextRoundGoesThroughThePortalWithTheUsedQuestions()
{
    // A three-round match, so the question drawn in round 1 must reach round 2's portal as used.
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::individual, 3));
    QVERIFY(screen);
    tapCell(2, 2);
    QTRY_VERIFY(questionPanel()->isVisible());
    const QString drawn = screen->game().state().currentQuestion->question.id;
    press(questionPanel()->correctButton());
    // The round's 30 seconds run out, bringing up the individual result overlay.
    m_harness->passTime(30000ms);
    QVERIFY(screen->individualResultOverlay());

    press(filledButton(screen->individualResultOverlay(), screen->individualResultOverlay()->texts().continueLabel));
    QTRY_VERIFY(m_harness->currentPortal());
    HoneycombRoundPortalPage *portal = m_harness->currentPortal();
    QCOMPARE(portal->roundLabel(), u"الجولة 2 من 3"_s);
    QCOMPARE(portal->inputs().roundNumber, 2);
    QCOMPARE(portal->inputs().usedQuestionIds, (QSet<QString>{drawn}));
    QVERIFY(!portal->inputs().reattachProjector);
    QCOMPARE(m_harness->navigator->depth(), 2);

    // The no-repeat log holds the drawn question for this teacher, on the backend as well as locally.
    QTRY_COMPARE(backendUsedIds(), (QSet<QString>{drawn}));
    // A fresh repository over the same backend, preferences and write queue loads what was stored
    // for the bank source.
    HoneycombQuestionUsageRepository log(m_harness->services.backend(), m_harness->services.preferences(),
                                         m_harness->services.questionUsageWrites());
    const HoneycombQuestionUsageState usage = awaitTask(log.load(u"bank"_s));
    QCOMPARE(usage.usedQuestionIds, (QSet<QString>{drawn}));

    // The portal's 2100 ms delay opens the round 2 screen, and only that screen remains.
    m_harness->passTime(2100ms);
    QVERIFY(m_harness->currentScreen());
    QCOMPARE(m_harness->currentScreen()->game().inputs().roundNumber, 2);
    QCOMPARE(m_harness->liveScreens(), 1);
}

// The no-repeat log's local copy cannot be written: every question drawn is still kept for the match and reaches the
// account, and the game screen says nothing of the folder; the program tells of it once in the run.
void HoneycombBoardPageTest::anUnwritableSettingsFolderIsToldOnceNotAtEveryQuestion()
{
    // Replaces init's harness with one whose preferences cannot be written, so the teacher is
    // signed in again on it.
    m_harness = std::make_unique<GameScreenHarness>(ScreenTestFixture::Preferences::unwritable);
    m_harness->signInNewTeacher(*m_backend);
    PreferencesWriteNotice &notice = m_harness->services.preferences().writeNotice();
    // Counts reports of failed writes; three questions drawn must still give one report.
    QSignalSpy reported(&notice, &PreferencesWriteNotice::reported);
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::turns));
    QVERIFY(screen);
    startTurnsWith(red);

    QSet<QString> drawn;
    for (int column = 0; column < 3; ++column) {
        tapCell(2, column);
        QTRY_VERIFY(questionPanel()->isVisible());
        drawn.insert(screen->game().state().currentQuestion->question.id);
        press(questionPanel()->wrongButton());
        QTRY_VERIFY(!questionPanel()->isVisible());
        // The screen's message bar stays empty after every question.
        QCOMPARE(AppMessageBar::of(screen)->text(), QString());
    }
    QCOMPARE(screen->game().state().usedQuestionIds, drawn);
    QCOMPARE(reported.size(), 1);
    QTRY_COMPARE(backendUsedIds(), drawn);
    HoneycombQuestionUsageRepository log(m_harness->services.backend(), m_harness->services.preferences(),
                                         m_harness->services.questionUsageWrites());
    QCOMPARE(awaitTask(log.load(u"bank"_s)).usedQuestionIds, drawn);
}

void HoneycombBoardPageTest::theBackButtonLeavesTheRoundForTheSettings()
{
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::fastest));
    QVERIFY(screen);
    QCOMPARE(screen->sidePanel()->backButton()->text(), u"العودة إلى إعدادات اللعبة"_s);

    press(screen->sidePanel()->backButton());
    m_harness->passTime(10ms);

    QCOMPARE(m_harness->navigator->currentPage(), m_harness->settingsPage);
    QCOMPARE(m_harness->liveScreens(), 0);
}

void HoneycombBoardPageTest::theTeacherLeavesWhileTheDrawWaits_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("the title bar's back button") << false;
    QTest::newRow("Escape") << true;
}

void HoneycombBoardPageTest::theTeacherLeavesWhileTheDrawWaits()
{
    QFETCH(bool, escape);
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::turns));
    QVERIFY(screen);
    HoneycombTurnLotteryOverlay *lottery = screen->lotteryOverlay();
    QVERIFY(lottery && lottery->isVisible());

    if (escape) {
        // The lottery overlay holds the focus, so Escape reaches it without a click.
        QVERIFY(lottery->hasFocus());
        QTest::keyClick(lottery, Qt::Key_Escape);
    } else {
        auto *back = screen->pageShell()->findChild<QAbstractButton *>(u"backButton"_s);
        QVERIFY(back && back->isVisible());
        // In reach: nothing lies over it.
        QCOMPARE(screen->childAt(back->mapTo(screen, back->rect().center())), back);
        press(back);
    }
    // 10 ms lets the pop back to the settings page finish.
    m_harness->passTime(10ms);

    QCOMPARE(m_harness->navigator->currentPage(), m_harness->settingsPage);
    QCOMPARE(m_harness->liveScreens(), 0);
    // No question is open: nothing to lose, nothing asked.
    QVERIFY(m_harness->screen.dialogs().questions().isEmpty());
}

void HoneycombBoardPageTest::leavingMidQuestionAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("answer");
    // Each of the three ways out with both answers, six rows in all.
    for (const QString &way : {u"Escape"_s, u"panel back"_s, u"title bar back"_s}) {
        QTest::newRow(qPrintable(way + u", stays"_s)) << way << false;
        QTest::newRow(qPrintable(way + u", leaves"_s)) << way << true;
    }
}

void HoneycombBoardPageTest::leavingMidQuestionAsksFirst()
{
    QFETCH(QString, way);
    QFETCH(bool, answer);
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::turns));
    QVERIFY(screen);
    startTurnsWith(red);
    tapCell(2, 0);
    QTRY_VERIFY(questionPanel()->isVisible());
    FakeDialogPresenter &dialogs = m_harness->screen.dialogs();
    // Queued before the way out because the question is asked while that way is handled.
    dialogs.queueConfirmAnswer(answer);

    if (way == u"Escape"_s) {
        // Where the window sends a key: the draw card that had the focus is gone, and no control took it over.
        QWidget *focused = m_harness->stack->focusWidget();
        QVERIFY(focused && screen->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Escape);
        GameScreenHarness::settle();
    } else if (way == u"panel back"_s) {
        press(screen->sidePanel()->backButton());
    } else {
        press(screen->pageShell()->findChild<QAbstractButton *>(u"backButton"_s));
    }
    // 10 ms lets a confirmed pop finish before the checks.
    m_harness->passTime(10ms);

    // Every way out asks the same question.
    QCOMPARE(dialogs.questions().size(), 1);
    QCOMPARE(dialogs.questions().first().title, u"مغادرة الجولة؟"_s);
    QCOMPARE(dialogs.questions().first().yesText, u"مغادرة الجولة"_s);
    QCOMPARE(dialogs.questions().first().noText, u"متابعة الجولة"_s);
    if (answer) {
        QCOMPARE(m_harness->navigator->currentPage(), m_harness->settingsPage);
        QCOMPARE(m_harness->liveScreens(), 0);
    } else {
        QCOMPARE(m_harness->navigator->currentPage(), screen);
        QVERIFY(screen->game().state().currentQuestion.has_value());
        QVERIFY(questionPanel()->isVisible());
    }
}

void HoneycombBoardPageTest::leavingMidMatchAsksFirst_data()
{
    QTest::addColumn<QString>("played");
    QTest::addColumn<bool>("answer");
    // Three ways a match is under way with no question open: a later round with a win counted, a
    // cell won, or a wrong answer in round 1.
    for (const QString &played : {u"round 2 of 3 at 1-0"_s, u"a cell won"_s, u"a question answered wrong"_s}) {
        QTest::newRow(qPrintable(played + u", stays"_s)) << played << false;
        QTest::newRow(qPrintable(played + u", leaves"_s)) << played << true;
    }
}

void HoneycombBoardPageTest::leavingMidMatchAsksFirst()
{
    QFETCH(QString, played);
    QFETCH(bool, answer);
    // Only the first row starts at round 2, with team one holding one round win; the other rows
    // play one question in round 1.
    HoneycombRoundInputs inputs = matchOf(HoneycombPlayMode::turns, 3, played == u"round 2 of 3 at 1-0"_s ? 2 : 1);
    if (inputs.roundNumber == 2)
        inputs.teamOneRoundWins = 1;
    HoneycombBoardPage *screen = enter(inputs);
    QVERIFY(screen);
    startTurnsWith(red);
    if (inputs.roundNumber == 1) {
        tapCell(2, 0);
        QTRY_VERIFY(questionPanel()->isVisible());
        press(played == u"a cell won"_s ? questionPanel()->correctButton() : questionPanel()->wrongButton());
        QTRY_VERIFY(!questionPanel()->isVisible());
    }
    // No question is open, so the confirmation comes from the match alone being under way.
    QVERIFY(!screen->game().state().currentQuestion);
    FakeDialogPresenter &dialogs = m_harness->screen.dialogs();
    dialogs.queueConfirmAnswer(answer);

    press(screen->pageShell()->findChild<QAbstractButton *>(u"backButton"_s));
    m_harness->passTime(10ms);

    QCOMPARE(dialogs.questions().size(), 1);
    QCOMPARE(dialogs.questions().first().title, u"مغادرة الجولة؟"_s);
    QCOMPARE(dialogs.questions().first().message, u"اللعبة لم تنتهِ بعد. إذا غادرت الآن تنتهي اللعبة دون إكمال جولاتها."_s);
    QCOMPARE(dialogs.questions().first().yesText, u"مغادرة الجولة"_s);
    // The cast gives both branches of the conditional the type QWidget *.
    QCOMPARE(m_harness->navigator->currentPage(), answer ? m_harness->settingsPage : static_cast<QWidget *>(screen));
}

void HoneycombBoardPageTest::theSidePanelStandsBesideTheBoardFrom860Pixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("expanded");
    // 860 is the narrowest body that keeps the panel beside the board, below it the panel stacks,
    // and an expanded board hides the panel at any width.
    QTest::addColumn<HoneycombBoardPage::Arrangement>("arrangement");

    using Arrangement = HoneycombBoardPage::Arrangement;
    QTest::newRow("1100 px") << 1100 << false << Arrangement::beside;
    QTest::newRow("860 px") << 860 << false << Arrangement::beside;
    QTest::newRow("859 px") << 859 << false << Arrangement::stacked;
    QTest::newRow("700 px") << 700 << false << Arrangement::stacked;
    QTest::newRow("expanded, wide") << 1300 << true << Arrangement::boardOnly;
    QTest::newRow("expanded, narrow") << 800 << true << Arrangement::boardOnly;
}

void HoneycombBoardPageTest::theSidePanelStandsBesideTheBoardFrom860Pixels()
{
    QFETCH(int, width);
    QFETCH(bool, expanded);
    QFETCH(HoneycombBoardPage::Arrangement, arrangement);
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::fastest));
    QVERIFY(screen);
    if (expanded)
        press(screen->hud()->expandToggle());

    setBodyWidth(width);

    // The body must have reached the asked width for the arrangement check to mean anything.
    QCOMPARE(screen->pageShell()->child()->width(), width);
    QCOMPARE(screen->arrangement(), arrangement);
    QCOMPARE(screen->sidePanel()->isVisible(), arrangement != HoneycombBoardPage::Arrangement::boardOnly);
    QCOMPARE(screen->hud()->expandToggle()->toolTip(), expanded ? u"إعادة لوحة الجولة"_s : u"توسيع اللوحة"_s);
    if (arrangement == HoneycombBoardPage::Arrangement::beside) {
        // Right to left: the panel at the right, the board card to its left.
        QCOMPARE(screen->sidePanel()->width(), HoneycombRoundPanel::panelWidth);
        const QPoint panelAt = screen->sidePanel()->mapTo(screen, QPoint(0, 0));
        const QPoint boardAt = screen->boardView()->mapTo(screen, QPoint(0, 0));
        QVERIFY(panelAt.x() > boardAt.x());
        // The panel's header is set in from its top edge, level with the board's header in its card.
        const auto *modeLabel = screen->sidePanel()->findChild<QLabel *>(u"panelModeLabel"_s);
        QVERIFY(modeLabel);
        const int headerTop = modeLabel->mapTo(screen, QPoint(0, 0)).y();
        // The panel's header must sit at least 10 px below the panel's top and within 12 px of the
        // HUD's top, with the gap printed on failure.
        QVERIFY2(headerTop - panelAt.y() >= 10, qPrintable(QString::number(headerTop - panelAt.y())));
        QVERIFY(qAbs(headerTop - screen->hud()->mapTo(screen, QPoint(0, 0)).y()) <= 12);
    }
    if (arrangement == HoneycombBoardPage::Arrangement::stacked) {
        const QPoint panelAt = screen->sidePanel()->mapTo(screen, QPoint(0, 0));
        const QPoint boardAt = screen->boardView()->mapTo(screen, QPoint(0, 0));
        // Stacked puts the panel below the board.
        QVERIFY(panelAt.y() > boardAt.y());
    }
}

void HoneycombBoardPageTest::stackedTheQuestionScrollsIntoViewAndTheBoardComesBackAfterJudging()
{
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::turns));
    QVERIFY(screen);
    // An 800 px body stacks the panel below the board, and a 700 px window height leaves the panel
    // needing the scroll area.
    setBodyWidth(800);
    QCOMPARE(screen->arrangement(), HoneycombBoardPage::Arrangement::stacked);
    m_harness->stack->resize(m_harness->stack->width(), 700);
    GameScreenHarness::settle();
    startTurnsWith(red);
    // The scroll area is three parents up from the side panel; a null cast fails the check below.
    auto *scroll = qobject_cast<QScrollArea *>(screen->sidePanel()->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    tapCell(2, 0);
    QTRY_VERIFY(questionPanel()->isVisible());
    // Opening a question scrolls the panel down, and its top must lie in the viewport.
    QVERIFY(bar->value() > 0);
    const QRect shown = scroll->viewport()->rect();
    const QPoint panelTop = screen->sidePanel()->mapTo(scroll->viewport(), QPoint(0, 0));
    QVERIFY2(shown.contains(panelTop), "the panel's top is in view");

    // Clicked where it stands, wherever the panel has scrolled to.
    questionPanel()->wrongButton()->click();
    QTRY_VERIFY(!questionPanel()->isVisible());
    // Judging scrolls back to the top so the board shows again.
    QCOMPARE(bar->value(), 0);
}

void HoneycombBoardPageTest::theQuestionItsJudgesAndTheBoardShowTogether_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("optionsShown");
    QTest::newRow("1366x768") << QSize(1366, 768) << false;
    QTest::newRow("1100x700") << QSize(1100, 700) << false;
    QTest::newRow("900x700") << QSize(900, 700) << false;
    QTest::newRow("900x700, options shown") << QSize(900, 700) << true;
}

void HoneycombBoardPageTest::theQuestionItsJudgesAndTheBoardShowTogether()
{
    QFETCH(QSize, window);
    QFETCH(bool, optionsShown);
    HoneycombRoundInputs inputs = matchOf(HoneycombPlayMode::turns);
    for (Question &question : inputs.questions) {
        // Long question text and four options test whether panel and board fit together at the
        // smaller windows.
        question.text = u"ما اسم العملية التي تحوّل بها النباتات الخضراء ضوء الشمس والماء وثاني أكسيد الكربون إلى "
                        u"غذاء وأكسجين؟"_s;
        question.type = QuestionType::multipleChoice;
        question.options = {{u"A"_s, u"البناء الضوئي"_s, true},
                            {u"B"_s, u"التنفس الخلوي"_s, false},
                            {u"C"_s, u"النتح"_s, false},
                            {u"D"_s, u"الهضم"_s, false}};
        question.correct = u"البناء الضوئي"_s;
    }
    HoneycombBoardPage *screen = enter(inputs);
    QVERIFY(screen);
    m_harness->stack->resize(window);
    GameScreenHarness::settle();
    startTurnsWith(red);

    tapCell(2, 2);
    QTRY_VERIFY(questionPanel()->isVisible());
    if (optionsShown)
        press(questionPanel()->optionsToggle());
    GameScreenHarness::settle();
    if (!qEnvironmentVariableIsEmpty("ZELVORA_SCREEN_GRABS"))
        QTest::qWait(400); // the fades run on Qt's own animation clock
    saveGrabIfAsked(m_harness->stack->grab().toImage(),
                    u"honeycomb-question-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));

    // Each check names the part that failed to fit.
    QVERIFY2(wholeInView(screen->boardView()), "the board");
    QVERIFY2(wholeInView(questionPanel()->questionLabel()), "the question");
    QVERIFY2(wholeInView(questionPanel()->correctButton()), "إجابة صحيحة");
    QVERIFY2(wholeInView(questionPanel()->wrongButton()), "إجابة خاطئة");
    // Big enough for a class to follow: the board keeps most of the height below the header.
    QVERIFY(screen->boardView()->height() >= 300);
}

void HoneycombBoardPageTest::theHeaderChipsFollowTheMode_data()
{
    QTest::addColumn<HoneycombPlayMode>("mode");
    QTest::addColumn<int>("golden");
    QTest::addColumn<std::optional<HoneycombCellOwner>>("team");
    QTest::addColumn<HoneycombFastestStage>("stage");
    QTest::addColumn<QStringList>("chips");

    using Team = std::optional<HoneycombCellOwner>;
    // Chips run from the projector and hidden-question chips through board size and golden count
    // to the team or stage chip and the mode; the golden chip is left out at 0 and in individual
    // mode, the team chip before the lottery.
    const QString projector = u"فتح شاشة العرض"_s;
    const QString hidden = u"السؤال مخفي عن الجمهور"_s;
    QTest::newRow("turns/red's turn, golden cells")
        << HoneycombPlayMode::turns << 2 << Team(red) << HoneycombFastestStage::waitingForCell
        << QStringList{projector, hidden, u"5×5 • أرقام"_s, u"2 ذهبية"_s, u"الدور: الأحمر"_s, u"نظام الأدوار"_s};
    QTest::newRow("turns/before the lottery, no golden cells")
        << HoneycombPlayMode::turns << 0 << Team() << HoneycombFastestStage::waitingForCell
        << QStringList{projector, hidden, u"5×5 • أرقام"_s, u"نظام الأدوار"_s};
    QTest::newRow("fastest/waiting for the quicker team")
        << HoneycombPlayMode::fastest << 1 << Team() << HoneycombFastestStage::waitingForBuzz
        << QStringList{projector, hidden, u"5×5 • أرقام"_s, u"1 ذهبية"_s, u"حدّد الأسرع"_s, u"الأسرع في الإجابة"_s};
    QTest::newRow("fastest/green answers")
        << HoneycombPlayMode::fastest << 0 << Team(green) << HoneycombFastestStage::firstAnswer
        << QStringList{projector, hidden, u"5×5 • أرقام"_s, u"يجيب الآن: الأخضر"_s, u"الأسرع في الإجابة"_s};
    QTest::newRow("individual/golden count ignored")
        << HoneycombPlayMode::individual << 3 << Team(HoneycombCellOwner::individual)
        << HoneycombFastestStage::waitingForCell << QStringList{projector, hidden, u"5×5 • أرقام"_s, u"الوضع الفردي"_s};
}

void HoneycombBoardPageTest::theHeaderChipsFollowTheMode()
{
    QFETCH(HoneycombPlayMode, mode);
    QFETCH(int, golden);
    QFETCH(std::optional<HoneycombCellOwner>, team);
    QFETCH(HoneycombFastestStage, stage);
    QFETCH(QStringList, chips);
    // The HUD is built alone, without a screen, so setInputs alone decides its chips.
    HoneycombGameHud hud;
    HoneycombGameHudInputs inputs;
    inputs.settings = matchOf(mode).settings;
    inputs.settings.goldenCellCount = golden;
    inputs.roundLabel = u"الجولة 1"_s;
    inputs.activeTeam = team;
    inputs.fastestStage = stage;

    hud.setInputs(inputs);

    QCOMPARE(hud.chipTexts(), chips);
}

void HoneycombBoardPageTest::theHeaderTakesOneRowFrom760Pixels()
{
    HoneycombGameHud hud;
    HoneycombGameHudInputs inputs;
    inputs.settings = matchOf(HoneycombPlayMode::turns).settings;
    inputs.roundLabel = u"الجولة 2 من 3"_s;
    hud.setInputs(inputs);
    // At 760 wide the HUD holds one row, with the projector button above 76 px; at 759 the chips
    // wrap under the badges and the button drops to 76 or below.
    hud.resize(760, 200);
    hud.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hud));
    QVERIFY(hud.isOneRow());
    // The chips stand beside the badges, wrapping among themselves.
    QVERIFY(hud.projectorButton()->mapTo(&hud, QPoint(0, 0)).y() < 76);

    hud.resize(759, 200);
    GameScreenHarness::settle();
    QVERIFY(!hud.isOneRow());
    // The chips go under the badges.
    QVERIFY(hud.projectorButton()->mapTo(&hud, QPoint(0, 0)).y() >= 76);
}

void HoneycombBoardPageTest::theProjectorButtonIgnoresPressesWhileOpening()
{
    HoneycombGameHud hud;
    QSignalSpy requests(&hud, &HoneycombGameHud::projectorRequested);
    HoneycombGameHudInputs inputs;
    inputs.settings = matchOf(HoneycombPlayMode::turns).settings;
    // While opening, the button shows busy text and a click emits no request; once cleared, one
    // click gives exactly one request.
    inputs.openingProjector = true;
    hud.setInputs(inputs);
    hud.resize(1000, 120);
    hud.show();

    QCOMPARE(hud.projectorButton()->text(), u"جارٍ فتح العرض..."_s);
    QVERIFY(hud.projectorButton()->isBusy());
    QTest::mouseClick(hud.projectorButton(), Qt::LeftButton);
    QCOMPARE(requests.count(), 0);

    inputs.openingProjector = false;
    hud.setInputs(inputs);
    QCOMPARE(hud.projectorButton()->text(), u"فتح شاشة العرض"_s);
    QTest::mouseClick(hud.projectorButton(), Qt::LeftButton);
    QCOMPARE(requests.count(), 1);
}

// Generates main for this test object; the moc include supplies the meta-object code the Q_OBJECT
// class needs.
QTEST_MAIN(HoneycombBoardPageTest)
#include "honeycomb_board_page_test.moc"

void HoneycombBoardPageTest::theDrawCardLiesOverTheBoardAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1100x700") << QSize(1100, 700);
    QTest::newRow("900x700") << QSize(900, 700);
}

void HoneycombBoardPageTest::theDrawCardLiesOverTheBoardAtEverySize()
{
    QFETCH(QSize, size);
    // The window is sized before entering, so the board and the lottery are laid out at this size
    // from the start.
    m_harness->stack->resize(size);
    GameScreenHarness::settle();
    HoneycombBoardPage *screen = enter(matchOf(HoneycombPlayMode::turns));
    QVERIFY(screen);
    m_harness->passTime(PageTransition::standardDuration + 10ms); // the portal's picture has faded
    HoneycombTurnLotteryOverlay *lottery = screen->lotteryOverlay();
    QVERIFY(lottery && lottery->isVisible());

    // The card's middle and its draw button are the card's own: no part of the board lies over them.
    QWidget *window = m_harness->stack;
    QWidget *card = lottery->card();
    // childAt gives the topmost visible widget at a point, so the card's centre must belong to the
    // lottery overlay or one of its children.
    QWidget *atCentre = window->childAt(card->mapTo(window, card->rect().center()));
    QVERIFY(atCentre);
    QVERIFY2(atCentre == lottery || lottery->isAncestorOf(atCentre), atCentre->metaObject()->className());
    HoneycombFilledButton *draw = filledButton(lottery, u"إجراء القرعة"_s);
    QVERIFY(draw);
    const QPoint drawCentre = draw->mapTo(window, draw->rect().center());
    QWidget *atDraw = window->childAt(drawCentre);
    // The draw button's centre must likewise be the button's own, with the covering widget's class
    // printed on failure.
    QVERIFY2(atDraw == draw || draw->isAncestorOf(atDraw), atDraw ? atDraw->metaObject()->className() : "nothing");
    saveGrabIfAsked(window->grab().toImage(),
                    u"honeycomb-lottery-%1x%2"_s.arg(size.width()).arg(size.height()));

    // A tap there draws.
    QTest::mouseClick(draw, Qt::LeftButton);
    // A click on the draw button starts the lottery rolling.
    QVERIFY(lottery->isRolling());
}
