/*
 * Checks how admin visual settings are read from loosely typed database rows, and how they are
 * written back as rows, cache text and save parameters. It also checks how their time window and
 * login background file names behave. Each data-driven slot pairs with a _data slot whose rows
 * QTest feeds one at a time through QFETCH. Two fixed UTC instants one day apart serve as the
 * occasion window and as the clock handed to the serialisers, which keeps every stamped output
 * reproducible.
 */
#include "features/admin/data/admin_visual_settings_row.h"
#include "features/admin/domain/login_background_files.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Midnight UTC, so its ISO form ends in T00:00:00.000Z and its Unix time in milliseconds is the
// number the storage path test expects.
const QDateTime nationalDayStart(QDate(2025, 9, 23), QTime(0, 0), QTimeZone::utc());
// Exactly one day after the start; the window is half-open, so this instant already lies outside
// it.
const QDateTime nationalDayEnd(QDate(2025, 9, 24), QTime(0, 0), QTimeZone::utc());

// Starts from default-constructed settings and applies one edit, so an expectation names only the
// fields its input should change and every other field must stay at the default.
AdminVisualSettings with(const std::function<void(AdminVisualSettings &)> &change)
{
    AdminVisualSettings settings;
    change(settings);
    return settings;
}

// An enabled occasion spanning the two instants; the background stays off with no path, so tests
// that need them set those themselves.
AdminVisualSettings occasionFromStartToEnd()
{
    return with([](AdminVisualSettings &s) {
        s.occasionEnabled = true;
        s.startsAt = nationalDayStart;
        s.endsAt = nationalDayEnd;
    });
}

} // namespace

// Qt Test fixture whose private slots run as test functions in declaration order, each slot ending
// in _data supplying the rows for the slot of the same name.
class AdminVisualSettingsRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsRowsLeniently_data();
    void readsRowsLeniently();
    void theCachedFormReadsBackAsTheSameSettings();
    void theCachedFormIsTheWholeRowStampedWithTheTime();
    void unreadableCacheGivesTheDefaults_data();
    void unreadableCacheGivesTheDefaults();
    void sendsTheTwelveSaveParametersNormalised();

    void theOccasionIsActiveFromItsStartUntilBeforeItsEnd_data();
    void theOccasionIsActiveFromItsStartUntilBeforeItsEnd();
    void theBackgroundShowsOnlyDuringTheOccasionWithAnEnabledPath();
    void theMarkerIsTheStartInUtcWithMilliseconds();

    void imageExtensionsOfStoragePaths_data();
    void imageExtensionsOfStoragePaths();
    void uploadsAreNamedAndTypedByTheirExtension_data();
    void uploadsAreNamedAndTypedByTheirExtension();
};

