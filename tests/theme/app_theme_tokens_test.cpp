/*
 * Checks how theme tokens are derived, either from a seed through a generated scheme or directly
 * from a primary, along with a fixed set of colours that no theme changes. The derived
 * primaryDark, primarySoft and primarySubtle are linear in the primary and keep fractional
 * channels, rounding only when written as hex. interpolateThemeTokens is checked at its ends, at
 * its midpoint and past its range.
 */
#include "theme/app_theme_tokens.h"

#include "theme/app_theme_id.h"
#include "theme/theme_color.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Scales a 0 to 1 channel back to 0 to 255 without rounding, so a fraction such as 44.8 can be
// checked.
double channel255(float value)
{
    return value * 255.0;
}

// The twelve colours gathered here, in this order, are the ones expected to stay the same for
// every theme.
QStringList hexOfFixedColours(const AppThemeTokens &tokens)
{
    return {themeColorToHex(tokens.background), themeColorToHex(tokens.surface), themeColorToHex(tokens.surfaceAlt),
            themeColorToHex(tokens.border),     themeColorToHex(tokens.divider), themeColorToHex(tokens.textPrimary),
            themeColorToHex(tokens.textSecondary), themeColorToHex(tokens.textMuted),
            themeColorToHex(tokens.success),    themeColorToHex(tokens.danger),  themeColorToHex(tokens.warning),
            themeColorToHex(tokens.shadow)};
}

} // namespace

class AppThemeTokensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void derivedColoursKeepFractionalChannels();
    void primaryIsTheGeneratedSchemesNotTheSeed_data();
    void primaryIsTheGeneratedSchemesNotTheSeed();
    void purplesPrimaryIsNotItsSeed();
    void fixedColoursNeverChangeWithTheTheme();
    void primaryIsAlwaysOpaque();
    void interpolationRunsFromOneThemeToTheOther();
    void interpolationClampsItsPosition();
};

void AppThemeTokensTest::derivedColoursKeepFractionalChannels()
{
    // With 0x40 = 64: dark is 0.7 × 64 = 44.8, soft is 0.11 × 64 + 226.95 = 233.99, and subtle is
    // 0.055 × 64 + 240.975 = 244.495, which round to 0x2D, 0xEA and 0xF4.
    const AppThemeTokens tokens = AppThemeTokens::forPrimary(QColor(0x40, 0x40, 0x40));

    QVERIFY(std::abs(channel255(tokens.primaryDark.redF()) - 44.8) < 0.01);
    QVERIFY(std::abs(channel255(tokens.primarySoft.greenF()) - 233.99) < 0.01);
    QVERIFY(std::abs(channel255(tokens.primarySubtle.blueF()) - 244.495) < 0.01);
    QCOMPARE(themeColorToHex(tokens.primaryDark), u"#2D2D2D"_s);
    QCOMPARE(themeColorToHex(tokens.primarySoft), u"#EAEAEA"_s);
    QCOMPARE(themeColorToHex(tokens.primarySubtle), u"#F4F4F4"_s);
    QCOMPARE(tokens.primaryDark.alpha(), 255);
    QCOMPARE(tokens.primarySoft.alpha(), 255);
    QCOMPARE(tokens.primarySubtle.alpha(), 255);
}

void AppThemeTokensTest::primaryIsTheGeneratedSchemesNotTheSeed_data()
{
    QTest::addColumn<AppThemeId>("theme");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("primaryDark");
    QTest::addColumn<QString>("primarySoft");
    QTest::addColumn<QString>("primarySubtle");

    // Chosen so that no derived channel lies at a half: #216A4D gives dark 0.7 × (33, 106, 77) = (23.1, 74.2, 53.9),
    // soft 0.11 × c + 226.95 = (230.58, 238.61, 235.42), subtle 0.055 × c + 240.975 = (242.79, 246.805, 245.21).
    QTest::newRow("green") << AppThemeId::green << u"#216A4D"_s << u"#174A36"_s << u"#E7EFEB"_s << u"#F3F7F5"_s;
    // #8E4D2F is (142, 77, 47), so dark is 0.7 × c = (99.4, 53.9, 32.9), which rounds to #633621.
    QTest::newRow("orange") << AppThemeId::orange << u"#8E4D2F"_s << u"#633621"_s << u"#F3EBE8"_s << u"#F9F5F4"_s;
}

