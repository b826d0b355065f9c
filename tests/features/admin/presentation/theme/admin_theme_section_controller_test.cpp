// The admin theme section's state against the real backend: the save's sequence of upload, procedure and removal of
// the replaced image (also when a step fails), the image checks, the date's round trip, the hex fields, and the
// permanent themes' saves. It changes the one global settings row that every program reads.
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/admin/presentation/theme/admin_theme_section_controller.h"
#include "platform/preferences/preferences_store.h"
#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "theme/app_theme_controller.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;
using Side = AdminThemeForm::Side;

namespace {

// Encodes a plain single-colour RGB32 image of the given size into memory in the given format, so
// tests can make real images of any size or format without files.
QByteArray imageBytes(QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xA0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Collects the text of each emitted message, in the order the signal fired.
QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.first().toString());
    return texts;
}

// One administrator's program: its client (through url when given), theme controller, the process's visual settings
// (cached in preferences of their own, whose folder can be blocked) and the section's state.
struct Program {
    // Members are initialised in declaration order, so each one exists before the next one uses
    // it; the comma expression creates the cache folder before the preferences file inside it is
    // opened.
    explicit Program(std::unique_ptr<TestClient> testClient)
        : client(std::move(testClient))
        , cacheFolder(client->folder() + u"/visual-cache"_s)
        , cachePreferences((QDir().mkpath(cacheFolder), cacheFolder + u"/preferences.ini"_s))
        , themeController(client->client(), client->preferences())
        , visualSettings(client->client(), cachePreferences, themeController, client->folder() + u"/cache"_s)
        , section(visualSettings, themeController, client->client(), client->preferences())
    {
        // The theme controller is initialised before any test calls the section.
        themeController.initialize();
    }

    // From now on the cache cannot be written: a file holds its folder's name.
    void blockCache()
    {
        // The folder is removed and a plain file is created at its path, so later writes under
        // that path fail; this makes a cache that cannot be written.
        QDir(cacheFolder).removeRecursively();
        QFile blocker(cacheFolder);
        if (blocker.open(QIODevice::WriteOnly))
            blocker.close();
    }

    // Declared first, so it is destroyed last, after the members that were built from its client
    // and folder.
    std::unique_ptr<TestClient> client;
    QString cacheFolder;
    PreferencesStore cachePreferences;
    AppThemeController themeController;
    AdminVisualSettingsRepository visualSettings;
    // Built last because it takes the repository, the theme controller and the client's
    // preferences.
    AdminThemeSectionController section;
};

} // namespace

class AdminThemeSectionControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void savingReplacesTheImageAndThenRemovesTheOldOne();
    void aFailedProcedureRemovesTheNewImageAndKeepsTheOld();
    void aFailedCacheWriteAfterTheSaveKeepsTheNewImage();
    void aCacheThatCannotBeWrittenStillLoadsTheSection();
    void removingTheImageRemovesItsObjectAfterTheSave();
    void refusesImagesItCannotShow_data();
    void refusesImagesItCannotShow();
    void aPickedMinuteRoundTripsInItsTimeZone();
    void hexFieldsTakeColoursWhenCompleteAndKeepTheKey();
    void permanentThemeSavesSayWhatHappened();
    void aThemeDeletedElsewhereIsSaidToBeGone();

private:
    std::unique_ptr<Program> openProgram(QUrl url = {});
    std::unique_ptr<Program> openProgramWithoutLoad(QUrl url);
    QString storedPath();
    int objectCount(const QString &path);
    void pick(Program &program, const QByteArray &bytes, const QString &name);
    // The occasion on, named and dated, with its background switched on.
    void prepareOccasion(AdminThemeSectionController &section);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::optional<TestUser> m_admin;
    QTemporaryDir m_files;
};

void AdminThemeSectionControllerTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Without a running backend every test here would fail, so the whole run stops with the
    // reason.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

void AdminThemeSectionControllerTest::cleanup()
{
    // Upserts the single global row back to its defaults after every test; the row is shared by
    // every program, so anything left over would change the next test's starting state.
    m_database->execute(u"INSERT INTO public.app_visual_settings (id) VALUES ('global') ON CONFLICT (id) DO UPDATE SET "
                        "default_theme_id = 'purple', default_theme_color = '#5B3FD6', occasion_enabled = false, "
                        "occasion_theme_id = 'purple', occasion_theme_color = '#5B3FD6', "
                        "login_background_enabled = false, occasion_name = '', login_background_path = NULL, "
                        "starts_at = NULL, ends_at = NULL, overlay_opacity = 0.58, login_background_fit = 'fill'"_s);
}