// Each row pairs a raw JSON row with the settings it should read as; anything absent or unreadable
// keeps the default instead of failing the read.
void AdminVisualSettingsRowTest::readsRowsLeniently_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<AdminVisualSettings>("expected");

    QTest::newRow("empty row/the defaults") << QJsonObject() << AdminVisualSettings();
    // With no occasion_enabled key the occasion switch copies login_background_enabled, while the
    // next row shows that an explicit false wins over it.
    QTest::newRow("occasion switch/missing follows the background's")
        << QJsonObject{{u"login_background_enabled"_s, true}}
        << with([](AdminVisualSettings &s) { s.loginBackgroundEnabled = s.occasionEnabled = true; });
    QTest::newRow("occasion switch/false wins over the background's")
        << QJsonObject{{u"login_background_enabled"_s, true}, {u"occasion_enabled"_s, false}}
        << with([](AdminVisualSettings &s) { s.loginBackgroundEnabled = true; });
    // A string "true" and the number 1 both read as false: only a JSON boolean true turns a flag
    // on.
    QTest::newRow("flags/only exactly true")
        << QJsonObject{{u"occasion_enabled"_s, u"true"_s}, {u"login_background_enabled"_s, 1}} << AdminVisualSettings();
    // Opacity is clamped into 0.2 to 0.82, so 0.1 reads as 0.2 and 0.95 as 0.82; a numeric string
    // is parsed, but other text keeps the default.
    QTest::newRow("opacity/text 0.5") << QJsonObject{{u"overlay_opacity"_s, u"0.5"_s}}
                                      << with([](AdminVisualSettings &s) { s.overlayOpacity = 0.5; });
    QTest::newRow("opacity/text that is no number")
        << QJsonObject{{u"overlay_opacity"_s, u"dim"_s}} << AdminVisualSettings();
    QTest::newRow("opacity/0.1 raised") << QJsonObject{{u"overlay_opacity"_s, 0.1}}
                                        << with([](AdminVisualSettings &s) { s.overlayOpacity = 0.2; });
    QTest::newRow("opacity/0.95 lowered")
        << QJsonObject{{u"overlay_opacity"_s, 0.95}} << with([](AdminVisualSettings &s) { s.overlayOpacity = 0.82; });
    // Theme keys are trimmed and lower-cased, so " Blue " becomes the preset key blue and takes
    // the preset's colour; with no occasion key, both occasion fields copy the default ones.
    QTest::newRow("keys/trimmed and lower-cased, colour from the preset")
        << QJsonObject{{u"default_theme_id"_s, u" Blue "_s}} << with([](AdminVisualSettings &s) {
               s.defaultThemeKey = s.occasionThemeKey = u"blue"_s;
               s.defaultThemeColorHex = s.occasionThemeColorHex = u"#2563EB"_s;
           });
    // A whitespace-only occasion key counts as missing, so the occasion gets green and #0B7A55
    // just as the default theme does.
    QTest::newRow("keys/blank occasion key takes the default's")
        << QJsonObject{{u"default_theme_id"_s, u"green"_s},
                       {u"occasion_theme_id"_s, u"  "_s},
                       {u"occasion_theme_color"_s, u"0xff0b7a55"_s}}
        << with([](AdminVisualSettings &s) {
               s.defaultThemeKey = s.occasionThemeKey = u"green"_s;
               s.defaultThemeColorHex = s.occasionThemeColorHex = u"#0B7A55"_s;
           });
    // A key outside the presets is kept as given; with no readable colour in the row, both colours
    // stay at their defaults.
    QTest::newRow("keys/a catalog key is kept, its missing colour is purple's")
        << QJsonObject{{u"default_theme_id"_s, u"theme_1a2b3c"_s}, {u"occasion_theme_color"_s, u"not a colour"_s}}
        << with([](AdminVisualSettings &s) { s.defaultThemeKey = s.occasionThemeKey = u"theme_1a2b3c"_s; });
    // The colour reader drops the spaces, adds the hash and upper-cases the digits, so " 1e 3a 5f
    // " reads as #1E3A5F.
    QTest::newRow("colours/lenient reader")
        << QJsonObject{{u"default_theme_color"_s, u" 1e 3a 5f "_s}}
        << with([](AdminVisualSettings &s) { s.defaultThemeColorHex = u"#1E3A5F"_s; });
    // Text fields are trimmed, and a path that is blank after trimming is treated as no path,
    // which is the default.
    QTest::newRow("texts/name trimmed, blank path is none")
        << QJsonObject{{u"occasion_name"_s, u"  اليوم الوطني "_s}, {u"login_background_path"_s, u"  "_s}}
        << with([](AdminVisualSettings &s) { s.occasionName = u"اليوم الوطني"_s; });
    QTest::newRow("texts/path trimmed") << QJsonObject{{u"login_background_path"_s, u" login/background_1.png "_s}}
                                        << with([](AdminVisualSettings &s) {
                                               s.loginBackgroundPath = u"login/background_1.png"_s;
                                           });
    // Fit names are matched after trimming and without regard to case; any unknown name falls back
    // to fill, the default.
    QTest::newRow("fit/upper case with spaces")
        << QJsonObject{{u"login_background_fit"_s, u" COVER "_s}}
        << with([](AdminVisualSettings &s) { s.loginBackgroundFit = AppLoginBackgroundFit::cover; });
    QTest::newRow("fit/unknown is fill") << QJsonObject{{u"login_background_fit"_s, u"tile"_s}}
                                         << AdminVisualSettings();
    // Times with an offset or a Z are compared as instants: 03:00 at +03:00 equals 00:00 UTC, and
    // a space in place of the T is accepted.
    QTest::newRow("dates/offsets are instants")
        << QJsonObject{{u"starts_at"_s, u"2025-09-23T03:00:00+03:00"_s}, {u"ends_at"_s, u"2025-09-24 00:00:00Z"_s}}
        << with([](AdminVisualSettings &s) {
               s.startsAt = nationalDayStart;
               s.endsAt = nationalDayEnd;
           });
    // A timestamp without an offset is taken as local time, so the expectation is built without a
    // time zone.
    QTest::newRow("dates/without an offset local time")
        << QJsonObject{{u"starts_at"_s, u"2025-09-23T08:30:00"_s}}
        << with([](AdminVisualSettings &s) { s.startsAt = QDateTime(QDate(2025, 9, 23), QTime(8, 30)); });
    // Unparseable or blank timestamps leave the time unset rather than failing the read.
    QTest::newRow("dates/unreadable and blank are none")
        << QJsonObject{{u"starts_at"_s, u"next week"_s}, {u"ends_at"_s, u" "_s}} << AdminVisualSettings();
}

