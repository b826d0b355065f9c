/*
 * Drives the projector window end to end through MultiWindowHost. A launch argument encoding a
 * HoneycombProjectorState decides whether a new window becomes a HoneycombProjectorApp. Later
 * states arrive as maps through invoke on the state method and reach the page's board, status bar,
 * question card and golden-reward chooser. init gives each test a fresh host with the projector
 * role decision and cleanup destroys it, so no window outlives its test. The remaining tests drive
 * the question card alone for its chip, option columns, line limit and text direction, comparing
 * its drawing with the teacher's question panel.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_golden_reward_overlay.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_app.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_badges.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_display.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_page.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_question_card.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_role.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_status_bar.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_text_block.h"
#include "platform/windows/multi_window_error.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/app_badge.h"
#include "support/test_await.h"
#include "theme/theme_palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Read once so that valid sends and the rejection rows use the exact protocol string; the capitals
// row relies on an exact comparison.
const QString stateMethod = HoneycombProjectorProtocol::stateMethod;
// The seed expected when no theme is named or a catalog theme's colour cannot be read.
const QColor purple(0x5B, 0x3F, 0xD6);

// A 5 by 5 numbered board with team one to play, 75 seconds left and the timer not running. The
// failure tests compare against this state, so it must come out identical on every call.
HoneycombProjectorState openingState()
{
    HoneycombProjectorState state;
    state.board = honeycombNumberedBoard(5);
    state.activeTeam = HoneycombCellOwner::teamOne;
    state.roundLabel = u"الجولة 1 من 3"_s;
    state.remainingSeconds = 75;
    return state;
}

// Each call starts from a fresh opening state, so sending changed(...) and then openingState()
// restores every field the change touched.
HoneycombProjectorState changed(const std::function<void(HoneycombProjectorState &)> &change)
{
    HoneycombProjectorState state = openingState();
    change(state);
    return state;
}

// The 60-point margin keeps antialiased edges and tinted unclaimed cells from counting: (200, 120,
// 120) is reddish, (200, 150, 100) is not.
bool isReddish(const QColor &color)
{
    return color.red() > color.green() + 60 && color.red() > color.blue() + 60;
}

// A point of the cell away from its centre, where an unclaimed cell writes its label.
QColor colourInCell(HoneycombBoardView *board, int index)
{
    // The index maps to row index / size and column index % size: on a 5 board cell 12 is row 2,
    // column 2. The point is then moved left by 0.3 of a cell width from that centre.
    const int size = board->inputs().board.size;
    const HoneycombGeometry geometry(size);
    const QPointF logical = geometry.cellCenter(index / size, index % size) - QPointF(geometry.cellWidth * 0.3, 0);
    // boardFit maps board coordinates into the widget; the point is scaled by the device pixel
    // ratio because the grabbed image has physical pixels.
    const QPoint point = board->boardFit().toBox(logical).toPoint();
    return board->grab().toImage().pixelColor(point * board->devicePixelRatioF());
}

// Where a character is drawn: the same part drawn again with that character changed, the pixels that change. Every
// text here stands at the right, so a wider or narrower glyph moves only what stands left of it on its line, and the
// right edge of the change is the glyph's.
QRect change(const std::function<QImage(const QString &)> &draw, const QString &text, const QString &part,
             const QString &swap)
{
    // Draws the text twice, the second time with the last occurrence of part replaced. In
    // "(212°F)" swapping "2" touches the final digit, not the first.
    const QImage base = draw(text);
    QString changedText = text;
    changedText.replace(text.lastIndexOf(part), part.size(), swap);
    const QImage changed = draw(changedText);
    QRect changes;
    // A change of image size means the layout moved, so an empty rect is returned and the caller's
    // non-empty check fails.
    if (changed.size() != base.size())
        return changes;
    // Unions every differing pixel into one bounding rect.
    for (int y = 0; y < base.height(); ++y) {
        for (int x = 0; x < base.width(); ++x) {
            if (base.pixel(x, y) != changed.pixel(x, y))
                changes |= QRect(x, y, 1, 1);
        }
    }
    return changes;
}

} // namespace

class HoneycombProjectorAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void onlyProjectorArgumentsWithAStateBecomeAProjector_data();
    void onlyProjectorArgumentsWithAStateBecomeAProjector();
    void aClaimSentThroughTheHostShowsOnTheBoard();
    void callsItCannotTakeLeaveTheDisplayAsItWas_data();
    void callsItCannotTakeLeaveTheDisplayAsItWas();
    void anArgumentThatIsNoMapIsAnsweredNo_data();
    void anArgumentThatIsNoMapIsAnsweredNo();
    void theHandlerGoesWithTheView();
    void theStatusBarShowsTheRoundTheClockAndTheTeams_data();
    void theStatusBarShowsTheRoundTheClockAndTheTeams();
    void theQuestionCardShowsOnlyAShownQuestionWithText_data();
    void theQuestionCardShowsOnlyAShownQuestionWithText();
    void theChipNamesTheLetterOrElseTheCell_data();
    void theChipNamesTheLetterOrElseTheCell();
    void optionsSitInOneOrTwoColumns_data();
    void optionsSitInOneOrTwoColumns();
    void longQuestionsAreCutToTheCardsLimit_data();
    void longQuestionsAreCutToTheCardsLimit();
    void everyTextIsShownAsPlainText();
    void aLargerWindowEnlargesTheBarAndTheQuestion_data();
    void aLargerWindowEnlargesTheBarAndTheQuestion();
    void theThemeComesFromTheStateAlone_data();
    void theThemeComesFromTheStateAlone();
    void theGoldenChooserShowsInertWhileOpenForATeam();
    void theClassReadsEachTextAsTheTeachersPanelShowsIt_data();
    void theClassReadsEachTextAsTheTeachersPanelShowsIt();

private:
    // Returns null when the created window's widget is not a projector app, and only shows the
    // window when it is one.
    HoneycombProjectorApp *createProjector(const HoneycombProjectorState &state);
    std::optional<bool> send(const HoneycombProjectorState &state);

    // Owned here so cleanup can destroy every window; m_window remembers the last created window,
    // which send targets.
    std::unique_ptr<MultiWindowHost> m_host;
    WindowId m_window = 0;
};

void HoneycombProjectorAppTest::init()
{
    m_host = std::make_unique<MultiWindowHost>();
    // The role decision is installed before any createWindow so that launch arguments can select
    // the projector.
    m_host->setRoleDecision(honeycombProjectorRoleDecision(*m_host));
}

void HoneycombProjectorAppTest::cleanup()
{
    m_host.reset();
}

HoneycombProjectorApp *HoneycombProjectorAppTest::createProjector(const HoneycombProjectorState &state)
{
    // awaitTask blocks until the host's task ends. The window gets 1366 by 768 before showing, the
    // size the scaling test treats as scale 1.
    const WindowDefinition window = awaitTask(
        m_host->createWindow(HoneycombProjectorProtocol::encodeLaunchArguments(state)));
    m_window = window.id;
    auto *app = qobject_cast<HoneycombProjectorApp *>(m_host->widget(window.id));
    if (app) {
        app->resize(1366, 768);
        awaitTask(m_host->show(window.id));
    }
    return app;
}

std::optional<bool> HoneycombProjectorAppTest::send(const HoneycombProjectorState &state)
{
    // The state goes over the wire as its map; the reply is the window's boolean answer.
    return awaitTask(m_host->invoke(m_window, stateMethod, state.toMap()));
}

void HoneycombProjectorAppTest::onlyProjectorArgumentsWithAStateBecomeAProjector_data()
{
    QTest::addColumn<QString>("launchArgument");
    QTest::addColumn<bool>("projector");

    // The state must be a JSON object under the projector window type. An empty object is accepted
    // and fills in defaults, while a missing state, a list, another window type or no argument
    // yield some other root.
    QTest::newRow("projector with a state")
        << HoneycombProjectorProtocol::encodeLaunchArguments(openingState()) << true;
    QTest::newRow("projector with an empty state") << uR"({"window_type":"honeycomb_projector","state":{}})"_s << true;
    QTest::newRow("projector without a state") << uR"({"window_type":"honeycomb_projector"})"_s << false;
    QTest::newRow("projector with a list for a state")
        << uR"({"window_type":"honeycomb_projector","state":[]})"_s << false;
    QTest::newRow("another window") << uR"({"window_type":"report","state":{}})"_s << false;
    QTest::newRow("no launch argument") << QString() << false;
}

void HoneycombProjectorAppTest::onlyProjectorArgumentsWithAStateBecomeAProjector()
{
    QFETCH(QString, launchArgument);
    QFETCH(bool, projector);

    const WindowDefinition window = awaitTask(m_host->createWindow(launchArgument));

    auto *app = qobject_cast<HoneycombProjectorApp *>(m_host->widget(window.id));
    QCOMPARE(app != nullptr, projector);
    // Windows are created hidden, and in no row does building a projector root for the host's
    // current window yield one.
    QVERIFY(!m_host->widget(window.id)->isVisible());
    QCOMPARE(createHoneycombProjectorRoot(m_host->currentWindow(), *m_host), nullptr);
    if (!app)
        return;
    QCOMPARE(app->windowTitle(), u"خلية التحدي - شاشة العرض"_s);
    QCOMPARE(app->layoutDirection(), Qt::RightToLeft);
    // The projector board takes no taps; it only mirrors the teacher's state.
    QVERIFY(!app->page()->boardView()->hasCellTapHandler());
    QCOMPARE(app->state(), *HoneycombProjectorProtocol::decodeLaunchState(launchArgument));
    QCOMPARE(app->page()->statusBar()->roundBadge()->text(), app->state().roundLabel);
}

void HoneycombProjectorAppTest::aClaimSentThroughTheHostShowsOnTheBoard()
{
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    QVERIFY(QTest::qWaitForWindowExposed(app));
    HoneycombBoardView *board = app->page()->boardView();
    // Cell 12 is the centre cell of the 5 board and starts unclaimed.
    QVERIFY(!isReddish(colourInCell(board, 12)));

    const std::optional<bool> reply = send(changed([](HoneycombProjectorState &s) {
        // Only cell 12 goes to team one, so its neighbour 13 serves as the unclaimed control
        // below.
        s.owners = {{12, HoneycombCellOwner::teamOne}};
        s.selectedCellIndex = std::nullopt;
    }));

    QCOMPARE(reply, std::optional<bool>(true));
    QCOMPARE(board->inputs().owners, (HoneycombOwnerMap{{12, HoneycombCellOwner::teamOne}}));
    QVERIFY(isReddish(colourInCell(board, 12)));
    QVERIFY(!isReddish(colourInCell(board, 13)));
}

void HoneycombProjectorAppTest::callsItCannotTakeLeaveTheDisplayAsItWas_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantMap>("argument");
    QTest::addColumn<QString>("message");

    // A valid state, so each failure comes only from the method name or the one bad field.
    const QVariantMap claim = changed([](HoneycombProjectorState &s) {
                                  s.owners = {{3, HoneycombCellOwner::teamTwo}};
                              }).toMap();
    QTest::newRow("another method") << u"reset"_s << claim << u"Unsupported projector method: reset"_s;
    QTest::newRow("method name in capitals")
        << u"HONEYCOMB_PROJECTOR_STATE"_s << claim << u"Unsupported projector method: HONEYCOMB_PROJECTOR_STATE"_s;
    QVariantMap unreadable = claim;
    // A QMap<int, QVariant> under "board" replaces the expected field, so the state cannot be
    // decoded.
    unreadable.insert(u"board"_s, QVariant::fromValue(QMap<int, QVariant>{{0, 6}}));
    QTest::newRow("a state that cannot be read") << stateMethod << unreadable << u"تعذر قراءة حالة شاشة العرض"_s;
}

void HoneycombProjectorAppTest::callsItCannotTakeLeaveTheDisplayAsItWas()
{
    QFETCH(QString, method);
    QFETCH(QVariantMap, argument);
    QFETCH(QString, message);
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    const HoneycombBoardInputs shown = app->page()->boardView()->inputs();

    // MultiWindowError is caught before AppError, so a host-level failure is reported as such
    // instead of being judged by its message.
    try {
        awaitTask(m_host->invoke(m_window, method, argument));
        QFAIL("the call should fail");
    } catch (const MultiWindowError &) {
        QFAIL("the window's own failure should arrive, not a host error");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), message);
    }

    // After a refused call both the stored state and the board's inputs match what was shown
    // before.
    QCOMPARE(app->state(), openingState());
    QCOMPARE(app->page()->boardView()->inputs(), shown);
}

void HoneycombProjectorAppTest::anArgumentThatIsNoMapIsAnsweredNo_data()
{
    QTest::addColumn<QVariant>("argument");

    // Each row is a non-map argument: invalid, null, the JSON launch text, a list wrapping a valid
    // map, and a number.
    QTest::newRow("nothing") << QVariant();
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    QTest::newRow("the launch argument's text")
        << QVariant(HoneycombProjectorProtocol::encodeLaunchArguments(openingState()));
    QTest::newRow("a list") << QVariant(QVariantList{openingState().toMap()});
    QTest::newRow("a number") << QVariant(12);
}

void HoneycombProjectorAppTest::anArgumentThatIsNoMapIsAnsweredNo()
{
    QFETCH(QVariant, argument);
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    // A claim is applied first so the shown state differs from the opening one, which makes
    // "unchanged" below a real check.
    QCOMPARE(send(changed([](HoneycombProjectorState &s) {
                 s.owners = {{3, HoneycombCellOwner::teamTwo}};
             })),
             std::optional<bool>(true));
    const HoneycombProjectorState shown = app->state();

    // The host's calls always carry a map, so the window's handler is asked directly.
    QCOMPARE(app->receive(stateMethod, argument), std::optional<bool>(false));

    QCOMPARE(app->state(), shown);
    QCOMPARE(app->page()->boardView()->inputs().owners, shown.owners);
}

void HoneycombProjectorAppTest::theHandlerGoesWithTheView()
{
    // A window whose root is something else, shown a projector view of its own for a while.
    const WindowId window = awaitTask(m_host->createWindow(u"{}"_s)).id;
    m_window = window;
    auto app = std::make_unique<HoneycombProjectorApp>(*m_host, window, openingState());
    QCOMPARE(send(openingState()), std::optional<bool>(true));

    // Destroying the app must remove its handler, so the next invoke fails with noHandler instead
    // of reaching a deleted object.
    app.reset();

    try {
        send(openingState());
        QFAIL("the call should fail");
    } catch (const MultiWindowError &error) {
        QCOMPARE(error.reason(), MultiWindowError::Reason::noHandler);
    }
}

void HoneycombProjectorAppTest::theStatusBarShowsTheRoundTheClockAndTheTeams_data()
{
    QTest::addColumn<HoneycombProjectorState>("state");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<bool>("individual");
    QTest::addColumn<bool>("teamOneActive");
    QTest::addColumn<bool>("teamTwoActive");

    using S = HoneycombProjectorState;
    QTest::newRow("clock/75 s running") << changed([](S &s) { s.timerRunning = true; }) << u"01:15"_s << false << false
                                        << true << false;
    QTest::newRow("clock/10 s running") << changed([](S &s) {
        s.remainingSeconds = 10;
        s.timerRunning = true;
    }) << u"00:10"_s << true << false << true
                                        << false;
    QTest::newRow("clock/11 s running") << changed([](S &s) {
        s.remainingSeconds = 11;
        s.timerRunning = true;
    }) << u"00:11"_s << false << false << true
                                        << false;
    QTest::newRow("clock/10 s stopped") << changed([](S &s) { s.remainingSeconds = 10; }) << u"00:10"_s << false
                                        << false << true << false;
    QTest::newRow("clock/ran out") << changed([](S &s) {
        s.remainingSeconds = 0;
        s.timerRunning = true;
    }) << u"00:00"_s << true << false
                                   << true << false;
    QTest::newRow("clock/below zero") << changed([](S &s) { s.remainingSeconds = -5; }) << u"00:00"_s << false << false
                                      << true << false;
    QTest::newRow("clock/over an hour") << changed([](S &s) { s.remainingSeconds = 3725; }) << u"62:05"_s << false
                                        << false << true << false;
    QTest::newRow("teams/green's turn") << changed([](S &s) { s.activeTeam = HoneycombCellOwner::teamTwo; })
                                        << u"01:15"_s << false << false << false << true;
    QTest::newRow("teams/nobody's turn") << changed([](S &s) { s.activeTeam = std::nullopt; }) << u"01:15"_s << false
                                         << false << false << false;
    QTest::newRow("individual") << changed([](S &s) {
        s.playMode = HoneycombPlayMode::individual;
        s.activeTeam = HoneycombCellOwner::individual;
    }) << u"01:15"_s << false << true
                                << false << false;
}

void HoneycombProjectorAppTest::theStatusBarShowsTheRoundTheClockAndTheTeams()
{
    QFETCH(HoneycombProjectorState, state);
    QFETCH(QString, time);
    QFETCH(bool, urgent);
    QFETCH(bool, individual);
    QFETCH(bool, teamOneActive);
    QFETCH(bool, teamTwoActive);
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    // Wins are set after the fetch, so every row expects the badges to read 2 and 1.
    state.teamOneRoundWins = 2;
    state.teamTwoRoundWins = 1;

    QCOMPARE(send(state), std::optional<bool>(true));

    const HoneycombProjectorStatusBar *bar = app->page()->statusBar();
    QCOMPARE(bar->roundBadge()->text(), u"الجولة 1 من 3"_s);
    QCOMPARE(bar->timerBadge()->text(), time);
    // The urgent clock turns a fixed red, and otherwise uses the theme's primary colour.
    QCOMPARE(bar->timerBadge()->color(), urgent ? QColor(0xC6, 0x28, 0x28) : app->tokens().primary);
    // The individual badge keeps its text in every mode but is visible only in individual mode,
    // where the two team badges hide.
    QCOMPARE(bar->individualBadge()->isVisible(), individual);
    QCOMPARE(bar->individualBadge()->text(), u"الوضع الفردي"_s);
    QCOMPARE(bar->teamOneBadge()->isVisible(), !individual);
    QCOMPARE(bar->teamTwoBadge()->isVisible(), !individual);
    QCOMPARE(bar->teamOneBadge()->text(), u"الأحمر  2"_s);
    QCOMPARE(bar->teamTwoBadge()->text(), u"الأخضر  1"_s);
    QCOMPARE(bar->teamOneBadge()->isActive(), teamOneActive);
    QCOMPARE(bar->teamTwoBadge()->isActive(), teamTwoActive);
}

void HoneycombProjectorAppTest::theQuestionCardShowsOnlyAShownQuestionWithText_data()
{
    QTest::addColumn<bool>("showQuestion");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<bool>("shown");

    QTest::newRow("shown with text") << true << std::optional<QString>(u"ما عاصمة المغرب؟"_s) << true;
    // Text of spaces only counts as no text, so the card stays hidden.
    QTest::newRow("shown, blank text") << true << std::optional<QString>(u"   "_s) << false;
    QTest::newRow("shown, no text") << true << std::optional<QString>() << false;
    QTest::newRow("not shown") << false << std::optional<QString>(u"ما عاصمة المغرب؟"_s) << false;
}

void HoneycombProjectorAppTest::theQuestionCardShowsOnlyAShownQuestionWithText()
{
    QFETCH(bool, showQuestion);
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, shown);
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    HoneycombProjectorPage *page = app->page();
    // Taken before any question, because a shown card takes height from the board.
    const int fullBoardHeight = page->boardView()->height();

    QCOMPARE(send(changed([&](HoneycombProjectorState &s) {
                 s.showQuestion = showQuestion;
                 s.questionText = text;
             })),
             std::optional<bool>(true));

    QCOMPARE(page->showsQuestion(), shown);
    // The card fades, so its visibility may lag the state and is polled.
    QTRY_COMPARE(page->questionCard()->isVisible(), shown);
    QCOMPARE(page->boardView()->height() < fullBoardHeight, shown);
    if (shown)
        QCOMPARE(page->questionCard()->questionText()->text(), *text);

    // Covering the question again fades the card out and gives the board its room back.
    QCOMPARE(send(openingState()), std::optional<bool>(true));
    QTRY_VERIFY(!page->questionCard()->isVisible());
    QCOMPARE(page->boardView()->height(), fullBoardHeight);
}

void HoneycombProjectorAppTest::theChipNamesTheLetterOrElseTheCell_data()
{
    QTest::addColumn<std::optional<QString>>("requiredLetter");
    QTest::addColumn<std::optional<QString>>("cellLabel");
    QTest::addColumn<std::optional<QString>>("category");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("categoryLine");

    using Text = std::optional<QString>;
    // The chip names the letter when one is given, otherwise the cell label. When both are blank
    // it hides, and a blank category hides the prefixed category line.
    QTest::newRow("letter and cell") << Text(u"ب"_s) << Text(u"7"_s) << Text(u"جغرافيا"_s) << u"الحرف ب"_s
                                     << u"المجال: جغرافيا"_s;
    QTest::newRow("blank letter, cell") << Text(u" "_s) << Text(u"7"_s) << Text() << u"الخلية 7"_s << QString();
    QTest::newRow("neither") << Text() << Text(u"  "_s) << Text(u" "_s) << QString() << QString();
}

void HoneycombProjectorAppTest::theChipNamesTheLetterOrElseTheCell()
{
    QFETCH(std::optional<QString>, requiredLetter);
    QFETCH(std::optional<QString>, cellLabel);
    QFETCH(std::optional<QString>, category);
    QFETCH(QString, chip);
    QFETCH(QString, categoryLine);
    HoneycombProjectorQuestionCard card;
    card.resize(900, 200);
    card.show();

    card.setState(changed([&](HoneycombProjectorState &s) {
        s.showQuestion = true;
        s.questionText = u"ما عاصمة المغرب؟"_s;
        s.requiredLetter = requiredLetter;
        s.cellLabel = cellLabel;
        s.questionCategory = category;
    }));

    // When the environment variable names a folder, each row saves a screenshot, its tag turned
    // into a file-name part.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
        card.grab().save(u"%1/projector-question-chip-%2.png"_s.arg(folder, tag));
    }
    QCOMPARE(card.chip()->isVisible(), !chip.isEmpty());
    QCOMPARE(card.chip()->text(), chip);
    QCOMPARE(card.categoryText()->isVisible(), !categoryLine.isEmpty());
    QCOMPARE(card.categoryText()->text(), categoryLine);
}

void HoneycombProjectorAppTest::optionsSitInOneOrTwoColumns_data()
{
    QTest::addColumn<int>("contentWidth");
    QTest::addColumn<bool>("showOptions");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("questionLines");

    const QStringList three{u"الرباط"_s, u"فاس"_s, u"مراكش"_s};
    // Two columns need at least two non-blank options and a content width of 700 or more: 900 with
    // three gives 2, 600 with four gives 1, exactly 700 with two gives 2. Without tiles the
    // question gets 8 lines, with tiles 6, and the seventh marker is its number.
    QTest::newRow("three, 900 wide") << 900 << true << three << QStringList{u"أ"_s, u"ب"_s, u"ج"_s} << 2 << 6;
    QTest::newRow("one, 900 wide") << 900 << true << QStringList{u"الرباط"_s} << QStringList{u"أ"_s} << 1 << 6;
    QTest::newRow("four, 600 wide") << 600 << true << (three + QStringList{u"طنجة"_s})
                                    << QStringList{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s} << 1 << 6;
    QTest::newRow("two, exactly 700 wide") << 700 << true << three.mid(0, 2) << QStringList{u"أ"_s, u"ب"_s} << 2 << 6;
    QTest::newRow("blank ones left out") << 900 << true << QStringList{u" "_s, u"فاس"_s, u""_s} << QStringList{u"أ"_s}
                                         << 1 << 6;
    QTest::newRow("only blank ones") << 900 << true << QStringList{u" "_s, u""_s} << QStringList() << 1 << 8;
    QTest::newRow("covered") << 900 << false << three << QStringList() << 1 << 8;
    QTest::newRow("seven") << 900 << true << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}
                           << QStringList{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s, u"هـ"_s, u"و"_s, u"7"_s} << 2 << 6;
}

void HoneycombProjectorAppTest::optionsSitInOneOrTwoColumns()
{
    QFETCH(int, contentWidth);
    QFETCH(bool, showOptions);
    QFETCH(QStringList, options);
    QFETCH(QStringList, markers);
    QFETCH(int, columns);
    QFETCH(int, questionLines);
    HoneycombProjectorQuestionCard card;
    card.setLayoutDirection(Qt::RightToLeft);
    card.setState(changed([&](HoneycombProjectorState &s) {
        s.showQuestion = true;
        s.showOptions = showOptions;
        s.optionTexts = options;
        s.questionText = u"ما عاصمة المغرب؟"_s;
    }));
    // The card is 44 wider than its content. At 900 content width two columns make each tile (900
    // - 10) / 2 = 445 wide.
    const int width = contentWidth + 44;
    card.resize(width, card.heightForWidth(width));
    card.show();

    QStringList shownMarkers;
    for (const HoneycombProjectorOptionTile *tile : card.optionTiles())
        shownMarkers.append(tile->marker());
    QCOMPARE(shownMarkers, markers);
    QCOMPARE(card.optionColumns(), columns);
    QCOMPARE(card.questionText()->maxLines(), questionLines);
    // The card's height limit is 190 without options and 330 with them.
    QVERIFY(card.height() <= (markers.isEmpty() ? 190 : 330));
    if (markers.size() >= 2) {
        const QRect first = card.optionTiles().at(0)->geometry();
        const QRect second = card.optionTiles().at(1)->geometry();
        QCOMPARE(first.width(), columns == 2 ? (contentWidth - 10) / 2 : contentWidth);
        // Read from the right: the first option on the right, the second beside it or below it.
        if (columns == 2) {
            QCOMPARE(first.top(), second.top());
            // In right-to-left order the first tile sits entirely to the right of the second.
            QVERIFY(first.left() > second.right());
        } else {
            QVERIFY(second.top() > first.bottom());
        }
    }
}

void HoneycombProjectorAppTest::longQuestionsAreCutToTheCardsLimit_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("limit");

    QTest::newRow("without options") << QStringList() << 190;
    QTest::newRow("with six options") << QStringList{u"أولى"_s,  u"ثانية"_s, u"ثالثة"_s,
                                                     u"رابعة"_s, u"خامسة"_s, u"سادسة"_s}
                                      << 330;
}

void HoneycombProjectorAppTest::longQuestionsAreCutToTheCardsLimit()
{
    QFETCH(QStringList, options);
    QFETCH(int, limit);
    HoneycombProjectorQuestionCard card;
    QString text;
    // 120 repeated words overflow the line limit in both rows.
    for (int word = 0; word < 120; ++word)
        text += u"كلمة "_s;
    card.setState(changed([&](HoneycombProjectorState &s) {
        s.showQuestion = true;
        s.showOptions = true;
        s.optionTexts = options;
        s.questionText = text;
    }));
    card.resize(1000, card.heightForWidth(1000));
    card.show();

    const HoneycombProjectorTextBlock *question = card.questionText();
    // Whole lines only: the card ends under the last line that fits.
    QVERIFY(card.height() <= limit);
    // Together with the previous check, the card ends within one line height of its limit, so only
    // whole lines are kept.
    QVERIFY(card.height() > limit - question->lineHeightPixels());
    QVERIFY(question->isElided());
    QVERIFY(question->shownLineCount() >= 1);
    QVERIFY(question->shownLineCount() <= question->maxLines());
    QVERIFY(question->geometry().bottom() < card.height());
    for (const HoneycombProjectorOptionTile *tile : card.optionTiles())
        QVERIFY(tile->geometry().bottom() < card.height());
}

void HoneycombProjectorAppTest::everyTextIsShownAsPlainText()
{
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    // Bold and image markup must come out as literal characters everywhere.
    const QString markup = u"<b>عاصمة</b> <img src=x>"_s;

    QCOMPARE(send(changed([&](HoneycombProjectorState &s) {
                 s.showQuestion = true;
                 s.showOptions = true;
                 s.questionText = markup;
                 s.questionCategory = markup;
                 s.optionTexts = {markup};
                 s.roundLabel = markup;
                 s.showGoldenRewardOverlay = true;
             })),
             std::optional<bool>(true));

    const HoneycombProjectorQuestionCard *card = app->page()->questionCard();
    QCOMPARE(card->questionText()->text(), markup);
    // The category line adds its prefix to the raw text.
    QCOMPARE(card->categoryText()->text(), u"المجال: "_s + markup);
    QCOMPARE(card->optionTiles().at(0)->text(), markup);
    QCOMPARE(app->page()->statusBar()->roundBadge()->text(), markup);
    // The golden overlay flag is set with team one active, so the labels of the chooser, if it
    // opens, are among those checked.
    for (const QLabel *label : app->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void HoneycombProjectorAppTest::aLargerWindowEnlargesTheBarAndTheQuestion_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<qreal>("scale");

    // The scale is the smaller ratio of (side - 28) to the designed side, clamped from 1 to 2. For
    // 1920 by 1080 the width gives 1892 / 1338, about 1.414, below the height's 1052 / 740. For
    // 3840 by 2160 both ratios pass 2, so 2 is used.
    QTest::newRow("1366 x 768: as designed") << QSize(1366, 768) << 1.0;
    QTest::newRow("1024 x 768: never smaller") << QSize(1024, 768) << 1.0;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << (1920.0 - 28) / (1366 - 28);
    QTest::newRow("1920 x 768: by the shorter side") << QSize(1920, 768) << 1.0;
    QTest::newRow("3840 x 2160: at most twice") << QSize(3840, 2160) << 2.0;
}

void HoneycombProjectorAppTest::aLargerWindowEnlargesTheBarAndTheQuestion()
{
    QFETCH(QSize, window);
    QFETCH(qreal, scale);
    HoneycombProjectorApp *app = createProjector(changed([](HoneycombProjectorState &s) {
        s.showQuestion = true;
        s.questionText = u"ما عاصمة المغرب؟"_s;
    }));
    QVERIFY(app);
    const int badgeHeight = app->page()->statusBar()->timerBadge()->height();
    const qreal lineHeight = app->page()->questionCard()->questionText()->lineHeightPixels();

    app->resize(window);
    // The page is inset 28 pixels in each dimension; resizing is polled until the layout settles.
    QTRY_COMPARE(app->page()->size(), window - QSize(28, 28));

    QCOMPARE(app->page()->scale(), scale);
    // The tolerances absorb rounding: 2 pixels for the badge height, 1 for the line height.
    QVERIFY(qAbs(app->page()->statusBar()->timerBadge()->height() - badgeHeight * scale) <= 2);
    QVERIFY(qAbs(app->page()->questionCard()->questionText()->lineHeightPixels() - lineHeight * scale) <= 1);
}

void HoneycombProjectorAppTest::theThemeComesFromTheStateAlone_data()
{
    QTest::addColumn<QString>("themeId");
    QTest::addColumn<std::optional<QString>>("colorHex");
    QTest::addColumn<QColor>("seed");

    using Hex = std::optional<QString>;
    // A readable hex wins, with or without "#" or "0x" and in either case; otherwise built-in
    // themes use their own colour. A catalog theme with a bad hex, or no theme at all, falls back
    // to purple.
    QTest::newRow("built-in blue") << u"blue"_s << Hex() << QColor(0x25, 0x63, 0xEB);
    QTest::newRow("built-in orange, its colour") << u"orange"_s << Hex(u"#E56B2F"_s) << QColor(0xE5, 0x6B, 0x2F);
    QTest::newRow("catalog theme with its colour") << u"ramadan"_s << Hex(u"#0E7490"_s) << QColor(0x0E, 0x74, 0x90);
    QTest::newRow("green, a colour typed loosely") << u"green"_s << Hex(u"0x0e7490"_s) << QColor(0x0E, 0x74, 0x90);
    QTest::newRow("catalog theme, unreadable colour") << u"ramadan"_s << Hex(u"#12345"_s) << purple;
    QTest::newRow("green, unreadable colour") << u"green"_s << Hex(u"green"_s) << QColor(0x0B, 0x7A, 0x55);
    QTest::newRow("no theme") << QString() << Hex() << purple;
}

void HoneycombProjectorAppTest::theThemeComesFromTheStateAlone()
{
    QFETCH(QString, themeId);
    QFETCH(std::optional<QString>, colorHex);
    QFETCH(QColor, seed);
    // Kept to prove that the theme applies to the projector window only and leaves the application
    // palette alone.
    const QPalette applicationPalette = QApplication::palette();
    // The window opens in orange, so each row's switch to its theme is a visible change.
    HoneycombProjectorApp *app = createProjector(changed([](HoneycombProjectorState &s) { s.themeId = u"orange"_s; }));
    QVERIFY(app);

    QCOMPARE(send(changed([&](HoneycombProjectorState &s) {
                 s.themeId = themeId;
                 s.themeColorHex = colorHex;
             })),
             std::optional<bool>(true));

    const AppThemeTokens expected = AppThemeTokens::forSeed(seed);
    QCOMPARE(app->tokens(), expected);
    QTRY_COMPARE(themePrimaryOf(app->palette()), expected.primary);
    QCOMPARE(themePrimaryOf(app->page()->boardView()->palette()), expected.primary);
    QCOMPARE(QApplication::palette(), applicationPalette);
}

void HoneycombProjectorAppTest::theGoldenChooserShowsInertWhileOpenForATeam()
{
    HoneycombProjectorApp *app = createProjector(openingState());
    QVERIFY(app);
    QVERIFY(QTest::qWaitForWindowExposed(app));
    HoneycombProjectorPage *page = app->page();
    const auto golden = [](HoneycombProjectorState &s) {
        s.showGoldenRewardOverlay = true;
        s.goldenCanRemoveOpponent = true;
        s.activeTeam = HoneycombCellOwner::teamTwo;
    };

    // Without an active team the chooser does not open, even with the overlay flag set.
    QCOMPARE(send(changed([&](HoneycombProjectorState &s) {
                 golden(s);
                 s.activeTeam = std::nullopt;
             })),
             std::optional<bool>(true));
    QVERIFY(!page->goldenReward());

    QCOMPARE(send(changed(golden)), std::optional<bool>(true));
    // QPointer turns null when the chooser is deleted, which the last check relies on.
    const QPointer<HoneycombGoldenRewardOverlay> chooser = page->goldenReward();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->geometry(), page->rect());
    // backShows is polled because showing the chooser animates.
    QTRY_VERIFY(chooser->backShows());
    QAbstractButton *remove = chooser->rewardTile(HoneycombGoldenReward::removeOpponent);
    // After the click the chooser still exists and the shield tile is still disabled.
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(chooser);
    QVERIFY(!chooser->rewardTile(HoneycombGoldenReward::shieldOwnCell)->isEnabled());

    // The clock's next second repeats the open chooser: it keeps its place rather than turning over again.
    QCOMPARE(send(changed([&](HoneycombProjectorState &s) {
                 golden(s);
                 s.remainingSeconds = 74;
             })),
             std::optional<bool>(true));
    // A repeated state keeps the same chooser object instead of building a new one.
    QCOMPARE(page->goldenReward(), chooser.data());

    QCOMPARE(send(openingState()), std::optional<bool>(true));
    QVERIFY(!page->goldenReward());
    // Removal may complete after the state is applied, so the guarded pointer is polled.
    QTRY_VERIFY(!chooser);
}

// One direction rule for the teacher's panel and the projector: the projector took each text's direction from its
// first letter, so "DNA هو …" ran from the left for the class and "-5" showed its minus at the right of the 5.
void HoneycombProjectorAppTest::theClassReadsEachTextAsTheTeachersPanelShowsIt_data()
{
    // Each row names two parts, the first expected to be drawn left of the second, and a swap for
    // each that reshapes its glyphs.
    QTest::addColumn<bool>("option"); // else the question
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left"); // drawn left of
    QTest::addColumn<QString>("right"); // this one
    QTest::addColumn<QString>("leftSwap");
    QTest::addColumn<QString>("rightSwap");

    QTest::newRow("question/a Latin word first")
        << false << u"DNA هو الحمض النووي"_s << u"النووي"_s << u"DNA"_s << u"النوري"_s << u"DXA"_s;
    QTest::newRow("question/a leading minus") << false << u"-5 أقل من ____"_s << u"-"_s << u"5"_s << u"+"_s << u"7"_s;
    QTest::newRow("question/degrees in brackets")
        << false << u"يغلي الماء عند (212°F)"_s << u"2"_s << u"F"_s << u"7"_s << u"C"_s;
    QTest::newRow("question/a formula") << false << u"اكتب في الخلية الصيغة =SUM(A1:A2)"_s << u"SUM"_s << u"A2"_s
                                        << u"SAM"_s << u"A9"_s;
    QTest::newRow("question/english") << false << u"Which is bigger, -5 or 3?"_s << u"Which"_s << u"3?"_s << u"Witch"_s
                                      << u"8?"_s;
    QTest::newRow("option/a unit first") << true << u"100°C ماء سائل"_s << u"سائل"_s << u"C"_s << u"سائر"_s << u"F"_s;
    QTest::newRow("option/a leading minus") << true << u"-3 درجات"_s << u"-"_s << u"3"_s << u"+"_s << u"8"_s;
    QTest::newRow("option/a Latin word first") << true << u"H2O ماء"_s << u"ماء"_s << u"H2O"_s << u"مال"_s << u"H3O"_s;
}

void HoneycombProjectorAppTest::theClassReadsEachTextAsTheTeachersPanelShowsIt()
{
    QFETCH(bool, option);
    QFETCH(QString, text);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftSwap);
    QFETCH(QString, rightSwap);
    const QString question = u"ما الجواب؟"_s;
    const QStringList others{u"الأول"_s, u"الثاني"_s};

    // Builds a multiple-choice question with the text as the question or as the first option. It
    // grabs the question label, or the last label of the first option row.
    const auto panelDraws = [&](const QString &shown) {
        Question asked;
        asked.id = u"q1"_s;
        asked.type = QuestionType::multipleChoice;
        asked.text = option ? question : shown;
        const QStringList options = option ? QStringList{shown} + others : others;
        for (qsizetype i = 0; i < options.size(); ++i)
            asked.options.append(QuestionOption{QString::number(i + 1), options.at(i), i == 0});
        HoneycombQuestionPanelInputs inputs;
        inputs.question = HoneycombPreparedQuestion{asked, u"الأول"_s, std::nullopt};
        inputs.cellLabel = u"7"_s;
        inputs.showOptions = true;
        HoneycombQuestionPanel panel({});
        panel.setInputs(inputs);
        // Wide enough that each text stays on one line.
        panel.resize(700, 760);
        panel.show();
        QCoreApplication::processEvents();
        if (!option)
            return panel.questionLabel()->grab().toImage();
        const QWidget *row = panel.optionsBox()->findChildren<QWidget *>(u"optionRow"_s).value(0);
        return row ? row->findChildren<QLabel *>().last()->grab().toImage() : QImage();
    };
    // The projector card gets the same text, right to left and 900 wide, and grabs the first tile
    // or the question block.
    const auto projectorDraws = [&](const QString &shown) {
        HoneycombProjectorQuestionCard card;
        card.setLayoutDirection(Qt::RightToLeft);
        card.setState(changed([&](HoneycombProjectorState &s) {
            s.showQuestion = true;
            s.showOptions = true;
            s.questionText = option ? question : shown;
            s.optionTexts = option ? QStringList{shown} + others : others;
        }));
        card.resize(900, card.heightForWidth(900));
        card.show();
        QCoreApplication::processEvents();
        return option ? card.optionTiles().at(0)->grab().toImage() : card.questionText()->grab().toImage();
    };

    const QList<std::pair<QString, std::function<QImage(const QString &)>>> views{{u"panel"_s, panelDraws},
                                                                                  {u"projector"_s, projectorDraws}};
    // Both views must pass, so the panel and the projector order each text the same way.
    for (const auto &[view, draw] : views) {
        const QRect leftChange = change(draw, text, left, leftSwap);
        const QRect rightChange = change(draw, text, right, rightSwap);
        // The two changes share a line when their vertical ranges overlap; only then does
        // comparing their right edges measure order.
        const bool oneLine = leftChange.top() <= rightChange.bottom() && rightChange.top() <= leftChange.bottom();
        QVERIFY2(!leftChange.isEmpty() && !rightChange.isEmpty() && oneLine && leftChange.right() < rightChange.right(),
                 qPrintable(u"%1: %2 changes %3, %4 changes %5"_s.arg(view, left, QDebug::toString(leftChange), right,
                                                                      QDebug::toString(rightChange))));
    }
}

QTEST_MAIN(HoneycombProjectorAppTest)
#include "honeycomb_projector_app_test.moc"