// Loads the section before returning, so tests start from the backend's current settings; an empty
// url connects directly.
std::unique_ptr<Program> AdminThemeSectionControllerTest::openProgram(QUrl url)
{
    auto program = std::make_unique<Program>(AdminPeopleFixture::openAs(*m_backend, m_admin, url));
    awaitTask(program->section.load());
    return program;
}

// For tests that must block the cache first, or that must not load through a proxy that refuses a
// listing.
std::unique_ptr<Program> AdminThemeSectionControllerTest::openProgramWithoutLoad(QUrl url)
{
    return std::make_unique<Program>(AdminPeopleFixture::openAs(*m_backend, m_admin, url));
}

QString AdminThemeSectionControllerTest::storedPath()
{
    // A NULL path comes back as an empty string, so "no image stored" compares equal to QString().
    return m_database->query(u"select login_background_path from public.app_visual_settings where id = 'global'"_s)
        .first()
        .value(0)
        .value_or(QString());
}

int AdminThemeSectionControllerTest::objectCount(const QString &path)
{
    // Counts objects in the app-visuals bucket with exactly this name, so an uploaded file gives 1
    // and a removed one gives 0.
    return m_database
        ->query(u"select count(*) from storage.objects where bucket_id = 'app-visuals' and name = $1"_s, {path})
        .first()
        .value(0)
        .value_or(QString())
        .toInt();
}

void AdminThemeSectionControllerTest::pick(Program &program, const QByteArray &bytes, const QString &name)
{
    // The file is written under the given name because the stored extension follows it: "Eid.PNG"
    // ends up stored as ".png" and "photo" as ".jpg".
    const QString path = m_files.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    program.section.pickImageFile(path);
}

void AdminThemeSectionControllerTest::prepareOccasion(AdminThemeSectionController &section)
{
    // Starts a day from now and ends two days after that, so the end comes after the start.
    const QDateTime start = QDateTime::currentDateTime().addDays(1);
    section.setOccasionEnabled(true);
    section.setOccasionName(u"اليوم الوطني"_s);
    section.setStartsAt(start);
    section.setEndsAt(start.addDays(2));
    section.setLoginBackgroundEnabled(true);
}

void AdminThemeSectionControllerTest::savingReplacesTheImageAndThenRemovesTheOldOne()
{
    const std::unique_ptr<Program> program = openProgram();
    AdminThemeSectionController &section = program->section;
    prepareOccasion(section);
    // The picked name is uppercase, yet the stored path ends with a lowercase ".png".
    pick(*program, imageBytes({64, 36}, "PNG"), u"Eid.PNG"_s);
    QVERIFY(section.pickedImage());
    // The spy is attached after the setup, so it sees only the two saves' messages.
    QSignalSpy messages(&section, &AdminThemeSectionController::message);
    awaitTask(section.save());
    const QString first = storedPath();
    QVERIFY2(first.startsWith(u"login/background_"_s) && first.endsWith(u".png"_s), qPrintable(first));
    QCOMPARE(objectCount(first), 1);
    // A successful save drops the pick and leaves the section showing the path the backend now
    // holds.
    QVERIFY(!section.pickedImage());
    QCOMPARE(section.settings().loginBackgroundPath, std::optional<QString>(first));

    pick(*program, imageBytes({64, 36}, "JPEG"), u"photo"_s);
    awaitTask(section.save());
    const QString second = storedPath();
    QVERIFY2(second.endsWith(u".jpg"_s), qPrintable(second));
    QCOMPARE(objectCount(second), 1);
    // The second save uploaded a new object and then removed the first one.
    QCOMPARE(objectCount(first), 0);
    QCOMPARE(messageTexts(messages),
             (QStringList{u"تم حفظ الثيم العام وإعدادات المناسبة."_s, u"تم حفظ الثيم العام وإعدادات المناسبة."_s}));
}