void AppThemeTokensTest::primaryIsTheGeneratedSchemesNotTheSeed()
{
    QFETCH(AppThemeId, theme);
    QFETCH(QString, primary);
    QFETCH(QString, primaryDark);
    QFETCH(QString, primarySoft);
    QFETCH(QString, primarySubtle);

    const QColor seed = appThemePreset(theme).color;
    const AppThemeTokens tokens = AppThemeTokens::forSeed(seed);
    // The primary comes from a scheme generated from the seed, so it must differ from the seed
    // itself.
    QVERIFY(themeColorToHex(tokens.primary) != themeColorToHex(seed));
    QCOMPARE(themeColorToHex(tokens.primary), primary);
    QCOMPARE(themeColorToHex(tokens.primaryDark), primaryDark);
    QCOMPARE(themeColorToHex(tokens.primarySoft), primarySoft);
    QCOMPARE(themeColorToHex(tokens.primarySubtle), primarySubtle);
}

void AppThemeTokensTest::purplesPrimaryIsNotItsSeed()
{
    const AppThemeTokens tokens = AppThemeTokens::forSeed(appThemePreset(AppThemeId::purple).color);

    QCOMPARE(themeColorToHex(tokens.primary), u"#5F5790"_s);
    // With primary (95, 87, 144), soft is 0.11 × c + 226.95 = (237.4, 236.52, 242.79), which
    // rounds to #EDEDF3.
    QCOMPARE(themeColorToHex(tokens.primarySoft), u"#EDEDF3"_s);
    QCOMPARE(themeColorToHex(tokens.primarySubtle), u"#F6F6F9"_s);
}

void AppThemeTokensTest::fixedColoursNeverChangeWithTheTheme()
{
    const QStringList expected{u"#F6F7FB"_s, u"#FFFFFF"_s, u"#FAFBFD"_s, u"#E3E6EF"_s, u"#EAECF2"_s, u"#1B1D29"_s,
                               u"#697386"_s, u"#929AAC"_s, u"#2F9E68"_s, u"#C62828"_s, u"#F59E0B"_s, u"#0F172A"_s};
    // Each of the four presets is run, so any fixed colour that depends on the theme fails here.
    for (const AppThemePreset &preset : appThemePresets()) {
        const AppThemeTokens tokens = AppThemeTokens::forSeed(preset.color);
        QCOMPARE(hexOfFixedColours(tokens), expected);
        // The shadow keeps its own alpha of 0x14, while the background stays opaque.
        QCOMPARE(tokens.shadow.alpha(), 0x14);
        QCOMPARE(tokens.background.alpha(), 255);
    }
}

void AppThemeTokensTest::primaryIsAlwaysOpaque()
{
    // The input's 0x40 alpha is dropped: primary comes out opaque, and its soft colour equals that
    // of the opaque #5F5790.
    const AppThemeTokens tokens = AppThemeTokens::forPrimary(QColor(0x5F, 0x57, 0x90, 0x40));

    QCOMPARE(tokens.primary.alpha(), 255);
    QCOMPARE(themeColorToHex(tokens.primarySoft), u"#EDEDF3"_s);
}

void AppThemeTokensTest::interpolationRunsFromOneThemeToTheOther()
{
    const AppThemeTokens from = AppThemeTokens::forPrimary(QColor(0, 100, 200));
    const AppThemeTokens to = AppThemeTokens::forPrimary(QColor(200, 100, 0));

    QCOMPARE(interpolateThemeTokens(from, to, 0.0), from);
    QCOMPARE(interpolateThemeTokens(from, to, 1.0), to);

    const AppThemeTokens middle = interpolateThemeTokens(from, to, 0.5);
    // Halfway between (0, 100, 200) and (200, 100, 0) is (100, 100, 100), which is #646464.
    QCOMPARE(themeColorToHex(middle.primary), u"#646464"_s);
    // The shadow is the same in both token sets, so interpolation must leave it unchanged.
    QCOMPARE(middle.shadow, from.shadow);
    // The derived colours are linear in the primary, so the halfway tokens are those of the halfway primary.
    const AppThemeTokens ofMiddlePrimary = AppThemeTokens::forPrimary(middle.primary);
    QCOMPARE(themeColorToHex(middle.primaryDark), themeColorToHex(ofMiddlePrimary.primaryDark));
    QCOMPARE(themeColorToHex(middle.primarySoft), themeColorToHex(ofMiddlePrimary.primarySoft));
}

void AppThemeTokensTest::interpolationClampsItsPosition()
{
    const AppThemeTokens from = AppThemeTokens::forPrimary(QColor(0, 100, 200));
    const AppThemeTokens to = AppThemeTokens::forPrimary(QColor(200, 100, 0));

    // Positions below 0 or above 1 are clamped, giving the end tokens exactly.
    QCOMPARE(interpolateThemeTokens(from, to, -0.5), from);
    QCOMPARE(interpolateThemeTokens(from, to, 1.5), to);
}

// Runs without an application object, since the token maths needs no GUI.
QTEST_APPLESS_MAIN(AppThemeTokensTest)
#include "app_theme_tokens_test.moc"