// Compares twice: the JSON texts make QCOMPARE print both rows on a mismatch, and operator==
// checks the settings themselves. Both rows use the same clock, so updated_at cannot differ.
void AdminVisualSettingsRowTest::readsRowsLeniently()
{
    QFETCH(QJsonObject, row);
    QFETCH(AdminVisualSettings, expected);

    const AdminVisualSettings settings = AdminVisualSettingsRow::fromMap(row);
    QCOMPARE(QJsonDocument(AdminVisualSettingsRow::toDatabaseMap(settings, nationalDayStart)).toJson(),
             QJsonDocument(AdminVisualSettingsRow::toDatabaseMap(expected, nationalDayStart)).toJson());
    QVERIFY(settings == expected);
}

// Every field is given a non-default value, so losing or altering any one of them in the cache
// text round trip breaks the equality.
void AdminVisualSettingsRowTest::theCachedFormReadsBackAsTheSameSettings()
{
    AdminVisualSettings settings = occasionFromStartToEnd();
    settings.defaultThemeKey = u"theme_1a2b3c"_s;
    settings.defaultThemeColorHex = u"#1E3A5F"_s;
    settings.occasionThemeKey = u"green"_s;
    settings.occasionThemeColorHex = u"#0B7A55"_s;
    settings.loginBackgroundEnabled = true;
    settings.occasionName = u"اليوم الوطني"_s;
    settings.loginBackgroundPath = u"login/background_1727000000000.webp"_s;
    settings.overlayOpacity = 0.64;
    settings.loginBackgroundFit = AppLoginBackgroundFit::contain;

    const AdminVisualSettings readBack = AdminVisualSettingsRow::fromCacheText(
        AdminVisualSettingsRow::toCacheText(settings, QDateTime::currentDateTimeUtc()));

    QVERIFY(readBack == settings);
}

// Writing normalises just as reading does: an invalid colour becomes #5B3FD6, the name is trimmed,
// and opacity 1.5 is clamped to 0.82.
void AdminVisualSettingsRowTest::theCachedFormIsTheWholeRowStampedWithTheTime()
{
    AdminVisualSettings settings = occasionFromStartToEnd();
    settings.defaultThemeColorHex = u"not a colour"_s;
    settings.occasionName = u" عيد "_s;
    settings.overlayOpacity = 1.5;
    // Noon plus 250 ms at UTC+3, so updated_at must read 09:00:00.250Z, converted to UTC with the
    // milliseconds kept.
    const QDateTime now(QDate(2025, 9, 1), QTime(12, 0, 0, 250), QTimeZone(3 * 3600));

    const QJsonObject row = AdminVisualSettingsRow::toDatabaseMap(settings, now);

    // The row has fifteen keys, among them the fixed id global, a null updated_by, and a null path
    // when no background path is set.
    QCOMPARE(row.size(), 15);
    QCOMPARE(row.value(u"id"_s).toString(), u"global"_s);
    QCOMPARE(row.value(u"default_theme_color"_s).toString(), u"#5B3FD6"_s);
    QCOMPARE(row.value(u"occasion_name"_s).toString(), u"عيد"_s);
    QCOMPARE(row.value(u"overlay_opacity"_s).toDouble(), 0.82);
    QCOMPARE(row.value(u"starts_at"_s).toString(), u"2025-09-23T00:00:00.000Z"_s);
    QVERIFY(row.value(u"login_background_path"_s).isNull());
    QVERIFY(row.value(u"updated_by"_s).isNull());
    QCOMPARE(row.value(u"updated_at"_s).toString(), u"2025-09-01T09:00:00.250Z"_s);
    QCOMPARE(row.value(u"login_background_fit"_s).toString(), u"fill"_s);
}

