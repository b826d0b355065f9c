#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const PreferenceKey<bool> rememberMe{QLatin1StringView("remember_me"), false};
const PreferenceKey<double> timerVolume{QLatin1StringView("timer_volume"), 0.16};

// One key per kind of value, each with its default stated here and nowhere else.
const PreferenceKey<bool> flagKey{u"flag"_s, true};
const PreferenceKey<double> volumeKey{u"volume"_s, 0.16};
const PreferenceKey<int> buildKey{u"build"_s, 61};
const PreferenceKey<QString> themeKey{u"theme"_s, u"purple"_s};
const PreferenceKey<QStringList> shortcutsKey{u"shortcuts"_s, {u"questions"_s}};
const UserPreferenceKey<StoredJson> honeycombKey{"honeycomb_game_settings_user_"_L1, {}, StoredJson()};

// What the typed key of that kind reads, as a variant the table can hold.
QVariant readTyped(const PreferencesStore &store, const QString &kind)
{
    if (kind == u"flag")
        return store.value(flagKey);
    if (kind == u"volume")
        return store.value(volumeKey);
    if (kind == u"build")
        return store.value(buildKey);
    if (kind == u"theme")
        return store.value(themeKey);
    if (kind == u"shortcuts")
        return store.value(shortcutsKey);
    return store.value(honeycombKey.forUser(u"u1")).text();
}

QString keyOf(const QString &kind)
{
    return kind == u"json" ? honeycombKey.forUser(u"u1").name : kind;
}

} // namespace

class PreferencesStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keepsTextExactlyAcrossARestart_data();
    void keepsTextExactlyAcrossARestart();
    void keepsListsIncludingEmptyOnes_data();
    void keepsListsIncludingEmptyOnes();
    void keepsFlagsAndNumbers();
    void givesTheFallbackForMissingOrUnreadableEntries();
    void removesEntries();
    void typedKeysReadTheStoredValueOrTheirDefault_data();
    void typedKeysReadTheStoredValueOrTheirDefault();
    void userKeysJoinThePrefixTheUserAndTheName();
    void optionalValuesAndSetOrRemove();
    void aJsonValuedKeyKeepsItsRawTextAcrossARestart();
    void reportsAFileThatCannotBeWritten();
    void aFileWritableAgainTakesTheNextSaveAndTheOneThatFailed();
    void writesTogetherAreAllHeldWhenTheFileCannotBeWritten();
    void flowsGoOnAndTheFailureIsToldOnceInTheRun();

private:
    // A store whose folder cannot exist, because a file holds its name (also refused to root).
    std::unique_ptr<PreferencesStore> unwritableStore();

    QString file() const { return m_folder->filePath(u"prefs/preferences.ini"_s); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void PreferencesStoreTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
}

void PreferencesStoreTest::keepsTextExactlyAcrossARestart_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << u"purple"_s;
    QTest::newRow("arabic") << u"الصف الأول المتوسط"_s;
    QTest::newRow("comma") << u"a, b"_s;
    QTest::newRow("quotes and backslash") << u"say \"hi\" C:\\x"_s;
    QTest::newRow("leading at sign") << u"@Variant(x)"_s;
    QTest::newRow("spaces kept") << u"  padded  "_s;
    QTest::newRow("line break") << u"one\ntwo"_s;
    QTest::newRow("json") << u"{\"rounds\":3,\"mode\":\"turns\"}"_s;
    QTest::newRow("looks like a number") << u"0061"_s;
    QTest::newRow("empty") << QString();
}

void PreferencesStoreTest::keepsTextExactlyAcrossARestart()
{
    QFETCH(QString, text);

    {
        PreferencesStore store(file());
        store.setValue(u"honeycomb_game_settings_user_u1", text);
    }
    PreferencesStore reopened(file());
    QVERIFY(reopened.contains(u"honeycomb_game_settings_user_u1"));
    QCOMPARE(reopened.value(u"honeycomb_game_settings_user_u1", u"fallback"_s), text);
}

void PreferencesStoreTest::keepsListsIncludingEmptyOnes_data()
{
    QTest::addColumn<QStringList>("list");

    QTest::newRow("empty") << QStringList();
    QTest::newRow("one entry") << QStringList{u"questions"_s};
    QTest::newRow("several") << QStringList{u"questionCards"_s, u"questions"_s, u"games"_s};
    QTest::newRow("entries with commas and arabic") << QStringList{u"a, b"_s, u"سؤال"_s};
}

