/*
 * Tests how HoneycombProjectorSync turns the game controller's state into a projector state and
 * sends it to a second window that MultiWindowHost manages. They cover the debounced sends,
 * opening a window with retries, re-attaching a kept window, the hand-over at the end of a round,
 * and hiding the window when the sync goes. makeGame builds, for each test, a TestGame, a host,
 * the ScriptedWindows that answer for every created window, and the sync, in that order. The sync,
 * the scripted handler and the retries all read the game's ManualTimerClock. passTime and
 * passTimeUntilDone move that clock a millisecond at a time and flush the host's posted events
 * after each step, so debounce and retry times can be checked to the exact millisecond. cleanup
 * tears the objects down in reverse order, because the sync's destructor still works through the
 * host and the game.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_sync.h"

#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"
#include "features/games/presentation/honeycomb/honeycomb_game_test_support.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_app.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_page.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_role.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_text_block.h"
#include "platform/errors/app_error.h"
#include "platform/windows/multi_window_host.h"
#include "support/test_await.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// The tests call team one red; every scenario starts by handing the turn to this owner through the
// lottery result.
constexpr auto red = HoneycombCellOwner::teamOne;

// The four replies a window's method handler can give: fail throws AppError, no returns false, yes
// returns true, and nothing returns no value at all.
enum class Answer { fail, no, yes, nothing };

// This is the correct answer of every question in plainRound; the end-to-end test checks that it
// reaches neither the projector state nor any text on the projector.
const QString secretAnswer = u"الإجابة السرية"_s;
const QString questionText = u"ما عاصمة المملكة؟"_s;

// The category set here is what theStateFollowsTheGameAndTheMainWindowsTheme expects as
// questionCategory.
Question fillBlank(const QString &id, const QString &text, const QString &answer)
{
    Question question;
    question.id = id;
    question.text = text;
    question.sourceCategory = u"جغرافيا"_s;
    question.type = QuestionType::fillBlank;
    question.correct = answer;
    return question;
}

// It has no options; the projector is still expected to offer two texts for it once the options
// are uncovered.
Question trueFalse(const QString &id)
{
    Question question;
    question.id = id;
    question.text = u"الشمس نجم"_s;
    question.type = QuestionType::trueFalse;
    question.correct = u"صح"_s;
    return question;
}

// Option ids are numbered from 1, only the option at the index passed in is marked correct, and
// the correct text is trimmed. For example, {" القاهرة ", "   ", "الرياض", "دمشق"} with 2 gives
// ids "1" to "4" and correct = "الرياض".
Question multipleChoice(const QString &id, const QStringList &texts, int correct)
{
    Question question;
    question.id = id;
    question.text = u"اختر الصحيح"_s;
    question.type = QuestionType::multipleChoice;
    for (int i = 0; i < texts.size(); ++i)
        question.options.append(QuestionOption{QString::number(i + 1), texts.at(i), i == correct});
    question.correct = texts.at(correct).trimmed();
    return question;
}

// Fixes every setting except mode and round count: a numbered board of size 5, no golden cells and
// a 30 second timer, so that state checks such as remainingSeconds == 30 hold.
HoneycombRoundInputs roundOf(QList<Question> questions, int rounds = 1,
                             HoneycombPlayMode mode = HoneycombPlayMode::turns)
{
    HoneycombRoundInputs inputs;
    inputs.settings.playMode = mode;
    inputs.settings.boardType = HoneycombBoardType::numbers;
    inputs.settings.boardSize = 5;
    inputs.settings.goldenCellCount = 0;
    inputs.settings.timeSeconds = 30;
    inputs.settings.rounds = rounds;
    inputs.sourceCode = u"bank"_s;
    // The ids are gathered before the list is moved into inputs; swapping these steps would read a
    // moved-from list.
    for (const Question &question : questions)
        inputs.sourceQuestionIds.insert(question.id);
    inputs.questions = std::move(questions);
    return inputs;
}

// Thirty questions that share one text and one answer, so any cell tapped in any test yields
// questionText with secretAnswer behind it.
HoneycombRoundInputs plainRound(int rounds = 1)
{
    QList<Question> questions;
    for (int i = 1; i <= 30; ++i)
        questions.append(fillBlank(u"q"_s + QString::number(i), questionText, secretAnswer));
    return roundOf(std::move(questions), rounds);
}

// The host's queued deliveries and replies, run to the end of the chain they start.
void runQueuedCalls()
{
    // This uses a fixed number of flushes rather than waiting until the queue is empty, so a
    // delivery's reply and what that reply posts are handled in later passes.
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents();
}

// A second window whose handler answers from a script, one entry per call, the last entry repeating. It notes when
// each call arrived on the game's clock.
struct ScriptedWindows {
    // One record per handler call. at is the game clock's time when the call arrived, which lets
    // tests compare send and retry times.
    struct Call {
        milliseconds at;
        QString method;
        QVariantMap argument;
    };

    // Installing the role decision here means every window the host creates from now on gets a
    // bare widget whose handler is answer(), including windows the sync creates.
    ScriptedWindows(MultiWindowHost &host, const ManualTimerClock &clock)
        : m_host(host)
        , m_clock(clock)
    {
        host.setRoleDecision([this](const WindowDefinition &window) -> QWidget * {
            // This lets a test make window creation itself fail, as seen by whoever asked the host
            // for the window.
            if (refuseCreation)
                throw AppError(u"لا يمكن إنشاء نافذة"_s);
            auto *root = new QWidget;
            // The handler is registered on the new root widget for that window's id, so calls to
            // any window created this way come back to this object.
            m_host.setMethodHandler(
                window.id, root,
                MultiWindowHost::ImmediateMethodHandler(
                    [this](const QString &method, const QVariantMap &argument) { return answer(method, argument); }));
            return root;
        });
    }

    // The call is recorded first, so calls.size() is the 1-based number of this call, and the
    // script entry is picked with that number capped at the script's length. With {no, yes}: call
    // 1 picks index 0 (no), call 2 picks index 1 (yes), call 3 picks min(3,2)-1 = 1 (yes) again.
    // An empty script always answers yes.
    std::optional<bool> answer(const QString &method, const QVariantMap &argument)
    {
        calls.append({m_clock.now(), method, argument});
        const Answer next = script.isEmpty() ? Answer::yes : script.at(std::min(calls.size(), script.size()) - 1);
        switch (next) {
        case Answer::fail:
            throw AppError(u"النافذة لم تجهز بعد"_s);
        case Answer::no:
            return false;
        case Answer::yes:
            return true;
        case Answer::nothing:
            return std::nullopt;
        }
        return true;
    }

    // Only the times, for comparing against a data row's expected attempt schedule.
    QList<milliseconds> callTimes() const
    {
        QList<milliseconds> times;
        for (const Call &call : calls)
            times.append(call.at);
        return times;
    }

    // Public so a test can change the replies between phases; clearing calls also resets the
    // position in the script, because the index is taken from calls.size().
    QList<Answer> script;
    QList<Call> calls;
    bool refuseCreation = false;

private:
    // Held by reference: cleanup resets m_windows before m_host, so this reference never outlives
    // the host.
    MultiWindowHost &m_host;
    const ManualTimerClock &m_clock;
};

} // namespace

// Each slot runs between init and cleanup. Tests that need other round inputs call makeGame again,
// which first tears down the objects init built.
class HoneycombProjectorSyncTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // the state
    void theStateShowsTheQuestionOnlyWhileTheTeacherShowsIt_data();
    void theStateShowsTheQuestionOnlyWhileTheTeacherShowsIt();
    void aTrueFalseQuestionWithoutOptionsOffersTrueAndFalse();
    void theStateFollowsTheGameAndTheMainWindowsTheme();
    // sending
    void withoutAWindowChangesSendNothing();
    void aBurstOfChangesSendsOnceAfterTheLastChange();
    void anOrdinarySendIgnoresTheReply_data();
    void anOrdinarySendIgnoresTheReply();
    // opening and re-attaching
    void theFirstStateIsRetriedUntilTheWindowAnswers_data();
    void theFirstStateIsRetriedUntilTheWindowAnswers();
    void openingFindsTheKeptWindowInsteadOfCreatingASecond();
    void aKnownWindowIsShownAgainAndSyncedAtOnce();
    void pressingTheButtonWhileOpeningDoesNothing();
    void aWindowThatCannotBeCreatedIsReported();
    void reattachingTakesTheKeptWindowSilently_data();
    void reattachingTakesTheKeptWindowSilently();
    // leaving the round
    void theHandOverSendsTheBoardWithoutTheQuestion_data();
    void theHandOverSendsTheBoardWithoutTheQuestion();
    void theNextRoundReattachesTheWindowHandedOver();
    void aRoundThatOutlivesItsSyncGoesOnWithoutAHandOver();
    void leavingTheGameHidesTheWindowButNeverClosesIt();
    void leavingWhileTheWindowIsOpeningStopsTheRetries();
    // end to end
    void aClaimOnTheMainBoardShowsOnTheProjectorAndTheAnswerNeverDoes();

private:
    // Replaces the whole fixture with a new game built from inputs; safe to call mid-test because
    // it calls cleanup first.
    void makeGame(HoneycombRoundInputs inputs);
    // Red claims cells 0 to 4 while green misses, with the question shown on the projector; true once red has won.
    bool winTheRoundForRed();
    // Lets time pass on the game's clock a millisecond at a time, running the host's queued calls at each step.
    void passTime(milliseconds duration);
    // Passes time until the task is done; false when it is not done within the limit.
    template <typename T>
    bool passTimeUntilDone(const QCoro::Task<T> &task, milliseconds limit = 5s);
    // Drives opening until it finishes, then clears the recorded calls, so a test counts only the
    // sends after the window is attached.
    WindowId openWindow(QList<Answer> script = {Answer::yes});
    WindowId keepProjectorWindow();
    bool isShown(WindowId window) const;
    QStringList messages() const;

    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<MultiWindowHost> m_host;
    std::unique_ptr<ScriptedWindows> m_windows;
    std::unique_ptr<HoneycombProjectorSync> m_sync;
    std::unique_ptr<QSignalSpy> m_messages;
};

// The default is a single round in turns mode over plainRound's questions.
void HoneycombProjectorSyncTest::init()
{
    makeGame(plainRound());
}

void HoneycombProjectorSyncTest::cleanup()
{
    // The spy goes before the sync it listens to. The sync goes before the host and the game
    // because its destructor hides its window through the host;
    // leavingTheGameHidesTheWindowButNeverClosesIt relies on that.
    m_messages.reset();
    m_sync.reset();
    m_windows.reset();
    m_host.reset();
    m_game.reset();
}

void HoneycombProjectorSyncTest::makeGame(HoneycombRoundInputs inputs)
{
    cleanup();
    m_game = std::make_unique<TestGame>(std::move(inputs));
    m_host = std::make_unique<MultiWindowHost>();
    // The windows must exist before the sync, so the role decision is in place before the sync
    // asks the host for any window.
    m_windows = std::make_unique<ScriptedWindows>(*m_host, m_game->clock);
    m_sync = std::make_unique<HoneycombProjectorSync>(m_game->game(), *m_host, m_game->clock);
    // messages() reads the first argument of each signal caught here.
    m_messages = std::make_unique<QSignalSpy>(m_sync.get(), &HoneycombProjectorSync::messageRequested);
}

void HoneycombProjectorSyncTest::passTime(milliseconds duration)
{
    // The first flush happens before any tick, so even a zero duration delivers what is already
    // queued.
    runQueuedCalls();
    // Single-millisecond steps keep a timer from being skipped past. passTime(29ms) followed by
    // passTime(1ms) puts the clock exactly on the 30 ms debounce edge.
    for (milliseconds passed{0}; passed < duration; ++passed) {
        m_game->clock.advance(1ms);
        runQueuedCalls();
    }
}

template <typename T>
bool HoneycombProjectorSyncTest::passTimeUntilDone(const QCoro::Task<T> &task, milliseconds limit)
{
    runQueuedCalls();
    // The loop stops at the first millisecond the task is ready, so clock.now() - start is exactly
    // how long it took: 480 ms when the fourth attempt succeeds. Past the limit it returns false,
    // with the task still pending.
    for (milliseconds passed{0}; !task.isReady() && passed < limit; ++passed) {
        m_game->clock.advance(1ms);
        runQueuedCalls();
    }
    return task.isReady();
}

WindowId HoneycombProjectorSyncTest::openWindow(QList<Answer> script)
{
    m_windows->script = std::move(script);
    const QCoro::Task<> opening = m_sync->openProjectorWindow();
    // The helper returns a window id, so QVERIFY cannot be used; qFatal ends the whole run
    // instead.
    if (!passTimeUntilDone(opening))
        qFatal("the projector window did not open");
    m_windows->calls.clear();
    // Gives -1 when opening ended without an attached window.
    return m_sync->projectorWindow().value_or(-1);
}

// Creates a projector window straight through the host, as an earlier screen would have left it,
// with a size-5 numbered board as its launch state; the sync has no record of it until it looks
// for one.
WindowId HoneycombProjectorSyncTest::keepProjectorWindow()
{
    HoneycombProjectorState earlier;
    earlier.board = honeycombNumberedBoard(5);
    const WindowDefinition window = awaitTask(
        m_host->createWindow(HoneycombProjectorProtocol::encodeLaunchArguments(earlier)));
    return window.id;
}

// False both for a hidden window and for an id the host has no widget for.
bool HoneycombProjectorSyncTest::isShown(WindowId window) const
{
    QWidget *widget = m_host->widget(window);
    return widget && widget->isVisible();
}

QStringList HoneycombProjectorSyncTest::messages() const
{
    QStringList texts;
    for (const QList<QVariant> &arguments : *m_messages)
        texts.append(arguments.at(0).toString());
    return texts;
}

// ---- the state

void HoneycombProjectorSyncTest::theStateShowsTheQuestionOnlyWhileTheTeacherShowsIt_data()
{
    // onProjector, optionsUncovered and answerUncovered are what the teacher does; questionSent
    // and optionsSent are what the projector state must then carry.
    QTest::addColumn<bool>("onProjector");
    QTest::addColumn<bool>("optionsUncovered");
    QTest::addColumn<bool>("answerUncovered");
    QTest::addColumn<bool>("questionSent");
    QTest::addColumn<bool>("optionsSent");

    // Uncovering options and answer changes nothing while the question is hidden from the class.
    QTest::newRow("hidden from the class") << false << true << true << false << false;
    QTest::newRow("shown, options covered") << true << false << false << true << false;
    QTest::newRow("shown, options uncovered") << true << true << false << true << true;
    QTest::newRow("shown, answer uncovered on the teacher's screen") << true << true << true << true << true;
}

void HoneycombProjectorSyncTest::theStateShowsTheQuestionOnlyWhileTheTeacherShowsIt()
{
    QFETCH(bool, onProjector);
    QFETCH(bool, optionsUncovered);
    QFETCH(bool, answerUncovered);
    QFETCH(bool, questionSent);
    QFETCH(bool, optionsSent);

    // A padded text and a whitespace-only entry check that option texts are trimmed and blanks
    // dropped before they are sent.
    const QStringList optionTexts{u" القاهرة "_s, u"   "_s, u"الرياض"_s, u"دمشق"_s};
    makeGame(roundOf({multipleChoice(u"mc"_s, optionTexts, 2)}));
    HoneycombGameController &game = m_game->game();
    // The turn has to be given before the tap produces a current question.
    game.handleLotteryResult(red);
    m_game->tap(7);
    QVERIFY(m_game->state().currentQuestion);
    game.setShowQuestionOnProjector(onProjector);
    if (optionsUncovered)
        game.toggleOptions();
    if (answerUncovered)
        game.toggleAnswer();

    const QVariantMap map = m_sync->projectorState().toMap();

    QCOMPARE(map.value(u"show_question"_s).toBool(), questionSent);
    // When the question is not sent, the keys hold null rather than an empty string.
    QCOMPARE(map.value(u"question_text"_s).isNull(), !questionSent);
    QCOMPARE(map.value(u"cell_label"_s).isNull(), !questionSent);
    if (questionSent) {
        QCOMPARE(map.value(u"question_text"_s).toString(), u"اختر الصحيح"_s);
        QCOMPARE(map.value(u"cell_label"_s).toString(), m_game->state().board.cells.at(7).label);
    }
    QCOMPARE(map.value(u"show_options"_s).toBool(), optionsSent);
    // From the four texts above the projector gets three: "   " is dropped and " القاهرة " is
    // trimmed.
    QCOMPARE(map.value(u"option_texts"_s).toStringList(),
             optionsSent ? (QStringList{u"القاهرة"_s, u"الرياض"_s, u"دمشق"_s}) : QStringList());
    // Nothing marks which option is right, whatever the teacher uncovers on the main screen.
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    // These are substring checks on the whole compact JSON, so any key or value containing these
    // words fails the test.
    QVERIFY(!json.contains("is_correct"));
    QVERIFY(!json.contains("answer"));
    QVERIFY(!json.contains("correct"));
}

void HoneycombProjectorSyncTest::aTrueFalseQuestionWithoutOptionsOffersTrueAndFalse()
{
    makeGame(roundOf({trueFalse(u"tf"_s)}));
    m_game->game().handleLotteryResult(red);
    m_game->tap(0);
    m_game->game().setShowQuestionOnProjector(true);
    m_game->game().toggleOptions();

    const QVariantMap map = m_sync->projectorState().toMap();

    // The true/false question has no options of its own, yet it gets the two fixed texts; the
    // helper gives an empty list when there is no question at all.
    QCOMPARE(map.value(u"option_texts"_s).toStringList(), (QStringList{u"صح"_s, u"خطأ"_s}));
    QCOMPARE(honeycombProjectorOptionTexts(std::nullopt), QStringList());
}

void HoneycombProjectorSyncTest::theStateFollowsTheGameAndTheMainWindowsTheme()
{
    // Three rounds, so the label reads round 1 of 3.
    makeGame(plainRound(3));
    HoneycombGameController &game = m_game->game();
    game.handleLotteryResult(red);
    // Tap 3 and judge it correct, so red owns cell 3. Tap 12 and start the timer, so 12 is
    // selected with the timer running. The clock has not moved, so all 30 seconds remain.
    m_game->tap(3);
    game.handleCorrect();
    m_game->tap(12);
    game.handleStartTimer();
    // The colour's components 0x0b, 0x7a, 0x55 come back as the upper-case hex string checked
    // below.
    m_sync->setTheme(u"occasion_eid"_s, QColor(0x0b, 0x7a, 0x55));

    const HoneycombProjectorState state = m_sync->projectorState();

    QCOMPARE(state.board, m_game->state().board);
    QCOMPARE(state.owners, (HoneycombOwnerMap{{3, red}}));
    QCOMPARE(state.selectedCellIndex, std::optional<int>(12));
    QCOMPARE(state.activeTeam, m_game->state().activeTeam);
    QCOMPARE(state.playMode, HoneycombPlayMode::turns);
    QCOMPARE(state.roundLabel, u"الجولة 1 من 3"_s);
    QCOMPARE(state.remainingSeconds, 30);
    QVERIFY(state.timerRunning);
    QCOMPARE(state.questionText, std::optional<QString>(questionText));
    QCOMPARE(state.questionCategory, std::optional<QString>(u"جغرافيا"_s));
    QCOMPARE(state.cellLabel, std::optional<QString>(m_game->state().board.cells.at(12).label));
    QCOMPARE(state.themeId, u"occasion_eid"_s);
    QCOMPARE(state.themeColorHex, std::optional<QString>(u"#0B7A55"_s));
}

// ---- sending

void HoneycombProjectorSyncTest::withoutAWindowChangesSendNothing()
{
    m_game->game().handleLotteryResult(red);
    m_game->tap(2);
    m_game->game().handleCorrect();
    // At least three changes fired, so any sending would have been triggered.
    QVERIFY(m_game->changes->size() >= 3);

    passTime(100ms);

    // No timer is pending: without a window the sync does not even schedule a send.
    QCOMPARE(m_game->clock.pendingCount(), 0);
    // The host still lists only the one window it had from the start, so nothing was created.
    QCOMPARE(awaitTask(m_host->windows()).size(), 1);
    QVERIFY(m_windows->calls.isEmpty());
}

void HoneycombProjectorSyncTest::aBurstOfChangesSendsOnceAfterTheLastChange()
{
    openWindow();
    HoneycombGameController &game = m_game->game();
    const milliseconds start = m_game->clock.now();

    // Changes come at 0, 10 and 20 ms. If the first change's timer were not restarted it would
    // fire at 30 ms, but nothing is sent by 49 ms.
    game.handleLotteryResult(red);
    passTime(10ms);
    m_game->tap(6);
    passTime(10ms);
    game.setShowQuestionOnProjector(true);
    passTime(29ms);
    QVERIFY(m_windows->calls.isEmpty());
    passTime(1ms);

    QCOMPARE(m_windows->calls.size(), 1);
    // The single send comes 30 ms after the last change (20 + 30 = 50).
    QCOMPARE(m_windows->calls.at(0).at - start, 50ms);
    QCOMPARE(m_windows->calls.at(0).method, u"honeycomb_projector_state"_s);
    // The argument is the whole current state as a map, under the method name checked above.
    QCOMPARE(m_windows->calls.at(0).argument, m_sync->projectorState().toMap());
    QCOMPARE(m_windows->calls.at(0).argument.value(u"question_text"_s).toString(), questionText);
    // A quiet stretch with no changes sends nothing more.
    passTime(200ms);
    QCOMPARE(m_windows->calls.size(), 1);
}

void HoneycombProjectorSyncTest::anOrdinarySendIgnoresTheReply_data()
{
    QTest::addColumn<Answer>("answer");

    QTest::newRow("fail") << Answer::fail;
    QTest::newRow("no") << Answer::no;
    QTest::newRow("yes") << Answer::yes;
    QTest::newRow("nothing") << Answer::nothing;
}

void HoneycombProjectorSyncTest::anOrdinarySendIgnoresTheReply()
{
    QFETCH(Answer, answer);
    const WindowId window = openWindow();
    // This is set after opening, so it affects only the ordinary sends that follow.
    m_windows->script = {answer};

    m_game->game().handleLotteryResult(red);
    // Each change is followed by 200 ms, so each gets a send of its own.
    passTime(200ms);
    m_game->tap(8);
    passTime(200ms);

    // One send per change, no retry, and the window stays attached for the next change.
    QCOMPARE(m_windows->calls.size(), 2);
    QCOMPARE(m_sync->projectorWindow(), std::optional<WindowId>(window));
    QVERIFY(messages().isEmpty());
}

// ---- opening and re-attaching

void HoneycombProjectorSyncTest::theFirstStateIsRetriedUntilTheWindowAnswers_data()
{
    // attempts are call times relative to the start; openFor is how long the opening task ran;
    // shownMessages are the messages expected afterwards.
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<QList<milliseconds>>("attempts");
    QTest::addColumn<milliseconds>("openFor");
    QTest::addColumn<QStringList>("shownMessages");

    const QStringList none;
    const QStringList syncFailed{HoneycombProjectorSync::syncFailedMessage};
    // Seven attempts 160 ms apart, the first at once.
    const QList<milliseconds> seven{0ms, 160ms, 320ms, 480ms, 640ms, 800ms, 960ms};

    QTest::newRow("yes at once") << QList<Answer>{Answer::yes} << QList<milliseconds>{0ms} << 0ms << none;
    // A handler that returns no value is taken as having accepted the state.
    QTest::newRow("no reply counts as taken")
        << QList<Answer>{Answer::nothing} << QList<milliseconds>{0ms} << 0ms << none;
    // Three refusals mixed with failures, then yes: four attempts, and opening ends with the
    // fourth at 480 ms.
    QTest::newRow("yes at the fourth attempt") << QList<Answer>{Answer::fail, Answer::no, Answer::fail, Answer::yes}
                                               << QList<milliseconds>{0ms, 160ms, 320ms, 480ms} << 480ms << none;
    QTest::newRow("yes at the seventh attempt")
        << QList<Answer>{Answer::no, Answer::no, Answer::no, Answer::no, Answer::no, Answer::no, Answer::yes} << seven
        << 960ms << none;
    // The wait follows the seventh attempt too.
    QTest::newRow("no seven times") << QList<Answer>{Answer::no} << seven << 1120ms << syncFailed;
    // With a one-entry script, fail repeats on every call; opening ends 160 ms after the seventh
    // attempt (960 + 160 = 1120).
    QTest::newRow("failing seven times") << QList<Answer>{Answer::fail} << seven << 1120ms << syncFailed;
}

void HoneycombProjectorSyncTest::theFirstStateIsRetriedUntilTheWindowAnswers()
{
    QFETCH(QList<Answer>, script);
    QFETCH(QList<milliseconds>, attempts);
    QFETCH(milliseconds, openFor);
    QFETCH(QStringList, shownMessages);
    m_windows->script = script;
    // The spy is created before opening, so both the true and the false emission are caught.
    QSignalSpy opening(m_sync.get(), &HoneycombProjectorSync::openingChanged);
    const milliseconds start = m_game->clock.now();

    const QCoro::Task<> open = m_sync->openProjectorWindow();
    // The opening flag is already up before any time has passed.
    QVERIFY(m_sync->isOpening());
    QVERIFY(passTimeUntilDone(open));

    QList<milliseconds> times;
    for (const milliseconds at : m_windows->callTimes())
        times.append(at - start);
    QCOMPARE(times, attempts);
    QCOMPARE(m_game->clock.now() - start, openFor);
    QCOMPARE(messages(), shownMessages);
    // Created hidden with the state as its launch argument, then shown; kept even when it never answered.
    const QList<WindowDefinition> windows = awaitTask(m_host->windows());
    // The window that was there from the start, plus the one opening created.
    QCOMPARE(windows.size(), 2);
    QCOMPARE(m_sync->projectorWindow(), std::optional<WindowId>(windows.at(1).id));
    // The clock moved but the game did not change, so the launch state equals the current state.
    QCOMPARE(*HoneycombProjectorProtocol::decodeLaunchState(windows.at(1).launchArgument), m_sync->projectorState());
    QVERIFY(isShown(windows.at(1).id));
    QVERIFY(!m_sync->isOpening());
    // Exactly one rise and one fall of the opening flag, even in rows with seven attempts.
    QCOMPARE(opening.size(), 2);
    QCOMPARE(opening.at(0).at(0).toBool(), true);
    QCOMPARE(opening.at(1).at(0).toBool(), false);
}

void HoneycombProjectorSyncTest::openingFindsTheKeptWindowInsteadOfCreatingASecond()
{
    // A window of another type is listed by the host and must not be taken for the projector.
    const WindowDefinition other = awaitTask(m_host->createWindow(uR"({"window_type":"report"})"_s));
    const WindowId kept = keepProjectorWindow();
    QVERIFY(!isShown(kept));

    // A new game does not take the kept window on its own; the button finds it.
    m_game->game().handleLotteryResult(red);
    // After the game changes and 100 ms pass, still nothing has been sent to the kept window.
    passTime(100ms);
    QVERIFY(m_windows->calls.isEmpty());
    const QCoro::Task<> open = m_sync->openProjectorWindow();
    QVERIFY(passTimeUntilDone(open));

    // Still three windows: the initial one, the report and the kept one. No new window was
    // created.
    QCOMPARE(awaitTask(m_host->windows()).size(), 3);
    QCOMPARE(m_sync->projectorWindow(), std::optional<WindowId>(kept));
    QVERIFY(isShown(kept));
    QVERIFY(!isShown(other.id));
    // Taking the kept window sends the current state once, and it is accepted at once.
    QCOMPARE(m_windows->calls.size(), 1);
    QCOMPARE(m_windows->calls.at(0).argument, m_sync->projectorState().toMap());
}

void HoneycombProjectorSyncTest::aKnownWindowIsShownAgainAndSyncedAtOnce()
{
    const WindowId window = openWindow();
    // Hidden through the host alone; the sync still holds the window's id.
    awaitTask(m_host->hide(window));

    m_windows->script = {Answer::yes};
    // Opening again shows the known window and sends once, without creating another window and
    // without retries.
    const QCoro::Task<> again = m_sync->openProjectorWindow();
    QVERIFY(passTimeUntilDone(again));

    QVERIFY(isShown(window));
    QCOMPARE(m_windows->calls.size(), 1);
    QCOMPARE(awaitTask(m_host->windows()).size(), 2);
    QVERIFY(messages().isEmpty());
}

void HoneycombProjectorSyncTest::pressingTheButtonWhileOpeningDoesNothing()
{
    // The first attempt at 0 ms is refused and the retry comes at 160 ms, so at 80 ms opening is
    // still under way.
    m_windows->script = {Answer::no, Answer::yes};
    const QCoro::Task<> first = m_sync->openProjectorWindow();
    passTime(80ms);
    QVERIFY(m_sync->isOpening());

    const QCoro::Task<> second = m_sync->openProjectorWindow();
    // A second press returns a task that is already finished.
    QVERIFY(second.isReady());
    QVERIFY(passTimeUntilDone(first));

    // Both calls belong to the first opening; the second press added no attempt and no window.
    QCOMPARE(m_windows->calls.size(), 2);
    QCOMPARE(awaitTask(m_host->windows()).size(), 2);
    QVERIFY(!m_sync->isOpening());
}

void HoneycombProjectorSyncTest::aWindowThatCannotBeCreatedIsReported()
{
    // The role decision now throws, so the host cannot create the window.
    m_windows->refuseCreation = true;

    const QCoro::Task<> open = m_sync->openProjectorWindow();
    QVERIFY(passTimeUntilDone(open));

    // One openFailedMessage, no attached window, and the opening flag is down again.
    QCOMPARE(messages(), QStringList{HoneycombProjectorSync::openFailedMessage});
    QCOMPARE(m_sync->projectorWindow(), std::nullopt);
    QVERIFY(!m_sync->isOpening());
    QCOMPARE(awaitTask(m_host->windows()).size(), 1);

    // The teacher tries again once the machine allows it.
    m_windows->refuseCreation = false;
    const QCoro::Task<> again = m_sync->openProjectorWindow();
    QVERIFY(passTimeUntilDone(again));
    QVERIFY(m_sync->projectorWindow());
    // The successful retry adds no message.
    QCOMPARE(messages().size(), 1);
}

void HoneycombProjectorSyncTest::reattachingTakesTheKeptWindowSilently_data()
{
    QTest::addColumn<bool>("windowKept");
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("attached");

    // fail then yes attaches on the second attempt; a repeated no gives up after seven attempts;
    // without a kept window nothing is called.
    QTest::newRow("kept window answers") << true << QList<Answer>{Answer::fail, Answer::yes} << 2 << true;
    QTest::newRow("kept window never answers") << true << QList<Answer>{Answer::no} << 7 << false;
    QTest::newRow("no window kept") << false << QList<Answer>{Answer::yes} << 0 << false;
}

void HoneycombProjectorSyncTest::reattachingTakesTheKeptWindowSilently()
{
    QFETCH(bool, windowKept);
    QFETCH(QList<Answer>, script);
    QFETCH(int, attempts);
    QFETCH(bool, attached);
    // Created before attaching, so the sync has to find it among the host's windows.
    const std::optional<WindowId> kept = windowKept ? std::optional<WindowId>(keepProjectorWindow()) : std::nullopt;
    m_windows->script = script;

    const QCoro::Task<> attach = m_sync->attachExistingProjectorWindow();
    QVERIFY(passTimeUntilDone(attach));

    QCOMPARE(m_windows->calls.size(), attempts);
    QCOMPARE(m_sync->projectorWindow(), attached ? kept : std::nullopt);
    // Unlike opening, re-attaching reports nothing even when all seven attempts fail.
    QVERIFY(messages().isEmpty());
    QVERIFY(!m_sync->isOpening());
    QCOMPARE(awaitTask(m_host->windows()).size(), windowKept ? 2 : 1);
    // The kept window ends up shown whether or not it was attached.
    if (kept)
        QVERIFY(isShown(*kept));
}

// ---- leaving the round

void HoneycombProjectorSyncTest::theHandOverSendsTheBoardWithoutTheQuestion_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("stillAttached");
    QTest::addColumn<bool>("shownAfterLeaving");

    // yes and no reply count as a hand-over. A refusal keeps the window attached but hides it when
    // the sync goes. A failure detaches the window, so the sync's destructor leaves it shown.
    QTest::newRow("yes") << Answer::yes << true << true << true;
    QTest::newRow("nothing") << Answer::nothing << true << true << true;
    QTest::newRow("no: kept, hidden on leaving") << Answer::no << false << true << false;
    QTest::newRow("fail: forgotten") << Answer::fail << false << false << true;
}

void HoneycombProjectorSyncTest::theHandOverSendsTheBoardWithoutTheQuestion()
{
    QFETCH(Answer, answer);
    QFETCH(bool, handedOver);
    QFETCH(bool, stillAttached);
    QFETCH(bool, shownAfterLeaving);
    const WindowId window = openWindow();
    HoneycombGameController &game = m_game->game();
    game.handleLotteryResult(red);
    m_game->tap(4);
    // These changes leave a debounced send pending when the hand-over starts.
    game.setShowQuestionOnProjector(true);
    game.toggleOptions();
    // The one reply the window gives to the hand-over.
    m_windows->script = {answer};

    QCoro::Task<bool> handOver = m_sync->prepareForNextRound();
    // The hand-over resolves within 1 ms whatever the reply, so it makes one attempt without
    // retrying; the following 100 ms would reveal any late send.
    QVERIFY(passTimeUntilDone(handOver, 1ms));
    passTime(100ms);

    // awaitTask consumes the task, so it is moved in.
    QCOMPARE(awaitTask(std::move(handOver)), handedOver);
    // Only the hand-over went out: the send the last change queued would have shown the question again.
    QCOMPARE(m_windows->calls.size(), 1);
    const QVariantMap sent = m_windows->calls.at(0).argument;
    // The hand-over state drops the question and the options but keeps the selected cell.
    QCOMPARE(sent.value(u"show_question"_s).toBool(), false);
    QVERIFY(sent.value(u"question_text"_s).isNull());
    QVERIFY(sent.value(u"option_texts"_s).isNull());
    QCOMPARE(sent.value(u"selected_cell_index"_s).toInt(), 4);
    QCOMPARE(m_sync->isHandedOver(), handedOver);
    QCOMPARE(m_sync->projectorWindow().has_value(), stillAttached);

    // Destroying the sync decides what happens to a window that is still attached; the widget
    // itself always survives.
    m_sync.reset();
    QCOMPARE(isShown(window), shownAfterLeaving);
    QVERIFY(m_host->widget(window));
}

// Red claims cells 0 to 4 in turn. After each of red's first four claims, green taps a cell from
// 20 on and misses, which gives the turn back to red. Two seconds let every pending send go out,
// then the recorded calls are cleared, so callers count only what comes after the win.
bool HoneycombProjectorSyncTest::winTheRoundForRed()
{
    HoneycombGameController &game = m_game->game();
    game.handleLotteryResult(red);
    game.setShowQuestionOnProjector(true);
    for (int column = 0; column < 5; ++column) {
        m_game->tap(column);
        game.handleCorrect();
        // After the fifth claim the round is already decided, so green takes no further turn.
        if (column < 4) {
            m_game->tap(20 + column);
            m_game->wrong();
        }
    }
    passTime(2s);
    m_windows->calls.clear();
    return m_game->state().winner == red;
}

void HoneycombProjectorSyncTest::theNextRoundReattachesTheWindowHandedOver()
{
    // Three rounds, so winning the first leads on to a next round.
    makeGame(plainRound(3));
    const WindowId window = openWindow();
    HoneycombGameController &game = m_game->game();
    QVERIFY(winTheRoundForRed());

    // Continuing after the victory runs the hand-over while the sync is still alive.
    const QCoro::Task<> next = game.continueAfterVictory();
    QVERIFY(passTimeUntilDone(next));
    m_sync.reset(); // the next round's portal replaces the screen

    // One next round was requested, marked to re-attach the projector and carrying the
    // show-question choice; the only call was the hand-over, which had no question, and the window
    // stays shown.
    QCOMPARE(m_game->nextRounds.size(), 1);
    QVERIFY(m_game->nextRounds.at(0).reattachProjector);
    QVERIFY(m_game->nextRounds.at(0).showQuestionOnProjector);
    QCOMPARE(m_windows->calls.size(), 1);
    QCOMPARE(m_windows->calls.at(0).argument.value(u"show_question"_s).toBool(), false);
    QVERIFY(isShown(window));

    // The next round's screen takes the same window after its first frame.
    HoneycombRoundInputs inputs = m_game->nextRounds.at(0);
    // A fresh game and sync on the same host stand for the next round's screen.
    TestGame nextRound(inputs);
    HoneycombProjectorSync nextSync(nextRound.game(), *m_host, nextRound.clock);
    const QCoro::Task<> attach = nextSync.attachExistingProjectorWindow();
    runQueuedCalls();
    // Attaching succeeds with queued calls alone, without the clock moving, so the first attempt
    // was accepted.
    QVERIFY(attach.isReady());
    QCOMPARE(nextSync.projectorWindow(), std::optional<WindowId>(window));
    // The state sent on re-attaching reflects the next round: round 2 of 3, with one round won by
    // team one.
    QCOMPARE(m_windows->calls.last().argument.value(u"round_label"_s).toString(), u"الجولة 2 من 3"_s);
    QCOMPARE(m_windows->calls.last().argument.value(u"team_one_round_wins"_s).toInt(), 1);
}

void HoneycombProjectorSyncTest::aRoundThatOutlivesItsSyncGoesOnWithoutAHandOver()
{
    makeGame(plainRound(3));
    const WindowId window = openWindow();
    QVERIFY(winTheRoundForRed());
    m_sync.reset(); // the screen's children go one by one: the sync may go before the controller

    // With no sync left there is no hand-over: the next round is not marked to re-attach, nothing
    // is sent, and the window stays hidden by the sync's destructor.
    const QCoro::Task<> next = m_game->game().continueAfterVictory();
    QVERIFY(passTimeUntilDone(next));

    QCOMPARE(m_game->nextRounds.size(), 1);
    QVERIFY(!m_game->nextRounds.at(0).reattachProjector);
    QVERIFY(m_windows->calls.isEmpty());
    QVERIFY(!isShown(window));
}

void HoneycombProjectorSyncTest::leavingTheGameHidesTheWindowButNeverClosesIt()
{
    const WindowId window = openWindow();
    QVERIFY(isShown(window));
    m_game->game().handleLotteryResult(red); // a send is still pending when the screen goes

    // The send left pending by the change above never goes out once the sync is gone.
    m_sync.reset();
    passTime(100ms);

    QVERIFY(!isShown(window));
    QVERIFY(m_windows->calls.isEmpty());
    const QList<WindowDefinition> windows = awaitTask(m_host->windows());
    // The window is hidden but still listed, as the second window.
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.at(1).id, window);
}

void HoneycombProjectorSyncTest::leavingWhileTheWindowIsOpeningStopsTheRetries()
{
    // A one-entry script refuses every attempt; within 200 ms there are two, at 0 and 160 ms.
    m_windows->script = {Answer::no};
    const QCoro::Task<> open = m_sync->openProjectorWindow();
    passTime(200ms);
    QCOMPARE(m_windows->calls.size(), 2);
    const WindowId window = awaitTask(m_host->windows()).at(1).id;

    // Two more seconds would allow several further attempts if retries went on after the sync was
    // gone.
    m_sync.reset();
    passTime(2s);

    // The opening task finishes once the sync is gone, no attempt follows the two already made,
    // and the window is hidden.
    QVERIFY(open.isReady());
    QCOMPARE(m_windows->calls.size(), 2);
    QVERIFY(!isShown(window));
}

// ---- end to end

void HoneycombProjectorSyncTest::aClaimOnTheMainBoardShowsOnTheProjectorAndTheAnswerNeverDoes()
{
    // The main window: the game's board as the game screen shows it.
    QWidget mainWindow;
    // Right to left like the game screen, so the tap point below is computed through the board
    // view's own fit.
    mainWindow.setLayoutDirection(Qt::RightToLeft);
    auto *mainBoard = new HoneycombBoardView(&mainWindow);
    (new QVBoxLayout(&mainWindow))->addWidget(mainBoard);
    HoneycombGameController &game = m_game->game();
    // Mirrors the controller into the main board on every change, as the game screen does.
    const auto showGame = [&] {
        const HoneycombGameState &state = game.state();
        HoneycombBoardInputs inputs;
        inputs.board = state.board;
        inputs.selectedCellIndex = state.selectedCellIndex;
        inputs.owners = state.cellOwners;
        mainBoard->setInputs(inputs);
    };
    QObject::connect(&game, &HoneycombGameController::changed, &mainWindow, showGame);
    showGame();
    // Taps on the main board go to the controller as cell indices.
    mainBoard->setOnCellTap([&](const HoneycombBoardCell &cell) { game.handleCellTap(cell.index); });
    m_host->setMainWindow(&mainWindow);
    // The real projector role decision replaces the scripted one, so the second window is a real
    // HoneycombProjectorApp.
    m_host->setRoleDecision(honeycombProjectorRoleDecision(*m_host));
    mainWindow.resize(900, 700);
    mainWindow.show();
    // The window must be exposed and laid out before the click can land on a cell.
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    const QCoro::Task<> open = m_sync->openProjectorWindow();
    QVERIFY(passTimeUntilDone(open));
    const WindowId window = m_sync->projectorWindow().value_or(-1);
    // The cast gives null if the host built some other widget.
    auto *projector = qobject_cast<HoneycombProjectorApp *>(m_host->widget(window));
    QVERIFY(projector);
    QVERIFY(projector->isVisible());
    QVERIFY(messages().isEmpty());

    // The teacher taps cell 12 on the main board, shows the question and both covers, and judges it right.
    game.handleLotteryResult(red);
    // The centre of cell (2, 2) in a size-5 geometry, mapped into the view's box, is the point the
    // test expects to select cell 12.
    const QPoint cell12 = mainBoard->boardFit().toBox(HoneycombGeometry(5).cellCenter(2, 2)).toPoint();
    QTest::mouseClick(mainBoard, Qt::LeftButton, {}, cell12);
    QCOMPARE(game.state().selectedCellIndex, std::optional<int>(12));
    game.setShowQuestionOnProjector(true);
    game.toggleOptions();
    // The answer is uncovered on the teacher's screen too, so the checks below cover the worst
    // case.
    game.toggleAnswer();
    // 30 ms after the last change the debounced send has reached the projector.
    passTime(30ms);
    QCOMPARE(projector->state().questionText, std::optional<QString>(questionText));
    QCOMPARE(projector->state().selectedCellIndex, std::optional<int>(12));

    game.handleCorrect();
    // The claim reaches the projector only when 30 ms have passed since the judgement, not a
    // millisecond earlier.
    passTime(29ms);
    QVERIFY(projector->state().owners.isEmpty());
    passTime(1ms);

    QCOMPARE(projector->state().owners, (HoneycombOwnerMap{{12, red}}));
    // The projector page's board view shows the same owners as the projector's state.
    QCOMPARE(projector->page()->boardView()->inputs().owners, (HoneycombOwnerMap{{12, red}}));
    QCOMPARE(projector->state().board, game.state().board);
    // The answer stayed on the teacher's screen: neither the state nor any text of the projector holds it.
    QVERIFY(!QJsonDocument(QJsonObject::fromVariantMap(projector->state().toMap()))
                 .toJson()
                 .contains(secretAnswer.toUtf8()));
    // Every text that a label or text block on the projector shows, to check what the class can
    // see.
    QStringList shownTexts;
    for (const QLabel *label : projector->findChildren<QLabel *>())
        shownTexts.append(label->text());
    for (const HoneycombProjectorTextBlock *block : projector->findChildren<HoneycombProjectorTextBlock *>())
        shownTexts.append(block->text());
    // The question is among the texts shown, so the absence of the answer below is not just an
    // empty screen.
    QVERIFY(shownTexts.contains(questionText));
    for (const QString &text : std::as_const(shownTexts))
        QVERIFY(!text.contains(secretAnswer));
}

// Builds main() for the test class, with the application object the widgets need.
QTEST_MAIN(HoneycombProjectorSyncTest)
#include "honeycomb_projector_sync_test.moc"
