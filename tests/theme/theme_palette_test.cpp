/*
 * Checks that applyThemeTokensToPalette and AppThemeTokens::fromPalette round-trip. Tokens written
 * into a QPalette must read back equal, both for each built-in seed and for a mix made by
 * interpolateThemeTokens. It also pins which palette roles carry which token, and requires primary
 * to appear as Highlight in the Active, Inactive and Disabled groups.
 */
#include "theme/theme_palette.h"

#include "theme/app_theme_id.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QPalette>
#include <QTest>

using namespace Qt::StringLiterals;

class ThemePaletteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokensComeBackFromThePalette_data();
    void tokensComeBackFromThePalette();
    void primaryTravelsInEveryColourGroup();
    void roleColoursComeFromTheTokens();
    void aPaletteMidwayThroughATransitionGivesTheMidwayTokens();
};

void ThemePaletteTest::tokensComeBackFromThePalette_data()
{
    QTest::addColumn<AppThemeId>("theme");

    QTest::newRow("purple") << AppThemeId::purple;
    QTest::newRow("blue") << AppThemeId::blue;
    QTest::newRow("green") << AppThemeId::green;
    QTest::newRow("orange") << AppThemeId::orange;
}

void ThemePaletteTest::tokensComeBackFromThePalette()
{
    QFETCH(AppThemeId, theme);

    // Tokens come from each built-in preset's seed colour, the same path the app's themes take.
    const AppThemeTokens tokens = AppThemeTokens::forSeed(appThemePreset(theme).color);
    QPalette palette;
    applyThemeTokensToPalette(tokens, palette);

    // Exact equality is required here because seed-derived tokens have no fractional channels to
    // lose.
    QCOMPARE(AppThemeTokens::fromPalette(palette), tokens);
}

void ThemePaletteTest::primaryTravelsInEveryColourGroup()
{
    const AppThemeTokens tokens = AppThemeTokens::forPrimary(QColor(0x21, 0x6A, 0x4D));
    QPalette palette;
    applyThemeTokensToPalette(tokens, palette);

    // The Disabled group is included so the primary colour stays the same on disabled widgets.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(themeColorToHex(palette.color(group, QPalette::Highlight)), u"#216A4D"_s);
}

void ThemePaletteTest::roleColoursComeFromTheTokens()
{
    const AppThemeTokens tokens = AppThemeTokens::forPrimary(QColor(0x21, 0x6A, 0x4D));
    QPalette palette;
    applyThemeTokensToPalette(tokens, palette);

    QCOMPARE(palette.color(QPalette::Active, QPalette::Window), tokens.background);
    QCOMPARE(palette.color(QPalette::Active, QPalette::Base), tokens.surface);
    QCOMPARE(palette.color(QPalette::Active, QPalette::Text), tokens.textPrimary);
    QCOMPARE(palette.color(QPalette::Active, QPalette::PlaceholderText), tokens.textMuted);
    QCOMPARE(palette.color(QPalette::Active, QPalette::Link), tokens.primary);
    // Disabled text and button text both take the muted text colour, not a dimmed primary text.
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), tokens.textMuted);
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::ButtonText), tokens.textMuted);
}

void ThemePaletteTest::aPaletteMidwayThroughATransitionGivesTheMidwayTokens()
{
    const AppThemeTokens from = AppThemeTokens::forSeed(appThemePreset(AppThemeId::purple).color);
    const AppThemeTokens to = AppThemeTokens::forSeed(appThemePreset(AppThemeId::orange).color);
    // At a fraction of 0.3, the mixed channels fall between 8-bit steps, so the readback below is
    // compared with a tolerance instead of exact equality.
    const AppThemeTokens midway = interpolateThemeTokens(from, to, 0.3);
    QPalette palette;
    applyThemeTokensToPalette(midway, palette);

    const AppThemeTokens read = AppThemeTokens::fromPalette(palette);
    // The same colours up to QColor's 16-bit channels.
    for (const auto field : {&AppThemeTokens::primary, &AppThemeTokens::primaryDark, &AppThemeTokens::primarySoft,
                             &AppThemeTokens::primarySubtle, &AppThemeTokens::background, &AppThemeTokens::shadow}) {
        const QColor a = read.*field;
        const QColor b = midway.*field;
        // 1e-4 is several times the 16-bit channel step of 1/65535 (about 1.5e-5), yet far below
        // one 8-bit step. Alpha is compared exactly.
        QVERIFY(std::abs(a.redF() - b.redF()) < 1e-4);
        QVERIFY(std::abs(a.greenF() - b.greenF()) < 1e-4);
        QVERIFY(std::abs(a.blueF() - b.blueF()) < 1e-4);
        QCOMPARE(a.alpha(), b.alpha());
    }
}

QTEST_APPLESS_MAIN(ThemePaletteTest)
#include "theme_palette_test.moc"
