/*
 * Checks the theme resolution rules. resolveEffectiveTheme takes a user's ThemeChoice (a key plus
 * a marker), the catalog table and normalized AdminThemeSettings, and returns the key and colour
 * to show. hasOccasionOverride tells whether the choice beats an active occasion. Settings are
 * always built through normalizedAdminThemeSettings, which trims and lower-cases keys, defaults
 * them to purple, clamps the overlay opacity and clears occasion fields while the occasion is off.
 * The catalog adds an inactive "night" so unknown and deactivated keys can be told apart.
 */
#include "theme/theme_resolution.h"

#include "theme/theme_color.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using OptionalText = std::optional<QString>;

// The two markers differ; only a choice carrying the occasion's own marker counts as made during
// that occasion.
const QString eidMarker = u"2025-03-30T00:00:00.000Z"_s;
const QString earlierMarker = u"2024-04-09T00:00:00.000Z"_s;

ThemeCatalogTable catalogWithDeactivatedNight()
{
    return themeCatalogTable(
        withBuiltInFallbacks({AppThemeCatalogItem{u"night"_s, u"ليلي"_s, u"#1E293B"_s, false, false, 50}}));
}

// The occasion key "eid" is not in the catalog, yet the rows expect "eid" with the occasion
// colour, so an active occasion takes both its key and its colour from the settings.
AdminThemeSettings settings(bool occasionActive, const OptionalText &occasionMarker)
{
    AdminThemeSettingsInput input;
    input.defaultThemeKey = u"blue"_s;
    input.defaultColor = QColor(0x25, 0x63, 0xEB);
    input.occasionActive = occasionActive;
    input.occasionThemeKey = u"eid"_s;
    input.occasionColor = QColor(0x0E, 0x74, 0x90);
    input.occasionMarker = occasionMarker;
    return normalizedAdminThemeSettings(input);
}

} // namespace

class ThemeResolutionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decidesTheEffectiveTheme_data();
    void decidesTheEffectiveTheme();
    void signedOutTheLastKnownUsersChoiceCounts();
    void nothingChosenAndNoSettingsGivesPurple();
    void lastKnownUserKeyFallsBackToTheLastEffectiveKey_data();
    void lastKnownUserKeyFallsBackToTheLastEffectiveKey();
    void normalizesTheAdministratorsSettings();
    void clampsTheOverlayOpacity_data();
    void clampsTheOverlayOpacity();
    void occasionMarkerAndNameCountOnlyWhileTheOccasionIsActive();
    void identicalSettingsCompareEqual();
    void readsStoredKeysAndMarkers();
};

void ThemeResolutionTest::decidesTheEffectiveTheme_data()
{
    QTest::addColumn<OptionalText>("choiceKey");
    QTest::addColumn<OptionalText>("choiceMarker");
    QTest::addColumn<bool>("occasionActive");
    QTest::addColumn<OptionalText>("occasionMarker");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("color");
    // Holds the expected result of hasOccasionOverride, checked separately from the resolved key.
    QTest::addColumn<bool>("override");

    const OptionalText none;
    QTest::newRow("no occasion/no choice gives the default")
        << none << none << false << none << u"blue"_s << u"#2563EB"_s << false;
    QTest::newRow("no occasion/own theme beats the default")
        << OptionalText(u"green"_s) << none << false << none << u"green"_s << u"#0B7A55"_s << false;
    // The stored key " Orange " resolves to "orange", so keys are trimmed and lower-cased before
    // the catalog lookup.
    QTest::newRow("no occasion/stored key is trimmed and case-folded")
        << OptionalText(u" Orange "_s) << none << false << none << u"orange"_s << u"#E56B2F"_s << false;
    QTest::newRow("no occasion/a marker of a past occasion does not matter")
        << OptionalText(u"green"_s) << OptionalText(eidMarker) << false << none << u"green"_s << u"#0B7A55"_s
        << false;
    QTest::newRow("no occasion/unknown theme gives the default")
        << OptionalText(u"teal"_s) << none << false << none << u"blue"_s << u"#2563EB"_s << false;
    // "night" exists but is inactive, and it is treated the same as an unknown key.
    QTest::newRow("no occasion/deactivated theme gives the default")
        << OptionalText(u"night"_s) << none << false << none << u"blue"_s << u"#2563EB"_s << false;
    QTest::newRow("occasion/beats a choice made outside occasions")
        << OptionalText(u"green"_s) << none << true << OptionalText(eidMarker) << u"eid"_s << u"#0E7490"_s << false;
    // The choice carries the same marker as the occasion, so the user's theme is shown and the
    // override is reported.
    QTest::newRow("occasion/a choice made during it beats it")
        << OptionalText(u"green"_s) << OptionalText(eidMarker) << true << OptionalText(eidMarker) << u"green"_s
        << u"#0B7A55"_s << true;
    QTest::newRow("occasion/a choice made during an earlier one gives way")
        << OptionalText(u"green"_s) << OptionalText(earlierMarker) << true << OptionalText(eidMarker) << u"eid"_s
        << u"#0E7490"_s << false;
    // The key cannot be used, so the occasion theme shows, but the matching marker alone still
    // makes hasOccasionOverride true.
    QTest::newRow("occasion/a deactivated choice gives way but still hides the background")
        << OptionalText(u"night"_s) << OptionalText(eidMarker) << true << OptionalText(eidMarker) << u"eid"_s
        << u"#0E7490"_s << true;
    // With no occasion marker, no choice can match, so the occasion always wins.
    QTest::newRow("occasion/without a marker nothing beats it")
        << OptionalText(u"green"_s) << none << true << none << u"eid"_s << u"#0E7490"_s << false;
    QTest::newRow("occasion/no choice") << none << none << true << OptionalText(eidMarker) << u"eid"_s
                                        << u"#0E7490"_s << false;
}

