/*
 * Checks the overlay shown when a honeycomb path is completed. HoneycombVictoryTexts::of builds
 * the headline, winner title, round progress, score and button label from the winner, the path,
 * the round, the round count and both teams' wins. The overlay widget must show those same strings
 * in labels found by object name. Further tests cover the winner colour on the title and the
 * button, a strip of path marks capped at nine, and a pulse animation that runs only while the
 * overlay is visible and scales its card. They also check that the continue button calls back
 * while the overlay fills its host right to left.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// Short aliases so the data rows read as red team, green team and single player; the colour test
// pairs teamOne with HoneycombTeamColors::red and teamTwo with green.
constexpr auto red = HoneycombCellOwner::teamOne;
constexpr auto green = HoneycombCellOwner::teamTwo;
constexpr auto single = HoneycombCellOwner::individual;

// Builds a path holding cell indexes 0 to cells-1 on the given axis. Only the count and the axis
// reach the overlay here: pathOf(12) gives twelve indexes, and the horizontal default picks the
// horizontal axis title.
HoneycombWinningPath pathOf(int cells, HoneycombConnectionAxis axis = HoneycombConnectionAxis::horizontal)
{
    HoneycombWinningPath path;
    path.axis = axis;
    for (int i = 0; i < cells; ++i)
        path.cellIndexes.append(i);
    return path;
}

// Yields an empty string when no QLabel carries that object name, so the comparison reports a text
// mismatch instead of dereferencing null.
QString labelText(const QWidget *overlay, const QString &name)
{
    const auto *label = overlay->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace

class HoneycombVictoryOverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysHowTheRoundAndTheMatchStand_data();
    void saysHowTheRoundAndTheMatchStand();
    void namesTheAxisOfThePath();
    void showsItsTextsInTheWinnerColour_data();
    void showsItsTextsInTheWinnerColour();
    void showsAtMostNineMarksForThePath_data();
    void showsAtMostNineMarksForThePath();
    void breathesWhileShownAndStopsWhenGone();
    void theButtonHandsControlBack();
};

// A match counts as decided once the winner's wins pass half the rounds: 1 of 1, 2 of 3 and 3 of 5
// decide, while 1-0 or 1-1 in three rounds does not. Single-player rows have no score line, and
// they take the finishing button only when round equals rounds.
void HoneycombVictoryOverlayTest::saysHowTheRoundAndTheMatchStand_data()
{
    QTest::addColumn<HoneycombCellOwner>("winner");
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("redWins");
    QTest::addColumn<int>("greenWins");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("button");

    // Shared progress line for every row that decides the match, replacing the usual round
    // counter.
    const QString decided = u"تم الوصول إلى عدد الانتصارات المطلوب لحسم المباراة"_s;
    QTest::newRow("one round, green wins") << green << 1 << 1 << 0 << 1 << u"حُسمت المباراة"_s << u"الفريق الأخضر"_s
                                           << decided << u"الأحمر 0  •  الأخضر 1"_s << u"إنهاء المباراة"_s;
    QTest::newRow("three rounds, red wins the first")
        << red << 1 << 3 << 1 << 0 << u"اكتمل المسار"_s << u"الفريق الأحمر"_s << u"الجولة 1 من 3"_s
        << u"الأحمر 1  •  الأخضر 0"_s << u"الانتقال للجولة التالية"_s;
    QTest::newRow("three rounds, red wins the second too")
        << red << 2 << 3 << 2 << 0 << u"حُسمت المباراة"_s << u"الفريق الأحمر"_s << decided
        << u"الأحمر 2  •  الأخضر 0"_s << u"إنهاء المباراة"_s;
    QTest::newRow("three rounds, level after two")
        << green << 2 << 3 << 1 << 1 << u"اكتمل المسار"_s << u"الفريق الأخضر"_s << u"الجولة 2 من 3"_s
        << u"الأحمر 1  •  الأخضر 1"_s << u"الانتقال للجولة التالية"_s;
    QTest::newRow("five rounds, green takes the fifth")
        << green << 5 << 5 << 2 << 3 << u"حُسمت المباراة"_s << u"الفريق الأخضر"_s << decided
        << u"الأحمر 2  •  الأخضر 3"_s << u"إنهاء المباراة"_s;
    // With one round the single-player progress line uses its own wording; with several rounds it
    // names the round and the total.
    QTest::newRow("single player, one round") << single << 1 << 1 << 0 << 0 << u"اكتمل المسار"_s << u"أحسنت"_s
                                              << u"اكتمل التحدي في الجولة"_s << QString() << u"إنهاء التحدي"_s;
    QTest::newRow("single player, round 2 of 3") << single << 2 << 3 << 0 << 0 << u"اكتمل المسار"_s << u"أحسنت"_s
                                                 << u"نجحت في الجولة 2 من 3"_s << QString()
                                                 << u"الانتقال للجولة التالية"_s;
    QTest::newRow("single player, last round") << single << 3 << 3 << 0 << 0 << u"اكتمل المسار"_s << u"أحسنت"_s
                                               << u"نجحت في الجولة 3 من 3"_s << QString() << u"إنهاء التحدي"_s;
    // Wins a single player never has cannot decide a match.
    QTest::newRow("single player, wins passed in") << single << 1 << 3 << 3 << 3 << u"اكتمل المسار"_s << u"أحسنت"_s
                                                   << u"نجحت في الجولة 1 من 3"_s << QString()
                                                   << u"الانتقال للجولة التالية"_s;
}

void HoneycombVictoryOverlayTest::saysHowTheRoundAndTheMatchStand()
{
    QFETCH(HoneycombCellOwner, winner);
    QFETCH(int, round);
    QFETCH(int, rounds);
    QFETCH(int, redWins);
    QFETCH(int, greenWins);
    QFETCH(QString, headline);
    QFETCH(QString, title);
    QFETCH(QString, progress);
    QFETCH(QString, score);
    QFETCH(QString, button);

    // The pure text builder is checked before the widget, so a failure shows whether the wording
    // or the wiring to the labels is wrong.
    const HoneycombVictoryTexts texts = HoneycombVictoryTexts::of(winner, pathOf(5), round, rounds, redWins, greenWins);
    QCOMPARE(texts.headline, headline);
    QCOMPARE(texts.winnerTitle, title);
    QCOMPARE(texts.roundProgress, progress);
    QCOMPARE(texts.score, score);
    QCOMPARE(texts.continueLabel, button);

    // The card shows the same.
    HoneycombVictoryOverlay overlay(winner, pathOf(5), round, rounds, redWins, greenWins, {});
    QCOMPARE(labelText(&overlay, u"headline"_s), headline);
    QCOMPARE(labelText(&overlay, u"winnerTitle"_s), title);
    QCOMPARE(labelText(&overlay, u"roundProgress"_s), progress);
    QCOMPARE(labelText(&overlay, u"score"_s), score);
    // findChild without a name returns the first HoneycombFilledButton, the overlay's continue
    // button.
    QCOMPARE(overlay.findChild<HoneycombFilledButton *>()->text(), button);
}

void HoneycombVictoryOverlayTest::namesTheAxisOfThePath()
{
    // The horizontal axis gives the right-to-left title and the vertical axis the top-to-bottom
    // one, with winner and counts otherwise equal.
    QCOMPARE(HoneycombVictoryTexts::of(red, pathOf(5), 1, 1, 1, 0).axisTitle, u"مسار مكتمل من اليمين إلى اليسار"_s);
    QCOMPARE(HoneycombVictoryTexts::of(red, pathOf(5, HoneycombConnectionAxis::vertical), 1, 1, 1, 0).axisTitle,
             u"مسار مكتمل من الأعلى إلى الأسفل"_s);
}

void HoneycombVictoryOverlayTest::showsItsTextsInTheWinnerColour_data()
{
    QTest::addColumn<HoneycombCellOwner>("winner");
    QTest::addColumn<QColor>("colour");

    // Team winners use fixed team colours. The individual winner has none, so it takes the primary
    // token of the theme seeded with the same colour the host palette receives below.
    QTest::newRow("red") << red << HoneycombTeamColors::red;
    QTest::newRow("green") << green << HoneycombTeamColors::green;
    QTest::newRow("single player: the theme's primary") << single << AppThemeTokens::forSeed(QColor(0x0B7A55)).primary;
}

void HoneycombVictoryOverlayTest::showsItsTextsInTheWinnerColour()
{
    QFETCH(HoneycombCellOwner, winner);
    QFETCH(QColor, colour);

    // The overlay is made a child of this host, whose palette carries the seeded theme tokens.
    // That is where the single-player colour is expected to come from, instead of whatever the
    // application palette holds.
    QWidget host;
    QPalette palette = host.palette();
    applyThemeTokensToPalette(AppThemeTokens::forSeed(QColor(0x0B7A55)), palette);
    host.setPalette(palette);
    // The host owns the overlay and deletes it when the function returns.
    auto *overlay = new HoneycombVictoryOverlay(winner, pathOf(4), 1, 3, 0, 0, {}, &host);

    QCOMPARE(overlay->winnerColor(), colour);
    QCOMPARE(overlay->findChild<QLabel *>(u"winnerTitle"_s)->palette().color(QPalette::WindowText), colour);
    // fillColor is optional, so wrapping the expected colour also asserts that a fill was set and
    // not left unset.
    QCOMPARE(overlay->findChild<HoneycombFilledButton *>()->fillColor(), std::optional<QColor>(colour));
    // Onward points left on a right-to-left screen, as the individual result's button does.
    QCOMPARE(overlay->findChild<HoneycombFilledButton *>()->glyph(), AppIcon::arrowLeftShort);
}

void HoneycombVictoryOverlayTest::showsAtMostNineMarksForThePath_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("marks");
    QTest::addColumn<QString>("cellsText");

    // The accessible name always gives the full cell count, while the mark count stops at nine.
    // The noun form in the text changes between the 9 and 12 rows.
    QTest::newRow("5 cells") << 5 << 5 << u"5 خلايا متصلة"_s;
    QTest::newRow("9 cells") << 9 << 9 << u"9 خلايا متصلة"_s;
    QTest::newRow("12 cells") << 12 << 9 << u"12 خلية متصلة"_s;
}

void HoneycombVictoryOverlayTest::showsAtMostNineMarksForThePath()
{
    QFETCH(int, cells);
    QFETCH(int, marks);
    QFETCH(QString, cellsText);

    HoneycombVictoryOverlay overlay(green, pathOf(cells), 1, 1, 0, 1, {});
    auto *strip = overlay.findChild<QWidget *>(u"winningPathStrip"_s);
    QCOMPARE(strip->accessibleName(), u"المسار الفائز يتكون من "_s + cellsText);
    // Marks 34 wide, overlapping by 5.
    QCOMPARE(strip->width(), marks * 29 + 5);
}

void HoneycombVictoryOverlayTest::breathesWhileShownAndStopsWhenGone()
{
    QWidget host;
    // The host has to be shown for the pulse to start; its size gives the overlay room to lay out.
    host.resize(1366, 768);
    auto *overlay = new HoneycombVictoryOverlay(red, pathOf(5), 1, 3, 1, 0, {}, &host);
    auto *pulse = overlay->findChild<QVariantAnimation *>(u"pulse"_s);
    // Before the host is shown the pulse is stopped, so the animation is tied to visibility and
    // not to construction.
    QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(pulse->state(), QAbstractAnimation::Running);

    // At pulse value 0 the card frame is scaled to 0.985, and at the end of one period (value 1.0)
    // to full size.
    pulse->setCurrentTime(0);
    QCOMPARE(overlay->card()->frameScale(), 0.985);
    pulse->setCurrentTime(HoneycombVictoryOverlay::pulseMilliseconds);
    QCOMPARE(overlay->pulse(), 1.0);
    QCOMPARE(overlay->card()->frameScale(), 1.0);
    // Ten milliseconds past two periods the value is back near 0, so the animation runs forward
    // and back and keeps looping instead of resting at 1.
    pulse->setCurrentTime(2 * HoneycombVictoryOverlay::pulseMilliseconds + 10);       // and back, then on again
    QVERIFY(overlay->pulse() < 0.01);

    // The rings behind the card grow with the pulse: ring i is 2s wide and 1.08s high, s = 92 + 68i + 14p.
    const QRectF ring = HoneycombVictoryOverlay::ringRect(2, 1.0, QPointF(500, 300));
    QCOMPARE(ring.size(), QSizeF(2 * 242, 1.08 * 242));
    QCOMPARE(ring.center(), QPointF(500, 300));

    // Hiding only the overlay, while the host stays shown, must stop the pulse.
    overlay->hide();
    QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);
}

void HoneycombVictoryOverlayTest::theButtonHandsControlBack()
{
    QWidget host;
    host.resize(900, 600);
    int continued = 0;
    // The lambda captures the counter by reference; this is sound because the overlay is destroyed
    // with the host before the function returns.
    auto *overlay = new HoneycombVictoryOverlay(single, pathOf(5), 1, 1, 0, 0, [&continued] { ++continued; }, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *button = overlay->findChild<HoneycombFilledButton *>();
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(continued, 1);
    // The host gets no geometry or direction from the test beyond its size, so the full-rect fit
    // and the right-to-left layout are the overlay's own.
    QCOMPARE(overlay->geometry(), host.rect());
    QCOMPARE(overlay->layoutDirection(), Qt::RightToLeft);
}

// QTEST_MAIN creates the QApplication that the widgets and window exposure need.
QTEST_MAIN(HoneycombVictoryOverlayTest)
#include "honeycomb_victory_overlay_test.moc"