void AdminThemeSectionControllerTest::aFailedProcedureRemovesTheNewImageAndKeepsTheOld()
{
    std::unique_ptr<Program> program = openProgram();
    prepareOccasion(program->section);
    pick(*program, imageBytes({64, 36}, "PNG"), u"old.png"_s);
    awaitTask(program->section.save());
    const QString old = storedPath();

    // The proxy refuses only the save procedure, so the upload and the storage removal still reach
    // the backend.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/admin_save_visual_settings"_s});
    // Assigning destroys the first program; the new one loads through the proxy and starts from
    // the old stored path.
    program = openProgram(proxy.url());
    AdminThemeSectionController &section = program->section;
    pick(*program, imageBytes({64, 36}, "PNG"), u"new.png"_s);
    // Takes the database's own clock, so "created since" below is judged by the same clock that
    // sets created_at.
    const QString before = m_database->query(u"select now()::text"_s).first().value(0).value_or(QString());
    QSignalSpy messages(&section, &AdminThemeSectionController::message);
    awaitTask(section.save());
    QCOMPARE(messageTexts(messages), QStringList{u"تعذر حفظ إعدادات الثيم. تحقق من الاتصال والصلاحية."_s});
    QCOMPARE(storedPath(), old);
    QCOMPARE(objectCount(old), 1);
    // No new background object from this save remains, whether it was uploaded and then removed or
    // never uploaded at all.
    QCOMPARE(m_database
                 ->query(u"select count(*) from storage.objects where bucket_id = 'app-visuals' "
                         "and name like 'login/background_%' and created_at >= $1::timestamptz"_s,
                         {before})
                 .first()
                 .value(0),
             std::optional<QString>(u"0"_s));
    // What was picked stays, so the save can be repeated.
    QVERIFY(section.pickedImage());
    // The busy state is cleared after the failure, so the save can be run again.
    QVERIFY(!section.isBusy());
}

void AdminThemeSectionControllerTest::aFailedCacheWriteAfterTheSaveKeepsTheNewImage()
{
    std::unique_ptr<Program> program = openProgram();
    prepareOccasion(program->section);
    pick(*program, imageBytes({64, 36}, "PNG"), u"old.png"_s);
    awaitTask(program->section.save());
    const QString old = storedPath();

    program = openProgram();
    // The cache is blocked only after the load, so only the write that follows the save can fail.
    program->blockCache();
    AdminThemeSectionController &section = program->section;
    pick(*program, imageBytes({64, 36}, "PNG"), u"new.png"_s);
    QSignalSpy messages(&section, &AdminThemeSectionController::message);
    awaitTask(section.save());
    // Saved and applied: only the next start's early look goes without it, and the program tells of the folder.
    QCOMPARE(messageTexts(messages), QStringList{u"تم حفظ الثيم العام وإعدادات المناسبة."_s});
    // The failed write is recorded on the cache preferences' notice rather than shown as a save
    // failure.
    QVERIFY(program->cachePreferences.writeNotice().hasReport());
    const QString saved = storedPath();
    QVERIFY(saved != old);
    QCOMPARE(objectCount(saved), 1);
    // The old object is removed even though the cache write failed.
    QCOMPARE(objectCount(old), 0);
    // The section follows what the backend holds: a second save uploads nothing again.
    QCOMPARE(section.settings().loginBackgroundPath, std::optional<QString>(saved));
    QVERIFY(!section.pickedImage());
}

// The settings read are what the section shows; a cache of them that this machine cannot keep stops nothing.
void AdminThemeSectionControllerTest::aCacheThatCannotBeWrittenStillLoadsTheSection()
{
    // Opened without a load, so the cache can be blocked before the very first read.
    const std::unique_ptr<Program> program = openProgramWithoutLoad({});
    program->blockCache();
    awaitTask(program->section.load());
    // On failure, the load error's text is printed with the check.
    QVERIFY2(!program->section.loadError(), qPrintable(program->section.loadError().value_or(QString())));
    QVERIFY(!program->section.themes().isEmpty());
    QVERIFY(program->cachePreferences.writeNotice().hasReport());
}