void ThemeResolutionTest::decidesTheEffectiveTheme()
{
    QFETCH(OptionalText, choiceKey);
    QFETCH(OptionalText, choiceMarker);
    QFETCH(bool, occasionActive);
    QFETCH(OptionalText, occasionMarker);
    QFETCH(QString, key);
    QFETCH(QString, color);
    QFETCH(bool, override);

    const ThemeChoice choice{choiceKey, choiceMarker};
    const AdminThemeSettings adminSettings = settings(occasionActive, occasionMarker);

    const EffectiveTheme effective = resolveEffectiveTheme(choice, catalogWithDeactivatedNight(), adminSettings);
    QCOMPARE(effective.themeKey, key);
    QCOMPARE(themeColorToHex(effective.color), color);
    QCOMPARE(hasOccasionOverride(choice, adminSettings), override);
}

void ThemeResolutionTest::signedOutTheLastKnownUsersChoiceCounts()
{
    const ThemeChoice lastKnown{u"green"_s, earlierMarker};
    // Signed out with an empty current choice, the candidate is the last known user's choice,
    // marker included.
    const ThemeChoice candidate = themeCandidate(false, ThemeChoice{}, lastKnown);
    const ThemeCatalogTable catalog = catalogWithDeactivatedNight();

    QCOMPARE(resolveEffectiveTheme(candidate, catalog, settings(false, std::nullopt)).themeKey, u"green"_s);
    // The last known marker is the earlier one, so an active occasion still replaces it.
    QCOMPARE(resolveEffectiveTheme(candidate, catalog, settings(true, eidMarker)).themeKey, u"eid"_s);
    // Signed in, the current choice is used even though it has no marker.
    QCOMPARE(themeCandidate(true, ThemeChoice{u"blue"_s, std::nullopt}, lastKnown).themeKey, u"blue"_s);
}

void ThemeResolutionTest::nothingChosenAndNoSettingsGivesPurple()
{
    // Default-constructed settings with only the built-ins must yield purple and its preset
    // colour.
    const EffectiveTheme effective =
        resolveEffectiveTheme(ThemeChoice{}, themeCatalogTable(builtInThemeCatalogItems()), AdminThemeSettings{});

    QCOMPARE(effective, (EffectiveTheme{u"purple"_s, QColor(0x5B, 0x3F, 0xD6)}));
}

void ThemeResolutionTest::lastKnownUserKeyFallsBackToTheLastEffectiveKey_data()
{
    QTest::addColumn<OptionalText>("lastTheme");
    QTest::addColumn<OptionalText>("lastUserTheme");
    QTest::addColumn<OptionalText>("lastKnown");

    QTest::newRow("nothing stored") << OptionalText() << OptionalText() << OptionalText();
    QTest::newRow("only the last effective key") << OptionalText(u" Green "_s) << OptionalText()
                                                 << OptionalText(u"green"_s);
    // A blank user key counts as none, and the fallback key is lower-cased as well.
    QTest::newRow("blank user key") << OptionalText(u"green"_s) << OptionalText(u"  "_s) << OptionalText(u"green"_s);
    QTest::newRow("the user's own key wins") << OptionalText(u"green"_s) << OptionalText(u"blue"_s)
                                             << OptionalText(u"blue"_s);
}

void ThemeResolutionTest::lastKnownUserKeyFallsBackToTheLastEffectiveKey()
{
    QFETCH(OptionalText, lastTheme);
    QFETCH(OptionalText, lastUserTheme);
    QFETCH(OptionalText, lastKnown);

    QCOMPARE(lastKnownUserThemeKey(lastTheme, lastUserTheme), lastKnown);
}