// Each case must fall back to the default settings: no text, whitespace, broken JSON, and JSON
// that parses but is not an object.
void AdminVisualSettingsRowTest::unreadableCacheGivesTheDefaults_data()
{
    QTest::addColumn<std::optional<QString>>("cached");

    QTest::newRow("missing") << std::optional<QString>();
    QTest::newRow("blank") << std::optional<QString>(u"  "_s);
    QTest::newRow("not JSON") << std::optional<QString>(u"{occasion"_s);
    QTest::newRow("a list") << std::optional<QString>(u"[{\"default_theme_id\":\"blue\"}]"_s);
    QTest::newRow("a number") << std::optional<QString>(u"42"_s);
}

void AdminVisualSettingsRowTest::unreadableCacheGivesTheDefaults()
{
    QFETCH(std::optional<QString>, cached);

    QVERIFY(AdminVisualSettingsRow::fromCacheText(cached) == AdminVisualSettings());
}

// The save call takes twelve p_-prefixed parameters, each normalised as a row would be. The preset
// key's colour replaces an unreadable one, 0x0b7a55 reads as #0B7A55, and opacity 0.05 rises to
// 0.2.
void AdminVisualSettingsRowTest::sendsTheTwelveSaveParametersNormalised()
{
    AdminVisualSettings settings = occasionFromStartToEnd();
    settings.defaultThemeKey = u"blue"_s;
    settings.defaultThemeColorHex = u"nothing"_s;
    settings.occasionThemeColorHex = u"0x0b7a55"_s;
    settings.occasionName = u" يوم "_s;
    settings.overlayOpacity = 0.05;

    const QJsonObject parameters = AdminVisualSettingsRow::toSaveParameters(settings);

    QCOMPARE(parameters.size(), 12);
    QCOMPARE(parameters.value(u"p_default_theme_id"_s).toString(), u"blue"_s);
    QCOMPARE(parameters.value(u"p_default_theme_color"_s).toString(), u"#2563EB"_s);
    QCOMPARE(parameters.value(u"p_occasion_theme_color"_s).toString(), u"#0B7A55"_s);
    QCOMPARE(parameters.value(u"p_occasion_enabled"_s).toBool(), true);
    QCOMPARE(parameters.value(u"p_occasion_name"_s).toString(), u"يوم"_s);
    QVERIFY(parameters.value(u"p_login_background_path"_s).isNull());
    QCOMPARE(parameters.value(u"p_login_background_fit"_s).toString(), u"fill"_s);
    // Times are sent in UTC with milliseconds and a Z suffix.
    QCOMPARE(parameters.value(u"p_starts_at"_s).toString(), u"2025-09-23T00:00:00.000Z"_s);
    QCOMPARE(parameters.value(u"p_ends_at"_s).toString(), u"2025-09-24T00:00:00.000Z"_s);
    QCOMPARE(parameters.value(u"p_overlay_opacity"_s).toDouble(), 0.2);
}

// The window is half-open: it is active from the start instant inclusive until one millisecond
// before the end. A missing end means no upper bound, while a missing start or a disabled occasion
// means it is never active.
void AdminVisualSettingsRowTest::theOccasionIsActiveFromItsStartUntilBeforeItsEnd_data()
{
    QTest::addColumn<AdminVisualSettings>("settings");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("active");

    const AdminVisualSettings period = occasionFromStartToEnd();
    QTest::newRow("before the start") << period << nationalDayStart.addMSecs(-1) << false;
    QTest::newRow("at the start") << period << nationalDayStart << true;
    QTest::newRow("just before the end") << period << nationalDayEnd.addMSecs(-1) << true;
    QTest::newRow("at the end") << period << nationalDayEnd << false;
    QTest::newRow("no end/years later") << with([](AdminVisualSettings &s) {
        s.occasionEnabled = true;
        s.startsAt = nationalDayStart;
    }) << nationalDayStart.addYears(3) << true;
    QTest::newRow("no start/never") << with([](AdminVisualSettings &s) {
        s.occasionEnabled = true;
        s.endsAt = nationalDayEnd;
    }) << nationalDayStart << false;
    QTest::newRow("switched off") << with([](AdminVisualSettings &s) {
        s.startsAt = nationalDayStart;
        s.endsAt = nationalDayEnd;
    }) << nationalDayStart << false;
}