void AdminThemeSectionControllerTest::removingTheImageRemovesItsObjectAfterTheSave()
{
    const std::unique_ptr<Program> program = openProgram();
    AdminThemeSectionController &section = program->section;
    prepareOccasion(section);
    pick(*program, imageBytes({64, 36}, "PNG"), u"old.png"_s);
    awaitTask(section.save());
    const QString old = storedPath();

    // Clearing the image also switches the login background off in the settings.
    section.clearImage();
    QVERIFY(!section.settings().loginBackgroundEnabled);
    QVERIFY(!section.hasImage());
    QCOMPARE(objectCount(old), 1); // kept until the save
    awaitTask(section.save());
    QCOMPARE(storedPath(), QString());
    QCOMPARE(objectCount(old), 0);
    // PostgreSQL returns a boolean as text "f" or "t", so "f" means the flag was saved as false.
    QCOMPARE(m_database->query(u"select login_background_enabled from public.app_visual_settings"_s).first().value(0),
             std::optional<QString>(u"f"_s));
}

void AdminThemeSectionControllerTest::refusesImagesItCannotShow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const QString unreadable = u"تعذر قراءة الصورة المختارة."_s;
    QTest::newRow("unreadable/empty file") << QByteArray() << u"empty.png"_s << unreadable;
    QTest::newRow("unreadable/text named png")
        << QByteArray("<html>not an image</html>") << u"page.png"_s << unreadable;
    // A real BMP named ".png" is still reported as unreadable, so the name alone does not decide
    // which images are accepted.
    QTest::newRow("unreadable/bmp") << imageBytes({8, 8}, "BMP") << u"picture.png"_s << unreadable;
    // 8388609 is 8 × 1024 × 1024 + 1, one byte over the limit; these bytes are not an image, yet
    // the size message is expected, so the size is checked before the bytes are read as an image.
    QTest::newRow("too large/one byte over 8 MiB")
        << QByteArray(8388609, 'x') << u"big.jpg"_s << u"حجم الصورة أكبر من 8 ميجابايت. اختر صورة أصغر."_s;
    // 8193 is one pixel wider than 8192, while the image area stays tiny.
    QTest::newRow("too large/a side over 8192")
        << imageBytes({8193, 2}, "PNG") << u"wide.png"_s << u"أبعاد الصورة كبيرة جدًا. اختر صورة أصغر."_s;
    // 6000 × 4001 is 24,006,000 pixels, just over 24 million, while both sides stay under 8192.
    QTest::newRow("too large/over 24 megapixels")
        << imageBytes({6000, 4001}, "PNG") << u"huge.png"_s << u"أبعاد الصورة كبيرة جدًا. اختر صورة أصغر."_s;
}

void AdminThemeSectionControllerTest::refusesImagesItCannotShow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);

    const std::unique_ptr<Program> program = openProgram();
    AdminThemeSectionController &section = program->section;
    // A valid pick is made first, so the test can show that a refused pick does not replace it.
    pick(*program, imageBytes({16, 9}, "PNG"), u"kept.png"_s);
    QSignalSpy messages(&section, &AdminThemeSectionController::message);
    pick(*program, bytes, name);
    QCOMPARE(messageTexts(messages), QStringList{message});
    // The previous pick stays.
    QVERIFY(section.pickedImage());
    QCOMPARE(section.pickedImage()->fileName, u"kept.png"_s);
}

void AdminThemeSectionControllerTest::aPickedMinuteRoundTripsInItsTimeZone()
{
    // The current TZ is saved, then set to a zone at UTC+3; tzset makes the C library read the new
    // value.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Riyadh");
    tzset();
    // Restores the previous TZ, or unsets it if there was none, even when a check fails partway.
    const auto restore = qScopeGuard([zone] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });

    std::unique_ptr<Program> program = openProgram();
    // 23:59 local time on 2031-09-23 is 20:59 UTC at +3, which is what the database should store.
    const QDateTime start = AdminThemeForm::pickedDateTime(QDate(2031, 9, 23), 23, 59);
    program->section.setOccasionEnabled(true);
    program->section.setOccasionName(u"اليوم الوطني"_s);
    program->section.setStartsAt(start);
    program->section.setEndsAt(start.addDays(1));
    awaitTask(program->section.save());
    // The stored instant is printed in UTC, so the comparison does not depend on the database
    // session's zone.
    QCOMPARE(m_database
                 ->query(u"select to_char(starts_at at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS') "
                         "from public.app_visual_settings"_s)
                 .first()
                 .value(0),
             std::optional<QString>(u"2031-09-23 20:59:00"_s));

    // A fresh program reads the date back from the backend and shows it in local time as 23:59
    // again.
    program = openProgram();
    QCOMPARE(AdminThemeForm::formatDateTime(program->section.settings().startsAt), u"2031/09/23  23:59"_s);
}

