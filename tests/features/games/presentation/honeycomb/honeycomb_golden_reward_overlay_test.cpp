/*
 * Drives the golden-cell reward overlay through its flip animation and its three reward tiles,
 * checking the turn maths, the team line, which tiles are offered and which taps reach the
 * handler. Each test builds a fresh overlay on a 1366 × 768 host window that init shows and
 * cleanup deletes; the overlay is the host's child, so deleting the host also frees it. Most tests
 * jump the animation named "flip" to a chosen time with setCurrentTime and then click tiles. Each
 * reward the handler receives is recorded in m_chosen in call order, and the test compares that
 * list at the end.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_golden_reward_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Short aliases so the expected-tile tables and the click calls read by reward alone.
constexpr auto colorCell = HoneycombGoldenReward::colorCell;
constexpr auto removeOpponent = HoneycombGoldenReward::removeOpponent;
constexpr auto shieldOwnCell = HoneycombGoldenReward::shieldOwnCell;

// Collects the text of every QLabel below the widget, searching recursively, so a test can check
// captions without knowing the labels' object names.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

// Each _data slot feeds the rows that QFETCH reads in the test slot of the same name; init and
// cleanup run around every row.
class HoneycombGoldenRewardOverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void turnsAboutItsVerticalLineWithPerspective_data();
    void turnsAboutItsVerticalLineWithPerspective();
    void namesTheReceivingTeamByMode_data();
    void namesTheReceivingTeamByMode();
    void offersOnlyTheRewardsThatCanBeTaken_data();
    void offersOnlyTheRewardsThatCanBeTaken();
    void offersNoChoiceBeforeTheBackShows();
    void takesAChoiceWhileTheBackIsStillTurning();
    void eachTapOnAnAvailableRewardCallsOnce();
    void withoutAHandlerItTurnsButTakesNoChoice();

private:
    // Creates the overlay for teamOne in the turns mode (the fastest flag is false) under the
    // host. canRemove and canShield default to true, so every tile is offered unless a test says
    // otherwise.
    HoneycombGoldenRewardOverlay *show(HoneycombGoldenRewardOverlay::RewardHandler handler, bool canRemove = true,
                                       bool canShield = true);
    // Looks the flip animation up by object name on each call, so tests can set its time directly
    // instead of waiting for it to run.
    QVariantAnimation *flip() const { return m_overlay->findChild<QVariantAnimation *>(u"flip"_s); }
    // Clicks the centre of the reward's tile in the tile's own coordinates, so it hits the button
    // wherever the card places it.
    void clickTile(HoneycombGoldenReward reward);

    // Owns the overlay through Qt parenting; a new host is made for every test in init.
    QWidget *m_host = nullptr;
    // Set by show and never deleted directly, only through the host.
    HoneycombGoldenRewardOverlay *m_overlay = nullptr;
    // Rewards passed to the handler, in call order; cleared in init so rows do not leak into each
    // other.
    QList<HoneycombGoldenReward> m_chosen;
};

void HoneycombGoldenRewardOverlayTest::init()
{
    m_host = new QWidget;
    // A fixed window size keeps tile geometry the same on every run, and waiting for exposure
    // makes sure the widgets are laid out before any click.
    m_host->resize(1366, 768);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_chosen.clear();
}

void HoneycombGoldenRewardOverlayTest::cleanup()
{
    // Deleting the host deletes the overlay as its child, so the overlay pointer is only cleared.
    delete m_host;
    m_host = nullptr;
    m_overlay = nullptr;
}

HoneycombGoldenRewardOverlay *HoneycombGoldenRewardOverlayTest::show(HoneycombGoldenRewardOverlay::RewardHandler handler,
                                                                    bool canRemove, bool canShield)
{
    m_overlay = new HoneycombGoldenRewardOverlay(HoneycombCellOwner::teamOne, canRemove, canShield, false,
                                                 std::move(handler), m_host);
    m_overlay->show();
    // Runs pending events so the flip that starts on show is already under way before the test
    // looks at it.
    QCoreApplication::processEvents();
    return m_overlay;
}

void HoneycombGoldenRewardOverlayTest::clickTile(HoneycombGoldenReward reward)
{
    QAbstractButton *tile = m_overlay->rewardTile(reward);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
}

void HoneycombGoldenRewardOverlayTest::turnsAboutItsVerticalLineWithPerspective_data()
{
    // Each row gives an animation progress value, the angle turnDegrees must return for it, and
    // whether backFrom counts it as the back.
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("degrees");
    QTest::addColumn<bool>("back");

    // The rows pin a two-part mapping: up to 0.48 the golden face turns from 0 towards 90 degrees
    // in proportion (0.24 / 0.48 × 90 = 45), and from 0.48 the back starts at −90 and returns to 0
    // at 1.0 ((0.74 − 0.48) / 0.52 × 90 − 90 = −45).
    QTest::newRow("start: the golden face, flat") << 0.0 << 0.0 << false;
    QTest::newRow("half way to edge-on") << 0.24 << 45.0 << false;
    QTest::newRow("just before 48%") << 0.4799 << 89.98 << false;
    // At 0.48 the sign jumps from +90 to −90, so the back appears edge-on instead of the face
    // turning on past 90 degrees.
    QTest::newRow("48%: the back, edge-on") << 0.48 << -90.0 << true;
    QTest::newRow("back half turned") << 0.74 << -45.0 << true;
    QTest::newRow("end: the back, flat") << 1.0 << 0.0 << true;
}

void HoneycombGoldenRewardOverlayTest::turnsAboutItsVerticalLineWithPerspective()
{
    QFETCH(qreal, value);
    QFETCH(qreal, degrees);
    QFETCH(bool, back);

    // A 0.01 tolerance is needed because 0.4799 gives 0.4799 / 0.48 × 90 = 89.981…, not exactly
    // 89.98.
    QVERIFY(std::abs(HoneycombGoldenRewardOverlay::turnDegrees(value) - degrees) < 0.01);
    // backFrom must be the same 0.48 threshold, so the row at exactly 0.48 is the first one
    // counted as the back.
    QCOMPARE(value >= HoneycombGoldenRewardOverlay::backFrom, back);

    // turnTransform pivots about the centre it is given, so an arbitrary point is used to prove
    // that the centre maps to itself.
    const QPointF centre(600, 400);
    const QTransform turn = HoneycombGoldenRewardOverlay::turnTransform(degrees, centre);
    const qreal radians = qDegreesToRadians(degrees);
    // Column 2 of the 4 × 4 entry (3, 2): depth feeds the projection by 0.0015.
    QVERIFY(std::abs(turn.m13() - -0.0015 * std::sin(radians)) < 1e-12);
    QCOMPARE(turn.map(centre), centre);
    // The vertical centre line stays put; a point beside it moves in by the cosine, then perspective.
    const QPointF beside = turn.map(centre + QPointF(100, 0));
    // For 45 degrees: 100 × 0.7071 / (1 − 0.15 × 0.7071) = 70.71 / 0.894 ≈ 79.1, further out than
    // the flat cosine alone. At −45 the divisor is 1.106, giving about 63.9. At ±90 the cosine
    // makes it 0, with the card edge-on.
    const qreal expected = 100 * std::cos(radians) / (1 - 0.0015 * 100 * std::sin(radians));
    QVERIFY2(std::abs(beside.x() - centre.x() - expected) < 1e-6, qPrintable(QString::number(beside.x())));
    // Only x is foreshortened: a point level with the centre keeps its y, so the turn is about a
    // vertical axis.
    QVERIFY(std::abs(beside.y() - centre.y()) < 1e-9);
}

void HoneycombGoldenRewardOverlayTest::namesTheReceivingTeamByMode_data()
{
    // Each row gives the receiving team, whether the mode is fastest, the expected teamLine text
    // and its colour.
    QTest::addColumn<HoneycombCellOwner>("team");
    QTest::addColumn<bool>("fastest");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QColor>("colour");

    // The text depends on the mode and the team. The colour comes from HoneycombTeamColors: red
    // for teamOne and green for teamTwo.
    QTest::newRow("turns, red") << HoneycombCellOwner::teamOne << false
                                << u"الفريق الأحمر يحتفظ بالدور بعد تنفيذ المكافأة"_s << HoneycombTeamColors::red;
    QTest::newRow("turns, green") << HoneycombCellOwner::teamTwo << false
                                  << u"الفريق الأخضر يحتفظ بالدور بعد تنفيذ المكافأة"_s << HoneycombTeamColors::green;
    QTest::newRow("fastest, green") << HoneycombCellOwner::teamTwo << true
                                    << u"الفريق الأخضر هو المستفيد من المكافأة ثم تعود منافسة الأسرع."_s
                                    << HoneycombTeamColors::green;
    QTest::newRow("fastest, red") << HoneycombCellOwner::teamOne << true
                                  << u"الفريق الأحمر هو المستفيد من المكافأة ثم تعود منافسة الأسرع."_s
                                  << HoneycombTeamColors::red;
}

void HoneycombGoldenRewardOverlayTest::namesTheReceivingTeamByMode()
{
    QFETCH(HoneycombCellOwner, team);
    QFETCH(bool, fastest);
    QFETCH(QString, line);
    QFETCH(QColor, colour);

    // Built without a parent, without being shown and with an empty handler. The labels must
    // therefore be filled in the constructor, with no flip or event loop involved.
    HoneycombGoldenRewardOverlay overlay(team, true, true, fastest, {});
    auto *label = overlay.findChild<QLabel *>(u"teamLine"_s);
    QCOMPARE(label->text(), line);
    // The team colour is read back from the label palette's WindowText role.
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    // Plain text format keeps the label from interpreting any markup in its text.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The heading and the prompt above the tiles are fixed texts, looked for among all the
    // overlay's labels.
    QVERIFY(labelTexts(&overlay).contains(u"مكافأة الخلية الذهبية"_s));
    QVERIFY(labelTexts(&overlay).contains(u"اختر مكافأة واحدة:"_s));
}

void HoneycombGoldenRewardOverlayTest::offersOnlyTheRewardsThatCanBeTaken_data()
{
    // canRemove and canShield are passed to the overlay and decide whether the remove and shield
    // tiles are enabled; the colour tile is enabled in every row.
    QTest::addColumn<bool>("canRemove");
    QTest::addColumn<bool>("canShield");

    QTest::newRow("both") << true << true;
    QTest::newRow("nothing to target") << false << false;
    QTest::newRow("only an opponent cell") << true << false;
    QTest::newRow("only an own cell") << false << true;
}

void HoneycombGoldenRewardOverlayTest::offersOnlyTheRewardsThatCanBeTaken()
{
    QFETCH(bool, canRemove);
    QFETCH(bool, canShield);

    show([this](HoneycombGoldenReward reward) { m_chosen.append(reward); }, canRemove, canShield);
    // Jumps to the end of the flip so the back, with its tiles, is fully shown and clickable.
    flip()->setCurrentTime(HoneycombGoldenRewardOverlay::flipMilliseconds);
    // When the screen-grab environment variable names a folder, the finished overlay is saved once
    // per data row; otherwise nothing is written.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        m_host->grab().save(folder + u"/honeycomb-golden-reward-"_s + QString::fromLatin1(QTest::currentDataTag()) +
                            u".png"_s);

    struct Expected {
        HoneycombGoldenReward reward;
        bool enabled;
        QString title;
        QString text;
    };
    // Expected tiles in top-to-bottom order. A tile that cannot be taken keeps its title but swaps
    // its description for a different fixed line.
    const QList<Expected> tiles = {
        {colorCell, true, u"تلوين الخلية"_s, u"تتحول الخلية الذهبية نفسها إلى لون فريقك وتدخل في مسارك."_s},
        {removeOpponent, canRemove, u"إزالة خلية للمنافس"_s,
         canRemove ? u"اختر خلية يملكها المنافس لإزالة لونها. إذا كانت محمية بدرع ينكسر الدرع فقط."_s
                   : u"لا توجد خلية مملوكة للمنافس حاليًا."_s},
        {shieldOwnCell, canShield, u"وضع درع"_s,
         canShield ? u"اختر خلية من خلايا فريقك لحمايتها من محاولة إزالة واحدة."_s
                   : u"لا توجد خلية مملوكة لفريقك يمكن حمايتها حاليًا."_s},
    };
    QList<HoneycombGoldenReward> expectedChoices;
    // Starts below any real top, so the first tile passes the ordering check even at 0.
    int previousTop = -1;
    for (const Expected &expected : tiles) {
        QAbstractButton *tile = m_overlay->rewardTile(expected.reward);
        QCOMPARE(tile->isEnabled(), expected.enabled);
        QCOMPARE(labelTexts(tile), (QStringList{expected.title, expected.text}));
        QVERIFY(tile->geometry().top() > previousTop);     // in this order, top to bottom
        previousTop = tile->geometry().top();
        // Disabled tiles are faded by a QGraphicsOpacityEffect at 0.48; enabled tiles carry no
        // effect at all, rather than one at full opacity.
        auto *faded = qobject_cast<QGraphicsOpacityEffect *>(tile->graphicsEffect());
        if (expected.enabled) {
            QVERIFY(!faded);
            expectedChoices.append(expected.reward);
        } else {
            QVERIFY(faded);
            QCOMPARE(faded->opacity(), 0.48);
        }
        // Every tile is clicked, disabled ones too, so expectedChoices checks that only enabled
        // tiles reach the handler, in click order. With both flags false, the handler sees only
        // colorCell.
        clickTile(expected.reward);
    }
    QCOMPARE(m_chosen, expectedChoices);
}

void HoneycombGoldenRewardOverlayTest::offersNoChoiceBeforeTheBackShows()
{
    show([this](HoneycombGoldenReward reward) { m_chosen.append(reward); });
    // The flip must start on its own when the overlay is shown; the test then steers its time by
    // hand.
    QCOMPARE(flip()->state(), QAbstractAnimation::Running);      // started when shown

    // The colour tile's centre in overlay coordinates. The clicks go to the overlay itself because
    // the card is hidden during this phase.
    const QPoint tileCentre =
        m_overlay->rewardTile(colorCell)->mapTo(m_overlay, m_overlay->rewardTile(colorCell)->rect().center());
    // At 0, 200 and 400 ms the back is not yet showing, and a tap where the tile will appear must
    // choose nothing.
    for (int time : {0, 200, 400}) {
        flip()->setCurrentTime(time);
        QVERIFY(!m_overlay->backShows());
        QVERIFY(!m_overlay->card()->isVisible());               // only the golden face, painted
        QTest::mouseClick(m_overlay, Qt::LeftButton, {}, tileCentre);
    }
    QVERIFY(m_chosen.isEmpty());
}

void HoneycombGoldenRewardOverlayTest::takesAChoiceWhileTheBackIsStillTurning()
{
    show([this](HoneycombGoldenReward reward) { m_chosen.append(reward); });
    flip()->setCurrentTime(421);                                 // the back some 80 degrees from facing
    QVERIFY(m_overlay->backShows());
    // backShows is already true, and the turn angle for the current flip value must lie within 3
    // degrees either side of −80.
    QVERIFY(std::abs(HoneycombGoldenRewardOverlay::turnDegrees(m_overlay->flipValue()) + 80) < 3);

    // Where the turning card shows a point near the far end of the first tile, a tap chooses that tile; the far end
    // of the card is drawn larger there, so the same point of the flat card lies above the tile.
    QAbstractButton *tile = m_overlay->rewardTile(colorCell);
    const QRect place = tile->geometry();
    // A point a tenth of the way across the tile and a fifth of the way down, in card coordinates.
    const QPoint onCard(place.left() + place.width() / 10, place.top() + place.height() / 5);
    // QTransform products apply left to right: first the card's offset on the overlay, then the
    // current turn. Together they give where that card point is drawn.
    const QPointF shown =
        (QTransform::fromTranslate(m_overlay->card()->mapTo(m_overlay, QPoint()).x(),
                                   m_overlay->card()->mapTo(m_overlay, QPoint()).y()) *
         m_overlay->currentTurn())
            .map(QPointF(onCard));
    // The click lands on the overlay at the drawn position, so the overlay has to undo the turn to
    // find the tile under it.
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, shown.toPoint());
    // Mapped flat, the same overlay point falls outside the tile, so the choice can only come from
    // inverting the perspective turn.
    QVERIFY(!place.contains(m_overlay->card()->mapFrom(m_overlay, shown.toPoint())));
    QCOMPARE(m_chosen, QList<HoneycombGoldenReward>{colorCell});

    // Finishing the flip makes the real card widget visible.
    flip()->setCurrentTime(HoneycombGoldenRewardOverlay::flipMilliseconds);
    QVERIFY(m_overlay->card()->isVisible());
}

void HoneycombGoldenRewardOverlayTest::eachTapOnAnAvailableRewardCallsOnce()
{
    show([this](HoneycombGoldenReward reward) { m_chosen.append(reward); });
    flip()->setCurrentTime(HoneycombGoldenRewardOverlay::flipMilliseconds);
    // The same reward twice with a different one between them: each tap calls the handler exactly
    // once, with no lock after the first choice and no dropping of repeats.
    clickTile(removeOpponent);
    clickTile(colorCell);
    clickTile(removeOpponent);
    QCOMPARE(m_chosen, (QList<HoneycombGoldenReward>{removeOpponent, colorCell, removeOpponent}));
}

void HoneycombGoldenRewardOverlayTest::withoutAHandlerItTurnsButTakesNoChoice()
{
    // An empty handler: the overlay still starts its flip and shows the card at the end.
    show({});
    QCOMPARE(flip()->state(), QAbstractAnimation::Running);
    flip()->setCurrentTime(HoneycombGoldenRewardOverlay::flipMilliseconds);
    QVERIFY(m_overlay->card()->isVisible());
    QAbstractButton *tile = m_overlay->rewardTile(colorCell);
    QVERIFY(tile->isEnabled());                                 // looks as on the teacher's screen
    // The tile keeps the plain arrow cursor.
    QCOMPARE(tile->cursor().shape(), Qt::ArrowCursor);
    clickTile(colorCell);                                       // and nothing happens
    QVERIFY(m_chosen.isEmpty());
}

QTEST_MAIN(HoneycombGoldenRewardOverlayTest)
#include "honeycomb_golden_reward_overlay_test.moc"