void PreferencesStoreTest::keepsListsIncludingEmptyOnes()
{
    QFETCH(QStringList, list);

    {
        PreferencesStore store(file());
        store.setValue(u"home_shortcuts_user_u1", list);
    }
    PreferencesStore reopened(file());
    // An empty list is a choice the user made, not a missing entry.
    QCOMPARE(reopened.value(u"home_shortcuts_user_u1", QStringList{u"default"_s}), list);
}

void PreferencesStoreTest::keepsFlagsAndNumbers()
{
    {
        PreferencesStore store(file());
        store.setValue(rememberMe.name, true);
        store.setValue(timerVolume.name, 0.35);
        store.setValue(u"updates_pending_mandatory_build", 62);
        store.setValue(u"effects_volume", 1.0);
    }
    PreferencesStore reopened(file());
    QCOMPARE(reopened.value(rememberMe), true);
    QCOMPARE(reopened.value(timerVolume), 0.35);
    QCOMPARE(reopened.value(u"updates_pending_mandatory_build", 0), 62);
    QCOMPARE(reopened.value(u"effects_volume", 0.5), 1.0);
}

void PreferencesStoreTest::givesTheFallbackForMissingOrUnreadableEntries()
{
    PreferencesStore store(file());
    QCOMPARE(store.value(rememberMe), false);
    QCOMPARE(store.value(timerVolume), 0.16);
    QVERIFY(!store.contains(rememberMe.name));

    store.setValue(rememberMe.name, u"yes"_s);
    store.setValue(timerVolume.name, u"loud"_s);
    store.setValue(u"count", u"12.5"_s);
    QCOMPARE(store.value(rememberMe), false);
    QCOMPARE(store.value(timerVolume), 0.16);
    QCOMPARE(store.value(u"count", 7), 7);
}

void PreferencesStoreTest::removesEntries()
{
    {
        PreferencesStore store(file());
        store.setValue(u"sound_settings_user_u1_enabled", false);
        store.setValue(u"sound_settings_user_u2_enabled", false);
        store.remove(u"sound_settings_user_u1_enabled");
        store.remove(u"never_written");
    }
    PreferencesStore reopened(file());
    QVERIFY(!reopened.contains(u"sound_settings_user_u1_enabled"));
    QCOMPARE(reopened.value(u"sound_settings_user_u1_enabled", true), true);
    QCOMPARE(reopened.value(u"sound_settings_user_u2_enabled", true), false);
}

void PreferencesStoreTest::typedKeysReadTheStoredValueOrTheirDefault_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::optional<QString>>("stored");   // the text in the file; nothing for no entry
    QTest::addColumn<QVariant>("read");

    const std::optional<QString> missing;
    QTest::newRow("flag/true") << u"flag"_s << std::optional(u"true"_s) << QVariant(true);
    QTest::newRow("flag/FALSE") << u"flag"_s << std::optional(u"FALSE"_s) << QVariant(false);
    QTest::newRow("flag/yes gives the default") << u"flag"_s << std::optional(u"yes"_s) << QVariant(true);
    QTest::newRow("flag/missing gives the default") << u"flag"_s << missing << QVariant(true);
    QTest::newRow("volume/0.35") << u"volume"_s << std::optional(u" 0.35 "_s) << QVariant(0.35);
    QTest::newRow("volume/comma decimal gives the default") << u"volume"_s << std::optional(u"0,35"_s)
                                                          << QVariant(0.16);
    QTest::newRow("volume/inf gives the default") << u"volume"_s << std::optional(u"inf"_s) << QVariant(0.16);
    QTest::newRow("volume/missing gives the default") << u"volume"_s << missing << QVariant(0.16);
    QTest::newRow("build/62") << u"build"_s << std::optional(u"62"_s) << QVariant(62);
    QTest::newRow("build/12.5 gives the default") << u"build"_s << std::optional(u"12.5"_s) << QVariant(61);
    QTest::newRow("theme/arabic") << u"theme"_s << std::optional(u"أزرق"_s) << QVariant(u"أزرق"_s);
    QTest::newRow("theme/empty stays empty") << u"theme"_s << std::optional(QString()) << QVariant(QString());
    QTest::newRow("theme/missing gives the default") << u"theme"_s << missing << QVariant(u"purple"_s);
    QTest::newRow("shortcuts/one") << u"shortcuts"_s << std::optional(u"games"_s) << QVariant(QStringList{u"games"_s});
    QTest::newRow("shortcuts/missing gives the default") << u"shortcuts"_s << missing
                                                         << QVariant(QStringList{u"questions"_s});
    QTest::newRow("json/60 and 60.0 kept apart") << u"json"_s << std::optional(u"{\"a\":60,\"b\":60.0}"_s)
                                                 << QVariant(u"{\"a\":60,\"b\":60.0}"_s);
    QTest::newRow("json/missing gives the empty text") << u"json"_s << missing << QVariant(QString());
}

