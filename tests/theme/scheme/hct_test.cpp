/*
 * Checks the Hct colour type in both directions. Hct::fromColor measures the hue, chroma and tone
 * of an sRGB QColor. Hct::from solves a colour for requested values, and the tests read the result
 * back through the same accessors. Solved colours are checked with tolerances because they pass
 * through 8-bit channels. Out-of-gamut requests must land on the edge of the sRGB cube with lower
 * chroma, while zero chroma and the end tones are pinned to exact greys, black and white.
 */
#include "theme/scheme/hct.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Gives the shortest angle between two hues in degrees, in the range 0 to 180. std::remainder
// rounds the quotient to nearest, so for 359.5 and 0.5 it computes |remainder(359, 360)| = |-1| =
// 1 rather than 359.
double hueDistance(double a, double b)
{
    return std::abs(std::remainder(a - b, 360.0));
}

} // namespace

class HctTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresKnownColours_data();
    void measuresKnownColours();
    void solvesInGamutColoursToTheRequestedHueChromaAndTone_data();
    void solvesInGamutColoursToTheRequestedHueChromaAndTone();
    void reducesChromaToTheGamutEdgeKeepingHueAndTone_data();
    void reducesChromaToTheGamutEdgeKeepingHueAndTone();
    void zeroChromaGivesTheGreyOfThatTone_data();
    void zeroChromaGivesTheGreyOfThatTone();
    void tonesAtTheEndsGiveBlackAndWhite();
};

void HctTest::measuresKnownColours_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");

    // Tone is CIE L*, exact for sRGB; hue and chroma are CAM16 in the standard viewing conditions, under which even
    // white keeps a little chroma because adaptation to the D65 white is incomplete.
    QTest::newRow("red") << QColor(0xFF, 0x00, 0x00) << 27.41 << 113.36 << 53.24;
    QTest::newRow("white") << QColor(0xFF, 0xFF, 0xFF) << 209.49 << 2.87 << 100.0;
}

void HctTest::measuresKnownColours()
{
    QFETCH(QColor, color);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);

    const Hct hct = Hct::fromColor(color);
    // The expected values are rounded to two decimals, so hue and chroma get 0.05 of slack; tone,
    // being exact for sRGB, gets only 0.01.
    QVERIFY2(hueDistance(hct.hue(), hue) < 0.05, qPrintable(QString::number(hct.hue())));
    QVERIFY2(std::abs(hct.chroma() - chroma) < 0.05, qPrintable(QString::number(hct.chroma())));
    QVERIFY2(std::abs(hct.tone() - tone) < 0.01, qPrintable(QString::number(hct.tone())));
}

void HctTest::solvesInGamutColoursToTheRequestedHueChromaAndTone_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");

    QTest::newRow("violet, mid tone") << 292.9 << 36.0 << 40.0;
    QTest::newRow("green, light") << 150.0 << 30.0 << 80.0;
    QTest::newRow("yellow, very light") << 100.0 << 20.0 << 95.0;
    QTest::newRow("blue, dark") << 270.0 << 20.0 << 15.0;
    // A solved hue just past 0 must still count as close to 359.5, which is why the check goes
    // through hueDistance and not a plain subtraction.
    QTest::newRow("hue just below 360") << 359.5 << 24.0 << 50.0;
}

void HctTest::solvesInGamutColoursToTheRequestedHueChromaAndTone()
{
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);

    const Hct solved = Hct::from(hue, chroma, tone);
    // What remains is the rounding to 8-bit channels.
    QVERIFY2(hueDistance(solved.hue(), hue) < 1.5, qPrintable(QString::number(solved.hue())));
    QVERIFY2(std::abs(solved.chroma() - chroma) < 1.0, qPrintable(QString::number(solved.chroma())));
    QVERIFY2(std::abs(solved.tone() - tone) < 0.5, qPrintable(QString::number(solved.tone())));
}

void HctTest::reducesChromaToTheGamutEdgeKeepingHueAndTone_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("tone");

    QTest::newRow("red") << 27.4 << 50.0;
    QTest::newRow("green") << 142.0 << 70.0;
    QTest::newRow("blue") << 282.0 << 30.0;
    QTest::newRow("yellow, light") << 110.0 << 90.0;
}

void HctTest::reducesChromaToTheGamutEdgeKeepingHueAndTone()
{
    QFETCH(double, hue);
    QFETCH(double, tone);

    // Chroma 250 is requested at every listed hue and tone, and the test expects chroma to drop
    // below it while hue and tone stay put.
    const Hct solved = Hct::from(hue, 250.0, tone);
    const QColor color = solved.toColor();
    QVERIFY(solved.chroma() < 250.0);
    QVERIFY2(hueDistance(solved.hue(), hue) < 1.0, qPrintable(QString::number(solved.hue())));
    QVERIFY2(std::abs(solved.tone() - tone) < 0.5, qPrintable(QString::number(solved.tone())));
    // On the edge of the sRGB cube one channel is at its end.
    const bool onEdge = color.red() == 0 || color.green() == 0 || color.blue() == 0 || color.red() == 255
        || color.green() == 255 || color.blue() == 255;
    QVERIFY2(onEdge, qPrintable(color.name()));
    // And nothing of that hue and tone is more colourful.
    QVERIFY(Hct::from(hue, solved.chroma() + 3.0, tone).chroma() < solved.chroma() + 1.0);
}

void HctTest::zeroChromaGivesTheGreyOfThatTone_data()
{
    QTest::addColumn<double>("tone");
    QTest::addColumn<QColor>("grey");

    QTest::newRow("tone 50") << 50.0 << QColor(0x77, 0x77, 0x77);
    QTest::newRow("tone 40") << 40.0 << QColor(0x5E, 0x5E, 0x5E);
    // Tone 1 falls in the low range where L* is linear in luminance, so this row checks that
    // branch of the tone-to-grey conversion.
    QTest::newRow("tone 1, linear part of L*") << 1.0 << QColor(0x04, 0x04, 0x04);
}

void HctTest::zeroChromaGivesTheGreyOfThatTone()
{
    QFETCH(double, tone);
    QFETCH(QColor, grey);

    // Hue 123 is arbitrary: at zero chroma the hue must have no effect, and the result must equal
    // the grey exactly, with no tolerance.
    QCOMPARE(Hct::from(123.0, 0.0, tone).toColor(), grey);
}

void HctTest::tonesAtTheEndsGiveBlackAndWhite()
{
    QCOMPARE(Hct::from(40.0, 50.0, 0.0).toColor(), QColor(0, 0, 0));
    QCOMPARE(Hct::from(40.0, 50.0, 100.0).toColor(), QColor(255, 255, 255));
    // Tone -5 lies outside 0..100 and must give black like tone 0 does, and chroma 50 must not
    // tint either end.
    QCOMPARE(Hct::from(40.0, 50.0, -5.0).toColor(), QColor(0, 0, 0));
}

QTEST_APPLESS_MAIN(HctTest)
#include "hct_test.moc"
