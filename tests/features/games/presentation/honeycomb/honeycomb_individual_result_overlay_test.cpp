/*
 * Checks the individual-mode result overlay. HoneycombIndividualResultTexts::of turns the round,
 * the round count and two cell counts into chip texts and a continue label. The overlay shows
 * those chips on its card, with a filled button that calls the continue callback. One test
 * compares the texts and the button's label and glyph; the other shows the overlay on a 900 × 600
 * host, reads its labels and chips, and clicks the button.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class HoneycombIndividualResultOverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysWhatThePlayerDidAndWhatComesNext_data();
    void saysWhatThePlayerDidAndWhatComesNext();
    void showsItsChipsAndHandsControlBack();
};

void HoneycombIndividualResultOverlayTest::saysWhatThePlayerDidAndWhatComesNext_data()
{
    // The correct and closed counts stay at 7 and 3; only the round, the round count, the round
    // chip, the button label and the glyph vary.
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QString>("roundChip");
    QTest::addColumn<QString>("button");
    QTest::addColumn<AppIcon>("glyph");

    // With a single round the chip shows just the round number; with several it adds the total.
    // The last round, whether of one or of five, gets the finishing label and doubleCheck. Any
    // earlier round gets the next-round label and arrowLeftShort.
    QTest::newRow("one round") << 1 << 1 << u"الجولة 1"_s << u"إنهاء التحدي"_s << AppIcon::doubleCheck;
    QTest::newRow("first of three") << 1 << 3 << u"الجولة 1 من 3"_s << u"الانتقال للجولة التالية"_s
                                    << AppIcon::arrowLeftShort;
    QTest::newRow("last of five") << 5 << 5 << u"الجولة 5 من 5"_s << u"إنهاء التحدي"_s << AppIcon::doubleCheck;
}

void HoneycombIndividualResultOverlayTest::saysWhatThePlayerDidAndWhatComesNext()
{
    QFETCH(int, round);
    QFETCH(int, rounds);
    QFETCH(QString, roundChip);
    QFETCH(QString, button);
    QFETCH(AppIcon, glyph);

    const HoneycombIndividualResultTexts texts = HoneycombIndividualResultTexts::of(round, rounds, 7, 3);
    QCOMPARE(texts.correctChip, u"خلايا صحيحة: 7"_s);
    QCOMPARE(texts.closedChip, u"خلايا مغلقة: 3"_s);
    QCOMPARE(texts.roundChip, roundChip);
    QCOMPARE(texts.continueLabel, button);

    // The overlay built from the same numbers must put the same label and glyph on the filled
    // button that findChild returns.
    HoneycombIndividualResultOverlay overlay(round, rounds, 7, 3, {});
    auto *action = overlay.findChild<HoneycombFilledButton *>();
    QCOMPARE(action->text(), button);
    QCOMPARE(action->glyph(), glyph);
}

void HoneycombIndividualResultOverlayTest::showsItsChipsAndHandsControlBack()
{
    QWidget host;
    host.resize(900, 600);
    int continued = 0;
    // The overlay is the host's child and goes with the host when the test ends; the lambda counts
    // calls of the continue callback.
    auto *overlay = new HoneycombIndividualResultOverlay(2, 3, 7, 3, [&continued] { ++continued; }, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        host.grab().save(folder + u"/honeycomb-individual-result-900.png"_s);

    QStringList texts;
    for (const QLabel *label : overlay->findChildren<QLabel *>())
        texts.append(label->text());
    QCOMPARE(texts, (QStringList{u"انتهى الوقت"_s, u"لم يكتمل المسار في هذه الجولة"_s}));
    QStringList chips;
    QList<QRect> places;
    // Chips are picked out from the other card children by a non-empty accessible name, which
    // holds the chip text; places keeps their geometry in the same order.
    for (const QWidget *child : overlay->card()->findChildren<QWidget *>()) {
        if (!child->accessibleName().isEmpty()) {
            chips.append(child->accessibleName());
            places.append(child->geometry());
        }
    }
    QCOMPARE(chips, (QStringList{u"خلايا صحيحة: 7"_s, u"خلايا مغلقة: 3"_s, u"الجولة 2 من 3"_s}));
    // Right to left: the first chip stands rightmost, and all fit on one line of the card.
    QVERIFY(places[0].left() > places[1].left() && places[1].left() > places[2].left());
    QCOMPARE(places[0].top(), places[2].top());

    // A single click on the button must call the continue callback exactly once.
    QTest::mouseClick(overlay->findChild<HoneycombFilledButton *>(), Qt::LeftButton);
    QCOMPARE(continued, 1);
}

QTEST_MAIN(HoneycombIndividualResultOverlayTest)
#include "honeycomb_individual_result_overlay_test.moc"
