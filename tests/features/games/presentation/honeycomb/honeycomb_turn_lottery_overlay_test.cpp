/*
 * Checks the turn lottery overlay by setting the current time of its animation named lotteryTicks
 * directly, so ticks advance without waiting for real time. A seeded generator makes the draw
 * predictable, and drawnBy repeats the same single draw to give the expected team. Each test
 * builds a 1366 by 768 host with a button underneath the overlay, which is created with seed 7 and
 * whose callback records every team it hands over. The tests cover the idle state, alternation and
 * the draw, repeated starts, late frames, the colour fade, the hand-over, fairness across seeds,
 * teardown, hiding, and input blocking.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_turn_lottery_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// A fresh generator with the same seed makes one below(2) draw; 0 gives teamOne and anything else
// gives teamTwo. The tests expect the overlay's result to match this.
HoneycombCellOwner drawnBy(quint64 seed)
{
    SeededGameRandom random(seed);
    return random.below(2) == 0 ? HoneycombCellOwner::teamOne : HoneycombCellOwner::teamTwo;
}

// Finds a filled button by its exact text, or returns null; the draw and start buttons are told
// apart by their labels.
HoneycombFilledButton *buttonReading(QWidget *overlay, const QString &text)
{
    for (auto *button : overlay->findChildren<HoneycombFilledButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class HoneycombTurnLotteryOverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsIdleWithAQuestionMark();
    void alternatesTheTeamsThenDrawsOnTheFourteenthTick_data();
    void alternatesTheTeamsThenDrawsOnTheFourteenthTick();
    void aSecondStartWhileRollingDoesNothing();
    void aLateFrameCarriesEveryTickItMissed();
    void theBoxColourFollowsTheShownTeam();
    void startHandsTheDrawnTeamOver();
    void drawsEachTeamAboutHalfTheTime();
    void leavesNothingRunningWhenItGoesAway();
    void hiddenMidDrawItIsIdleAgain();
    void takesEveryTapOnItsBackdrop();

private:
    HoneycombTurnLotteryOverlay *makeOverlay(quint64 seed);
    QVariantAnimation *ticker() const;

    QWidget *m_host = nullptr;
    QPushButton *m_beneath = nullptr;
    HoneycombTurnLotteryOverlay *m_overlay = nullptr;
    // Every team the overlay's start callback receives, in order.
    QList<HoneycombCellOwner> m_started;
};

void HoneycombTurnLotteryOverlayTest::init()
{
    m_host = new QWidget;
    m_host->resize(1366, 768);
    m_beneath = new QPushButton(u"تحت"_s, m_host);
    m_beneath->setGeometry(20, 20, 120, 40);
    m_started.clear();
    // The overlay is a child of the host, so it is shown with the host and deleted with it.
    m_overlay = makeOverlay(7);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void HoneycombTurnLotteryOverlayTest::cleanup()
{
    // Deleting the host also deletes the overlay and the button beneath it as its children.
    delete m_host;
    m_host = nullptr;
}

HoneycombTurnLotteryOverlay *HoneycombTurnLotteryOverlayTest::makeOverlay(quint64 seed)
{
    return new HoneycombTurnLotteryOverlay([this](HoneycombCellOwner team) { m_started.append(team); }, m_host,
                                           std::make_unique<SeededGameRandom>(seed));
}

QVariantAnimation *HoneycombTurnLotteryOverlayTest::ticker() const
{
    // Looked up by object name each time, so this is null once the overlay is gone.
    return m_overlay->findChild<QVariantAnimation *>(u"lotteryTicks"_s);
}

void HoneycombTurnLotteryOverlayTest::startsIdleWithAQuestionMark()
{
    QCOMPARE(m_overlay->boxText(), u"؟"_s);
    QCOMPARE(m_overlay->shownTeam(), std::optional<HoneycombCellOwner>());
    QCOMPARE(m_overlay->boxColor(), HoneycombTeamColors::red);
    HoneycombFilledButton *draw = buttonReading(m_overlay, u"إجراء القرعة"_s);
    QVERIFY(draw && draw->isVisible() && draw->isEnabled());
    QCOMPARE(draw->glyph(), AppIcon::shuffle);
    QVERIFY(!buttonReading(m_overlay, u"بدء الجولة"_s)->isVisible());
    QCOMPARE(m_overlay->layoutDirection(), Qt::RightToLeft);
    // The first label found is required to use plain text.
    QVERIFY(m_overlay->findChild<QLabel *>()->textFormat() == Qt::PlainText);
}

void HoneycombTurnLotteryOverlayTest::alternatesTheTeamsThenDrawsOnTheFourteenthTick_data()
{
    QTest::addColumn<quint64>("seed");

    // Seeds whose first draw falls either way.
    QTest::newRow("seed 1") << quint64(1);
    QTest::newRow("seed 2") << quint64(2);
    QTest::newRow("seed 3") << quint64(3);
    QTest::newRow("seed 4") << quint64(4);
}

void HoneycombTurnLotteryOverlayTest::alternatesTheTeamsThenDrawsOnTheFourteenthTick()
{
    QFETCH(quint64, seed);

    // Replaces the seed-7 overlay from init with one using this row's seed.
    delete m_overlay;
    m_overlay = makeOverlay(seed);
    m_overlay->show();
    HoneycombFilledButton *draw = buttonReading(m_overlay, u"إجراء القرعة"_s);
    QTest::mouseClick(draw, Qt::LeftButton);

    QVERIFY(m_overlay->isRolling());
    // At tick 0, before any time passes, the box shows teamOne, and the draw button turns busy and
    // disabled.
    QCOMPARE(m_overlay->shownTeam(), HoneycombCellOwner::teamOne);
    QCOMPARE(draw->text(), u"جاري إجراء القرعة..."_s);
    QVERIFY(draw->isBusy());
    QVERIFY(!draw->isEnabled());

    for (int tick = 1; tick < HoneycombTurnLotteryOverlay::drawTick; ++tick) {
        // Setting the animation time directly updates it at once, so the overlay counts ticks from
        // the elapsed time.
        ticker()->setCurrentTime(tick * HoneycombTurnLotteryOverlay::tickMilliseconds);
        QCOMPARE(m_overlay->ticks(), tick);
        // Odd ticks show teamTwo and even ticks show teamOne; for example, tick 1 shows teamTwo
        // and tick 2 shows teamOne.
        const HoneycombCellOwner expected = tick % 2 == 1 ? HoneycombCellOwner::teamTwo : HoneycombCellOwner::teamOne;
        QCOMPARE(m_overlay->shownTeam(), expected);
        QCOMPARE(m_overlay->boxText(), honeycombTeamName(expected));
        QVERIFY(!m_overlay->result());
    }

    ticker()->setCurrentTime(HoneycombTurnLotteryOverlay::drawTick * HoneycombTurnLotteryOverlay::tickMilliseconds);
    // One draw from its own generator, whichever colour the box showed before it.
    QCOMPARE(m_overlay->result(), drawnBy(seed));
    QCOMPARE(m_overlay->shownTeam(), drawnBy(seed));
    QVERIFY(!m_overlay->isRolling());
    QCOMPARE(ticker()->state(), QAbstractAnimation::Stopped);
    QVERIFY(!draw->isVisible());

    // The result line is the drawn team's name followed by a fixed suffix, and its text colour is
    // that team's colour.
    const QString line = honeycombTeamName(drawnBy(seed)) + u" يبدأ الجولة"_s;
    QLabel *resultLabel = nullptr;
    for (QLabel *label : m_overlay->findChildren<QLabel *>()) {
        if (label->text() == line)
            resultLabel = label;
    }
    QVERIFY(resultLabel && resultLabel->isVisible());
    QCOMPARE(resultLabel->palette().color(QPalette::WindowText), HoneycombTeamColors::of(drawnBy(seed)));
    HoneycombFilledButton *start = buttonReading(m_overlay, u"بدء الجولة"_s);
    QVERIFY(start->isVisible() && start->isEnabled());
    QCOMPARE(start->glyph(), AppIcon::playFilled);
}

void HoneycombTurnLotteryOverlayTest::aSecondStartWhileRollingDoesNothing()
{
    m_overlay->startLottery();
    ticker()->setCurrentTime(3 * HoneycombTurnLotteryOverlay::tickMilliseconds);
    m_overlay->startLottery();
    // While rolling, the draw button carries its busy label, so it is looked up by that label.
    QTest::mouseClick(buttonReading(m_overlay, u"جاري إجراء القرعة..."_s), Qt::LeftButton);
    // Neither the second start nor the click restarts the draw: the tick count and the animation
    // time stay at 3 ticks.
    QCOMPARE(m_overlay->ticks(), 3);
    QCOMPARE(ticker()->currentTime(), 3 * HoneycombTurnLotteryOverlay::tickMilliseconds);

    ticker()->setCurrentTime(HoneycombTurnLotteryOverlay::drawTick * HoneycombTurnLotteryOverlay::tickMilliseconds);
    const auto drawn = m_overlay->result();
    m_overlay->startLottery();                          // a result stands
    QCOMPARE(m_overlay->result(), drawn);
    QVERIFY(!m_overlay->isRolling());
}

void HoneycombTurnLotteryOverlayTest::aLateFrameCarriesEveryTickItMissed()
{
    m_overlay->startLottery();
    // Five ticks plus 50 ms is partway through the sixth tick, so 5 ticks are counted and tick 5,
    // being odd, shows teamTwo.
    ticker()->setCurrentTime(5 * HoneycombTurnLotteryOverlay::tickMilliseconds + 50);
    QCOMPARE(m_overlay->ticks(), 5);
    QCOMPARE(m_overlay->shownTeam(), HoneycombCellOwner::teamTwo);
    ticker()->setCurrentTime(HoneycombTurnLotteryOverlay::drawTick * HoneycombTurnLotteryOverlay::tickMilliseconds);
    // A single jump to the draw time counts every remaining tick at once and then draws.
    QCOMPARE(m_overlay->ticks(), HoneycombTurnLotteryOverlay::drawTick);
    QCOMPARE(m_overlay->result(), drawnBy(7));
}

void HoneycombTurnLotteryOverlayTest::theBoxColourFollowsTheShownTeam()
{
    auto *colour = m_overlay->findChild<QVariantAnimation *>(u"boxColor"_s);
    m_overlay->startLottery();                          // red, as before
    QCOMPARE(m_overlay->boxColor(), HoneycombTeamColors::red);
    // The first tick moves the box to teamTwo, which starts the colour fade from red toward green.
    ticker()->setCurrentTime(HoneycombTurnLotteryOverlay::tickMilliseconds);
    QCOMPARE(colour->state(), QAbstractAnimation::Running);
    colour->setCurrentTime(50);
    // At 50 ms the colour is between the two, and by 100 ms it reaches green.
    QVERIFY(m_overlay->boxColor() != HoneycombTeamColors::red && m_overlay->boxColor() != HoneycombTeamColors::green);
    colour->setCurrentTime(100);
    QCOMPARE(m_overlay->boxColor(), HoneycombTeamColors::green);
}

void HoneycombTurnLotteryOverlayTest::startHandsTheDrawnTeamOver()
{
    m_overlay->startLottery();
    ticker()->setCurrentTime(HoneycombTurnLotteryOverlay::drawTick * HoneycombTurnLotteryOverlay::tickMilliseconds);
    QTest::mouseClick(buttonReading(m_overlay, u"بدء الجولة"_s), Qt::LeftButton);
    // Pressing start calls the callback exactly once, with the drawn team.
    QCOMPARE(m_started, QList<HoneycombCellOwner>{drawnBy(7)});
}

void HoneycombTurnLotteryOverlayTest::drawsEachTeamAboutHalfTheTime()
{
    int red = 0;
    constexpr int draws = 200;
    for (quint64 seed = 100; seed < 100 + draws; ++seed) {
        // A parentless overlay per seed, seeds 100 to 299; 2000 ms is taken to be past the draw,
        // since the result is required right after.
        HoneycombTurnLotteryOverlay overlay([](HoneycombCellOwner) {}, nullptr, std::make_unique<SeededGameRandom>(seed));
        overlay.startLottery();
        overlay.findChild<QVariantAnimation *>(u"lotteryTicks"_s)->setCurrentTime(2000);
        QVERIFY(overlay.result());
        red += *overlay.result() == HoneycombCellOwner::teamOne ? 1 : 0;
    }
    // With 200 draws, teamOne must come up between 71 and 129 times, roughly 35 to 65 percent.
    QVERIFY2(red > 70 && red < 130, qPrintable(QString::number(red)));
}

void HoneycombTurnLotteryOverlayTest::leavesNothingRunningWhenItGoesAway()
{
    m_overlay->startLottery();
    ticker()->setCurrentTime(4 * HoneycombTurnLotteryOverlay::tickMilliseconds);
    // A QPointer becomes null when the animation is deleted, which shows that the animation goes
    // away with the overlay.
    const QPointer<QVariantAnimation> running = ticker();
    QVERIFY(running->state() == QAbstractAnimation::Running);

    delete m_overlay;
    m_overlay = nullptr;
    QVERIFY(running.isNull());
    // Anything the overlay queued before deletion runs here, and it must not hand over a team.
    QCoreApplication::processEvents();
    QVERIFY(m_started.isEmpty());
}

void HoneycombTurnLotteryOverlayTest::hiddenMidDrawItIsIdleAgain()
{
    m_overlay->startLottery();
    ticker()->setCurrentTime(4 * HoneycombTurnLotteryOverlay::tickMilliseconds);
    m_overlay->hide();
    // Hiding mid-draw stops the ticks and clears the box back to the question mark; showing again
    // allows a fresh draw.
    QCOMPARE(ticker()->state(), QAbstractAnimation::Stopped);
    QVERIFY(!m_overlay->isRolling());
    QCOMPARE(m_overlay->boxText(), u"؟"_s);

    m_overlay->show();
    QVERIFY(buttonReading(m_overlay, u"إجراء القرعة"_s)->isEnabled());
    m_overlay->startLottery();
    QVERIFY(m_overlay->isRolling());
}

void HoneycombTurnLotteryOverlayTest::takesEveryTapOnItsBackdrop()
{
    // The overlay covers the whole host, so every point of the button beneath lies under it.
    QCOMPARE(m_overlay->geometry(), m_host->rect());
    QSignalSpy clicked(m_beneath, &QPushButton::clicked);
    // The tap goes where the window would send it: to whatever lies on top at that point.
    const QPoint point = m_beneath->geometry().center();
    // childAt returns the topmost child at the point, which must belong to the overlay and not be
    // the button beneath.
    QWidget *onTop = m_host->childAt(point);
    QVERIFY(onTop != m_beneath);
    QVERIFY(m_overlay->isAncestorOf(onTop));
    // The point is mapped into onTop's own coordinates before clicking.
    QTest::mouseClick(onTop, Qt::LeftButton, {}, onTop->mapFrom(m_host, point));
    QCOMPARE(clicked.count(), 0);

    // Nor can a key press what lies beneath: the card takes the focus when it shows.
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host));
    m_overlay->hide();
    m_beneath->setFocus();
    m_overlay->show();
    // Showing the overlay moves focus from the button beneath to the overlay, so Space reaches the
    // overlay instead.
    QCOMPARE(QApplication::focusWidget(), m_overlay);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(clicked.count(), 0);

    m_host->resize(900, 600);
    // QTRY_COMPARE polls, because the overlay may follow the host's new size only after events are
    // processed.
    QTRY_COMPARE(m_overlay->geometry(), QRect(0, 0, 900, 600));
}

QTEST_MAIN(HoneycombTurnLotteryOverlayTest)
#include "honeycomb_turn_lottery_overlay_test.moc"