void AdminThemeSectionControllerTest::hexFieldsTakeColoursWhenCompleteAndKeepTheKey()
{
    const std::unique_ptr<Program> program = openProgram();
    AdminThemeSectionController &section = program->section;
    // Index 2 of the built-ins is the theme whose key is "green" and whose colour is "#0B7A55", as
    // the checks below show.
    const AppThemeCatalogItem green = builtInThemeCatalogItems().at(2);
    section.usePresetColor(Side::defaultTheme, green);
    QVERIFY(section.isPresetSelected(Side::defaultTheme, green));

    // A partial text raises no error and leaves the stored colour as it was.
    section.handleHexChanged(Side::defaultTheme, u"5B3"_s);
    QVERIFY(!section.hexError(Side::defaultTheme));
    QCOMPARE(section.settings().defaultThemeColorHex, u"#0B7A55"_s);
    // A complete text is applied at once, but the field keeps the text as typed and the preset key
    // stays "green", even though green is no longer shown as selected.
    section.handleHexChanged(Side::defaultTheme, u"5b3fd6"_s);
    QCOMPARE(section.settings().defaultThemeColorHex, u"#5B3FD6"_s);
    QCOMPARE(section.hexText(Side::defaultTheme), u"5b3fd6"_s);
    QCOMPARE(section.settings().defaultThemeKey, u"green"_s);
    QVERIFY(!section.isPresetSelected(Side::defaultTheme, green));
    // Committing returns the canonical form and rewrites the field with it.
    QCOMPARE(section.commitHexInput(Side::defaultTheme), std::optional<QString>(u"#5B3FD6"_s));
    QCOMPARE(section.hexText(Side::defaultTheme), u"#5B3FD6"_s);

    // A text that cannot become a colour gets an error at once, as you type.
    section.handleHexChanged(Side::occasion, u"5B3FG"_s);
    QCOMPARE(section.hexError(Side::occasion), std::optional<QString>(u"اكتب 6 خانات HEX مثل \u20665B3FD6\u2069 أو \u2066#5B3FD6\u2069"_s));
    // The refused commit returns nothing and leaves an error whose example colour differs from the
    // one shown while typing.
    QCOMPARE(section.commitHexInput(Side::occasion), std::optional<QString>());
    QCOMPARE(section.hexError(Side::occasion), std::optional<QString>(u"اكتب 6 خانات HEX مثل \u20660B7A55\u2069 أو \u2066#0B7A55\u2069"_s));
    // A colour chosen in the picker replaces the text with its canonical form and clears the
    // error.
    section.setPickedColor(Side::occasion, QColor(0x12, 0x34, 0x56));
    QCOMPARE(section.hexText(Side::occasion), u"#123456"_s);
    QVERIFY(!section.hexError(Side::occasion));
}