void AdminVisualSettingsRowTest::theOccasionIsActiveFromItsStartUntilBeforeItsEnd()
{
    QFETCH(AdminVisualSettings, settings);
    QFETCH(QDateTime, time);
    QFETCH(bool, active);

    QCOMPARE(settings.isOccasionActiveAt(time), active);
}

// The background needs an active occasion, the switch on and a non-empty path; each step adds or
// removes one of these conditions against the same window.
void AdminVisualSettingsRowTest::theBackgroundShowsOnlyDuringTheOccasionWithAnEnabledPath()
{
    AdminVisualSettings settings = occasionFromStartToEnd();
    settings.loginBackgroundEnabled = true;
    QVERIFY(!settings.isBackgroundActiveAt(nationalDayStart));

    settings.loginBackgroundPath = u"login/background_1.png"_s;
    QVERIFY(settings.isBackgroundActiveAt(nationalDayStart));
    QVERIFY(!settings.isBackgroundActiveAt(nationalDayEnd));

    settings.loginBackgroundEnabled = false;
    QVERIFY(!settings.isBackgroundActiveAt(nationalDayStart));
}

// The marker is the start converted to UTC, so 03:00 at +03:00 gives 00:00:00.000Z; it is absent
// once the occasion is switched off.
void AdminVisualSettingsRowTest::theMarkerIsTheStartInUtcWithMilliseconds()
{
    AdminVisualSettings settings = occasionFromStartToEnd();
    settings.startsAt = QDateTime(QDate(2025, 9, 23), QTime(3, 0), QTimeZone(3 * 3600));
    QCOMPARE(settings.occasionMarker(), std::optional<QString>(u"2025-09-23T00:00:00.000Z"_s));

    settings.occasionEnabled = false;
    QCOMPARE(settings.occasionMarker(), std::nullopt);
}

// Extensions are lower-cased, and png, jpeg and webp are kept. A gif, a path without an extension
// or one ending in a dot fall back to jpg, which also names the cached file.
void AdminVisualSettingsRowTest::imageExtensionsOfStoragePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");

    QTest::newRow("upper case") << u"login/background_1.PNG"_s << u"png"_s;
    QTest::newRow("jpeg") << u"login/background_1.jpeg"_s << u"jpeg"_s;
    QTest::newRow("webp") << u"login/background_1.webp"_s << u"webp"_s;
    QTest::newRow("gif is no image we keep") << u"login/background_1.gif"_s << u"jpg"_s;
    QTest::newRow("no dot") << u"login/background_1"_s << u"jpg"_s;
    QTest::newRow("ends with a dot") << u"login/background_1."_s << u"jpg"_s;
}

void AdminVisualSettingsRowTest::imageExtensionsOfStoragePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);

    QCOMPARE(LoginBackgroundFiles::extensionOf(path), extension);
    QCOMPARE(LoginBackgroundFiles::cacheFileNameFor(path), u"login_background."_s + extension);
}

// A picked extension loses a leading dot and its case, and is stored as given even when
// unsupported; gif is still uploaded with the jpeg content type.
void AdminVisualSettingsRowTest::uploadsAreNamedAndTypedByTheirExtension_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("contentType");

    QTest::newRow("webp with a dot, upper case") << u".WEBP"_s << u"webp"_s << u"image/webp"_s;
    QTest::newRow("png") << u"png"_s << u"png"_s << u"image/png"_s;
    QTest::newRow("jpg") << u"jpg"_s << u"jpg"_s << u"image/jpeg"_s;
    QTest::newRow("gif is sent as jpeg") << u"gif"_s << u"gif"_s << u"image/jpeg"_s;
}

void AdminVisualSettingsRowTest::uploadsAreNamedAndTypedByTheirExtension()
{
    QFETCH(QString, picked);
    QFETCH(QString, stored);
    QFETCH(QString, contentType);

    const QString extension = LoginBackgroundFiles::uploadExtension(picked);
    QCOMPARE(extension, stored);
    QCOMPARE(LoginBackgroundFiles::contentTypeFor(extension), contentType);
    // The storage name embeds the instant as Unix milliseconds, so the fixed start yields a
    // reproducible path.
    QCOMPARE(LoginBackgroundFiles::storagePathFor(nationalDayStart, extension),
             u"login/background_1758585600000."_s + stored);
}

// Creates only a core application, as none of these tests needs widgets or a display.
QTEST_GUILESS_MAIN(AdminVisualSettingsRowTest)
#include "admin_visual_settings_row_test.moc"
