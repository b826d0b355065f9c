#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const PreferenceKey<bool> rememberMe{QLatin1StringView("remember_me"), false};
const PreferenceKey<double> timerVolume{QLatin1StringView("timer_volume"), 0.16};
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
    void reportsAFileThatCannotBeWritten();

private:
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

void PreferencesStoreTest::reportsAFileThatCannotBeWritten()
{
    // A folder that cannot exist, because a file holds its name (also refused to root).
    QFile blocker(m_folder->filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PreferencesStore store(m_folder->filePath(u"blocker/preferences.ini"_s));
    QVERIFY_THROWS_EXCEPTION(AppError, store.setValue(rememberMe.name, true));
}

QTEST_GUILESS_MAIN(PreferencesStoreTest)
#include "preferences_store_test.moc"