void PreferencesStoreTest::typedKeysReadTheStoredValueOrTheirDefault()
{
    QFETCH(QString, kind);
    QFETCH(std::optional<QString>, stored);
    QFETCH(QVariant, read);

    if (stored) {
        PreferencesStore writer(file());
        writer.setValue(keyOf(kind), *stored);   // the file keeps every value as text
    }
    PreferencesStore reopened(file());
    QCOMPARE(readTyped(reopened, kind), read);
}

void PreferencesStoreTest::userKeysJoinThePrefixTheUserAndTheName()
{
    const UserPreferenceKey<bool> enabled{"sound_settings_user_"_L1, "enabled"_L1, true};
    QCOMPARE(enabled.forUser(u"u1").name, u"sound_settings_user_u1_enabled"_s);
    QCOMPARE(enabled.forUser(u"u1").fallback, true);
    QCOMPARE(honeycombKey.forUser(u"u1").name, u"honeycomb_game_settings_user_u1"_s);
}

void PreferencesStoreTest::optionalValuesAndSetOrRemove()
{
    PreferencesStore store(file());
    QCOMPARE(store.optionalValue(themeKey), std::nullopt);
    store.setOrRemove(themeKey, std::optional(u"teal"_s));
    QCOMPARE(store.optionalValue(themeKey), std::optional(u"teal"_s));
    store.setValue(u"volume"_s, u"loud"_s);
    QCOMPARE(store.optionalValue(volumeKey), std::nullopt);   // unreadable reads as absent
    store.setOrRemove(themeKey, std::optional<QString>());
    QVERIFY(!store.contains(themeKey.name));
}

void PreferencesStoreTest::aJsonValuedKeyKeepsItsRawTextAcrossARestart()
{
    const QString text = uR"({"round_seconds":60,"bonus":60.0,"name":"خلية, \"نحل\""})"_s;
    {
        PreferencesStore store(file());
        store.setValue(honeycombKey.forUser(u"u1"), StoredJson(text));
    }
    PreferencesStore reopened(file());
    const std::optional<StoredJson> stored = reopened.optionalValue(honeycombKey.forUser(u"u1"));
    QVERIFY(stored);
    QCOMPARE(stored->text(), text);
    QCOMPARE(stored->object()->value(u"name"_s).toString(), u"خلية, \"نحل\""_s);
    QVERIFY(!StoredJson(u"[60]"_s).object());
}

void PreferencesStoreTest::reportsAFileThatCannotBeWritten()
{
    // A folder that cannot exist, because a file holds its name (also refused to root).
    QFile blocker(m_folder->filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PreferencesStore store(m_folder->filePath(u"blocker/preferences.ini"_s));
    // The failure names what could not be written and the folder it was to be written in, that folder read left to
    // right on a line of its own, whoever reads it.
    QString told;
    try {
        store.setValue(rememberMe.name, true);
    } catch (const PreferencesWriteError &error) {
        told = error.text();
    }
    const QStringList lines = told.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:"_s);
    QCOMPARE(lines.last(), QChar(0x2066) + QDir::toNativeSeparators(m_folder->filePath(u"blocker"_s)) + QChar(0x2069));
    // The value that did not reach the file is no value already held: trying again fails again.
    QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, store.setValue(rememberMe.name, true));
}