void ThemeResolutionTest::normalizesTheAdministratorsSettings()
{
    AdminThemeSettingsInput input;
    // Both a blank default key and a missing occasion key end up as "purple".
    input.defaultThemeKey = u"  "_s;
    input.occasionThemeKey = std::nullopt;
    input.loginBackgroundUrl = u"  https://example.test/login.png "_s;
    // The URL is trimmed, and a path made only of spaces becomes no path.
    input.loginBackgroundFilePath = u"   "_s;
    input.loginBackgroundFit = AppLoginBackgroundFit::contain;

    const AdminThemeSettings normalized = normalizedAdminThemeSettings(input);
    QCOMPARE(normalized.defaultThemeKey, u"purple"_s);
    QCOMPARE(normalized.occasionThemeKey, u"purple"_s);
    QCOMPARE(normalized.loginBackgroundUrl, OptionalText(u"https://example.test/login.png"_s));
    QCOMPARE(normalized.loginBackgroundFilePath, OptionalText());
    QCOMPARE(normalized.loginBackgroundFit, AppLoginBackgroundFit::contain);

    input.defaultThemeKey = u" Ramadan "_s;
    // The missing occasion key follows the normalized default key rather than staying purple.
    QCOMPARE(normalizedAdminThemeSettings(input).defaultThemeKey, u"ramadan"_s);
    QCOMPARE(normalizedAdminThemeSettings(input).occasionThemeKey, u"ramadan"_s);
    input.occasionThemeKey = u"EID"_s;
    QCOMPARE(normalizedAdminThemeSettings(input).occasionThemeKey, u"eid"_s);
}

void ThemeResolutionTest::clampsTheOverlayOpacity_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("stored");

    // The expected values show the opacity clamped to the inclusive range 0.2 to 0.82. NaN does
    // not pass through; it gives 0.58.
    QTest::newRow("below") << 0.1 << 0.2;
    QTest::newRow("above") << 0.9 << 0.82;
    QTest::newRow("within") << 0.5 << 0.5;
    QTest::newRow("lower edge") << 0.2 << 0.2;
    QTest::newRow("not a number gives the default") << std::numeric_limits<double>::quiet_NaN() << 0.58;
}

void ThemeResolutionTest::clampsTheOverlayOpacity()
{
    QFETCH(double, given);
    QFETCH(double, stored);

    AdminThemeSettingsInput input;
    input.overlayOpacity = given;
    QCOMPARE(normalizedAdminThemeSettings(input).loginOverlayOpacity, stored);
}

void ThemeResolutionTest::occasionMarkerAndNameCountOnlyWhileTheOccasionIsActive()
{
    AdminThemeSettingsInput input;
    // The marker and name get spaces on both sides to show they are trimmed.
    input.occasionMarker = u" "_s + eidMarker + u" "_s;
    input.occasionName = u"  عيد الفطر "_s;

    input.occasionActive = true;
    const AdminThemeSettings active = normalizedAdminThemeSettings(input);
    QCOMPARE(active.occasionMarker, OptionalText(eidMarker));
    QCOMPARE(active.occasionName, u"عيد الفطر"_s);

    input.occasionActive = false;
    const AdminThemeSettings inactive = normalizedAdminThemeSettings(input);
    // When the occasion is off, the marker becomes nullopt and the name an empty string, even
    // though both were given.
    QCOMPARE(inactive.occasionMarker, OptionalText());
    QCOMPARE(inactive.occasionName, u""_s);
}

void ThemeResolutionTest::identicalSettingsCompareEqual()
{
    AdminThemeSettingsInput input;
    input.occasionActive = true;
    input.occasionMarker = eidMarker;
    input.occasionColor = QColor::fromHsv(200, 255, 144);

    QCOMPARE(normalizedAdminThemeSettings(input), normalizedAdminThemeSettings(input));
    // Colours compare by their channels, whatever model they were made in.
    AdminThemeSettingsInput sameColourInRgb = input;
    sameColourInRgb.occasionColor = input.occasionColor.toRgb();
    QCOMPARE(normalizedAdminThemeSettings(sameColourInRgb), normalizedAdminThemeSettings(input));

    AdminThemeSettingsInput otherName = input;
    otherName.occasionName = u"رمضان"_s;
    // The occasion name alone is enough to make two settings unequal.
    QVERIFY(normalizedAdminThemeSettings(otherName) != normalizedAdminThemeSettings(input));
}

void ThemeResolutionTest::readsStoredKeysAndMarkers()
{
    // Stored keys are trimmed and lower-cased, and blank or missing keys give nullopt.
    QCOMPARE(themeKeyFromStorage(u" Blue "_s), OptionalText(u"blue"_s));
    QCOMPARE(themeKeyFromStorage(u" "_s), OptionalText());
    QCOMPARE(themeKeyFromStorage(std::nullopt), OptionalText());
    QCOMPARE(normalizedThemeMarker(u" M "_s), OptionalText(u"M"_s));
    QCOMPARE(normalizedThemeMarker(u""_s), OptionalText());

    const ThemeCatalogTable catalog = catalogWithDeactivatedNight();
    // The lookup normalizes " GREEN" before matching, and it refuses an inactive entry and a
    // missing key.
    QVERIFY(activeCatalogTheme(catalog, u" GREEN"_s));
    QVERIFY(!activeCatalogTheme(catalog, u"night"_s));
    QVERIFY(!activeCatalogTheme(catalog, std::nullopt));
}

QTEST_APPLESS_MAIN(ThemeResolutionTest)
#include "theme_resolution_test.moc"