void AdminThemeSectionControllerTest::permanentThemeSavesSayWhatHappened()
{
    std::unique_ptr<Program> program = openProgram();
    QSignalSpy messages(&program->section, &AdminThemeSectionController::message);
    const QString label = TestDatabase::uniqueName(u"ثيم"_s);
    // No existing theme is given, so this adds a new one; the label is unique for each run.
    awaitTask(program->section.savePermanentTheme(std::nullopt, {label, u"#1E3A5F"_s, true, 50}));
    const auto added = std::find_if(program->section.themes().cbegin(), program->section.themes().cend(),
                                    [&](const AppThemeCatalogItem &theme) { return theme.labelAr == label; });
    QVERIFY(added != program->section.themes().cend());
    const AppThemeCatalogItem theme = *added;

    // Used as the default theme, it cannot be switched off; its new colour reaches the default at once.
    program->section.usePresetColor(Side::defaultTheme, theme);
    // The save makes the new theme the backend's default, which the refused switch-off below
    // relies on.
    awaitTask(program->section.save());
    // A half-typed occasion colour goes too: both fields show the settings again after the catalog save.
    const QString occasionHex = program->section.settings().occasionThemeColorHex;
    // Leaves a half-typed occasion colour, which the catalog save below must discard.
    program->section.handleHexChanged(Side::occasion, u"12"_s);
    // Changing the theme's colour reaches the default's field and settings, while the occasion
    // field goes back to its saved text.
    awaitTask(program->section.savePermanentTheme(theme, {label, u"#1E3A60"_s, true, 50}));
    QCOMPARE(program->section.hexText(Side::defaultTheme), u"#1E3A60"_s);
    QCOMPARE(program->section.settings().defaultThemeColorHex, u"#1E3A60"_s);
    QCOMPARE(program->section.hexText(Side::occasion), occasionHex);
    // Trying to switch off the theme in use is refused; the fourth expected message is that
    // refusal.
    awaitTask(program->section.savePermanentTheme(theme, {label, u"#1E3A60"_s, false, 50}));

    // Saved, but the catalog could not be read again: no retry that would add it twice.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/admin_list_theme_catalog"_s});
    // Opened without a load, because a load would ask for the catalog through the proxy that
    // refuses it.
    program = openProgramWithoutLoad(proxy.url());
    QSignalSpy later(&program->section, &AdminThemeSectionController::message);
    awaitTask(program->section.savePermanentTheme(std::nullopt, {label + u"2"_s, u"#1E3A5F"_s, true, 60}));
    QCOMPARE(messageTexts(later), QStringList{u"تم حفظ الثيم الدائم لكن تعذر تحديث القائمة."_s});
    // Exactly one row, so the save did not run twice when reading the catalog again failed.
    QCOMPARE(m_database->query(u"select count(*) from public.app_theme_catalog where label_ar = $1"_s, {label + u"2"_s})
                 .first()
                 .value(0),
             std::optional<QString>(u"1"_s));
    // Only the first program's spy is checked here; the refusal to switch off the theme comes
    // last.
    QCOMPARE(
        messageTexts(messages),
        (QStringList{u"تمت إضافة الثيم الدائم."_s, u"تم حفظ الثيم العام وإعدادات المناسبة."_s,
                     u"تم تحديث الثيم الدائم."_s, u"لا يمكن تعطيل هذا الثيم لأنه مستخدم حاليًا كثيم عام أو موسمي."_s}));
    // The label is unique, so this deletes only this test's two themes: the label itself and the
    // label followed by "2".
    m_database->query(u"delete from public.app_theme_catalog where label_ar like $1 || '%'"_s, {label});
}

// Another administrator deleted the theme after this list was read: the save says so, and the list drops it.
void AdminThemeSectionControllerTest::aThemeDeletedElsewhereIsSaidToBeGone()
{
    std::unique_ptr<Program> program = openProgram();
    const QString label = TestDatabase::uniqueName(u"ثيم محذوف"_s);
    awaitTask(program->section.savePermanentTheme(std::nullopt, {label, u"#2E3A5F"_s, true, 70}));
    // Searches again on each call, because a save can replace the section's list.
    const auto listed = [&] {
        return std::find_if(program->section.themes().cbegin(), program->section.themes().cend(),
                            [&](const AppThemeCatalogItem &theme) { return theme.labelAr == label; });
    };
    QVERIFY(listed() != program->section.themes().cend());
    const AppThemeCatalogItem theme = *listed();
    // Deleted straight in the database, as another administrator would do, while this section
    // still lists the theme.
    m_database->query(u"delete from public.app_theme_catalog where theme_key = $1"_s, {theme.themeKey});
    QSignalSpy messages(&program->section, &AdminThemeSectionController::message);

    // Saving the stale theme reports that it is gone and reloads the list.
    awaitTask(program->section.savePermanentTheme(theme, {label, u"#2E3A60"_s, true, 70}));
    QCOMPARE(messageTexts(messages), QStringList{u"لم يعد هذا الثيم موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s});
    QVERIFY(listed() == program->section.themes().cend());
    QVERIFY(!program->section.isBusy());
    QCOMPARE(m_database->query(u"select count(*) from public.app_theme_catalog where label_ar = $1"_s, {label})
                 .first()
                 .value(0),
             std::optional<QString>(u"0"_s)); // nothing written in its place
}

// Full application main, unlike the form test, because the section and its clients run on a real
// event loop.
QTEST_MAIN(AdminThemeSectionControllerTest)
#include "admin_theme_section_controller_test.moc"