// A file held for a moment (a lock on a teacher's computer) fails one save; the saves after it are judged by their own
// outcome, and the one that failed goes to the file with the next.
void PreferencesStoreTest::aFileWritableAgainTakesTheNextSaveAndTheOneThatFailed()
{
    const QString folder = m_folder->filePath(u"settings"_s);
    const QString path = folder + u"/preferences.ini"_s;
    PreferencesStore store(path);
    store.setValue(themeKey, u"green"_s);

    // The folder steps aside and a file takes its name: nothing can be written there, not even by root.
    QVERIFY(QDir().rename(folder, folder + u"-away"_s));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY_THROWS_EXCEPTION(AppError, store.setValue(buildKey, 62));
    QCOMPARE(store.value(buildKey), 62); // held until it reaches the file

    QVERIFY(blocker.remove());
    QVERIFY(QDir().rename(folder + u"-away"_s, folder));
    store.setValue(rememberMe, true);
    store.setValue(themeKey, u"blue"_s);
    store.remove(shortcutsKey);

    PreferencesStore reopened(path);
    QCOMPARE(reopened.value(buildKey), 62);
    QCOMPARE(reopened.value(rememberMe), true);
    QCOMPARE(reopened.value(themeKey), u"blue"_s);
}

std::unique_ptr<PreferencesStore> PreferencesStoreTest::unwritableStore()
{
    QFile blocker(m_folder->filePath(u"blocker"_s));
    if (blocker.open(QIODevice::WriteOnly))
        blocker.close();
    return std::make_unique<PreferencesStore>(m_folder->filePath(u"blocker/preferences.ini"_s));
}

// A save of several values that fails at the file keeps every one of them for this run, not only those written
// before the first failure.
void PreferencesStoreTest::writesTogetherAreAllHeldWhenTheFileCannotBeWritten()
{
    const std::unique_ptr<PreferencesStore> store = unwritableStore();
    int failures = 0;
    try {
        store->writeTogether([&] {
            store->setValue(buildKey, 62);
            store->setValue(themeKey, u"green"_s);
            store->setValue(shortcutsKey, QStringList{u"games"_s});
        });
    } catch (const PreferencesWriteError &) {
        ++failures;
    }
    QCOMPARE(failures, 1);
    QCOMPARE(store->value(buildKey), 62);
    QCOMPARE(store->value(themeKey), u"green"_s);
    QCOMPARE(store->value(shortcutsKey), QStringList{u"games"_s});
    // A save the user pressed still answers for itself.
    QVERIFY(!store->writeNotice().hasReport());

    // A folder that can be written takes them together.
    PreferencesStore writable(file());
    writable.writeTogether([&] {
        writable.setValue(buildKey, 63);
        writable.remove(themeKey);
    });
    PreferencesStore reopened(file());
    QCOMPARE(reopened.value(buildKey), 63);
    QVERIFY(!reopened.contains(themeKey.name));
}

// Writes that serve a flow (a cache, the theme in force) never stop it: the values are held, and the first failure of
// the run is kept to be told once, naming the folder.
void PreferencesStoreTest::flowsGoOnAndTheFailureIsToldOnceInTheRun()
{
    const std::unique_ptr<PreferencesStore> store = unwritableStore();
    PreferencesWriteNotice &notice = store->writeNotice();
    QSignalSpy reported(&notice, &PreferencesWriteNotice::reported);
    QVERIFY(!notice.take());

    QVERIFY(!store->writeOrReport([&] { store->setValue(themeKey, u"green"_s); }));
    QVERIFY(!store->writeOrReport([&] { store->setValue(buildKey, 64); }));
    QCOMPARE(store->value(themeKey), u"green"_s);
    QCOMPARE(store->value(buildKey), 64);
    QCOMPARE(reported.size(), 1);
    QVERIFY(notice.hasReport());
    QCOMPARE(notice.take(),
             std::optional<QString>(u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:\n"_s + QChar(0x2066)
                                    + QDir::toNativeSeparators(m_folder->filePath(u"blocker"_s)) + QChar(0x2069)));
    QVERIFY(!notice.take());
    QVERIFY(!store->writeOrReport([&] { store->remove(buildKey); }));
    QCOMPARE(reported.size(), 1);
    QVERIFY(!notice.take());

    // Where the folder can be written, nothing is told.
    PreferencesStore writable(file());
    QVERIFY(writable.writeOrReport([&] { writable.setValue(themeKey, u"blue"_s); }));
    QVERIFY(!writable.writeNotice().hasReport());
    QCOMPARE(PreferencesStore(file()).value(themeKey), u"blue"_s);
}

QTEST_GUILESS_MAIN(PreferencesStoreTest)
#include "preferences_store_test.moc"
