/*
 * Tests for the four per-user settings stores (general, sound, question import/export and backup),
 * all built on one PreferencesStore backed by an ini file in a temporary folder. init gives each
 * test and each data row a new folder and store, so values never carry over between cases. Load
 * tests write raw values with store() under keys built by key() and then check defaults, parsing
 * and clamping. Save tests write through the stores and then inspect the raw stored values or
 * reopen the file. The last test checks that restoring defaults deletes only one user's known
 * keys.
 */
#include "core/backup/user_backup_settings_store.h"
#include "core/user_settings/user_general_settings_store.h"
#include "core/user_settings/user_question_io_settings_store.h"
#include "core/user_settings/user_sound_settings_store.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The two ids only differ so that one user's keys can be told apart from another's; otherUserId is
// used only to show that foreign entries are ignored or kept.
const QString userId = u"3f7c2a10-0000-4000-8000-000000000001"_s;
const QString otherUserId = u"3f7c2a10-0000-4000-8000-000000000002"_s;

// What a test writes before a load: key → value, in the store's own text or typed form.
using StoredValues = QVariantMap;

} // namespace

class UserSettingsStoresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each of its data rows.
    void init();
    void cleanup();

    void loadsGeneralSettings_data();
    void loadsGeneralSettings();
    void loadsSoundSettings_data();
    void loadsSoundSettings();
    void loadsQuestionIoSettings_data();
    void loadsQuestionIoSettings();
    void loadsBackupSettings_data();
    void loadsBackupSettings();

    void savesEveryFieldAndReadsItBack();
    void savesFoldersTrimmedAndVolumesWithinRange();
    void savingBackupSettingsWithoutATimeRemovesTheStoredTime();
    void restoringDefaultsRemovesOnlyThatUsersGroup();

private:
    void store(const StoredValues &values);
    // Builds "<prefix><userId>_<name>", for example key("sound_settings_user_", "enabled") gives
    // the sound prefix, then the id, then "_enabled".
    static QString key(const QString &prefix, const QString &name) { return prefix + userId + u'_' + name; }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
};

void UserSettingsStoresTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
}

void UserSettingsStoresTest::cleanup()
{
    // The preferences store is released before the folder holding its file is deleted.
    m_preferences.reset();
    m_folder.reset();
}

// Bool and double values keep their types; every other type is written as text, which lets a test
// place text such as "loud" or "0.5" where a number is expected.
void UserSettingsStoresTest::store(const StoredValues &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant &value = it.value();
        switch (value.typeId()) {
        case QMetaType::Bool:
            m_preferences->setValue(it.key(), value.toBool());
            break;
        case QMetaType::Double:
            m_preferences->setValue(it.key(), value.toDouble());
            break;
        default:
            m_preferences->setValue(it.key(), value.toString());
            break;
        }
    }
}

void UserSettingsStoresTest::loadsGeneralSettings_data()
{
    QTest::addColumn<StoredValues>("stored");
    QTest::addColumn<UserGeneralSettings>("loaded");

    const QString prefix = u"general_settings_user_"_s;
    // With nothing stored, all three switches load as on.
    QTest::newRow("absent/all on") << StoredValues() << UserGeneralSettings{true, true, true};
    QTest::newRow("stored/all off") << StoredValues{{key(prefix, u"show_hijri_date"_s), false},
                                                    {key(prefix, u"show_gregorian_date"_s), false},
                                                    {key(prefix, u"show_clock"_s), false}}
                                    << UserGeneralSettings{false, false, false};
    // Only the clock key is stored, so the other two fields fall back to on; each field falls back
    // on its own.
    QTest::newRow("stored/clock only off")
        << StoredValues{{key(prefix, u"show_clock"_s), false}} << UserGeneralSettings{true, true, false};
    // A key for the same field but under the other user's id must not affect this user's load.
    QTest::newRow("other user's entries ignored")
        << StoredValues{{u"general_settings_user_"_s + otherUserId + u"_show_clock"_s, false}}
        << UserGeneralSettings{true, true, true};
}

void UserSettingsStoresTest::loadsGeneralSettings()
{
    QFETCH(StoredValues, stored);
    QFETCH(UserGeneralSettings, loaded);

    store(stored);
    UserGeneralSettingsStore settingsStore(*m_preferences);
    QCOMPARE(awaitTask(settingsStore.loadForUser(userId)), loaded);
}

void UserSettingsStoresTest::loadsSoundSettings_data()
{
    QTest::addColumn<StoredValues>("stored");
    QTest::addColumn<UserSoundSettings>("loaded");

    const QString prefix = u"sound_settings_user_"_s;
    const QString effects = key(prefix, u"effects_volume"_s);
    const QString timer = key(prefix, u"timer_volume"_s);

    // The defaults are: enabled, effects volume 1.0, timer volume 0.16.
    QTest::newRow("absent/defaults") << StoredValues() << UserSoundSettings{true, 1.0, 0.16};
    QTest::newRow("stored/off and quiet")
        << StoredValues{{key(prefix, u"enabled"_s), false}, {effects, 0.4}, {timer, 0.05}}
        << UserSoundSettings{false, 0.4, 0.05};
    // Finite values outside 0..1 are clamped: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    QTest::newRow("volume/above one clamped") << StoredValues{{effects, 1.7}} << UserSoundSettings{true, 1.0, 0.16};
    QTest::newRow("volume/below zero clamped") << StoredValues{{effects, -0.2}} << UserSoundSettings{true, 0.0, 0.16};
    // NaN and infinity are not clamped; the field takes its default, so an infinite timer volume
    // loads as 0.16 and not 1.0.
    QTest::newRow("volume/NaN gives default")
        << StoredValues{{timer, std::numeric_limits<double>::quiet_NaN()}} << UserSoundSettings{true, 1.0, 0.16};
    QTest::newRow("volume/infinity gives default")
        << StoredValues{{timer, std::numeric_limits<double>::infinity()}} << UserSoundSettings{true, 1.0, 0.16};
    // Text that does not parse as a number falls back to the default, while numeric text such as
    // "0.5" is read as a number.
    QTest::newRow("volume/text that is no number")
        << StoredValues{{effects, u"loud"_s}} << UserSoundSettings{true, 1.0, 0.16};
    QTest::newRow("volume/numeric text") << StoredValues{{timer, u"0.5"_s}} << UserSoundSettings{true, 1.0, 0.5};
}

void UserSettingsStoresTest::loadsSoundSettings()
{
    QFETCH(StoredValues, stored);
    QFETCH(UserSoundSettings, loaded);

    store(stored);
    UserSoundSettingsStore settingsStore(*m_preferences);
    const UserSoundSettings settings = awaitTask(settingsStore.loadForUser(userId));
    // QCOMPARE on doubles is fuzzy, so the clamped and default volumes are matched without exact
    // binary equality.
    QCOMPARE(settings.enabled, loaded.enabled);
    QCOMPARE(settings.effectsVolume, loaded.effectsVolume);
    QCOMPARE(settings.timerVolume, loaded.timerVolume);
}

void UserSettingsStoresTest::loadsQuestionIoSettings_data()
{
    QTest::addColumn<StoredValues>("stored");
    QTest::addColumn<UserQuestionIoSettings>("loaded");

    const QString policy = key(u"question_io_settings_user_"_s, u"duplicate_policy"_s);
    const QString folder = key(u"question_io_settings_user_"_s, u"export_directory"_s);

    // The defaults are the skip policy and an empty export folder.
    QTest::newRow("absent/skip, no folder")
        << StoredValues() << UserQuestionIoSettings{DuplicateQuestionPolicy::skip, {}};
    QTest::newRow("policy/ask") << StoredValues{{policy, u"ask"_s}}
                                << UserQuestionIoSettings{DuplicateQuestionPolicy::ask, {}};
    QTest::newRow("policy/replace") << StoredValues{{policy, u"replace"_s}}
                                    << UserQuestionIoSettings{DuplicateQuestionPolicy::replace, {}};
    // Policy names must match exactly: a capital letter, surrounding spaces or an unknown name all
    // fall back to skip.
    QTest::newRow("policy/Replace with a capital R")
        << StoredValues{{policy, u"Replace"_s}} << UserQuestionIoSettings{DuplicateQuestionPolicy::skip, {}};
    QTest::newRow("policy/spaces around")
        << StoredValues{{policy, u" ask "_s}} << UserQuestionIoSettings{DuplicateQuestionPolicy::skip, {}};
    QTest::newRow("policy/unknown") << StoredValues{{policy, u"merge"_s}}
                                    << UserQuestionIoSettings{DuplicateQuestionPolicy::skip, {}};
    // The folder is loaded as stored, spaces included; trimming happens only on save.
    QTest::newRow("folder/spaces kept on load")
        << StoredValues{{folder, u"  D:/تصدير  "_s}}
        << UserQuestionIoSettings{DuplicateQuestionPolicy::skip, u"  D:/تصدير  "_s};
}

void UserSettingsStoresTest::loadsQuestionIoSettings()
{
    QFETCH(StoredValues, stored);
    QFETCH(UserQuestionIoSettings, loaded);

    store(stored);
    UserQuestionIoSettingsStore settingsStore(*m_preferences);
    const UserQuestionIoSettings settings = awaitTask(settingsStore.loadForUser(userId));
    // The two policies are compared through their names.
    QCOMPARE(duplicateQuestionPolicyName(settings.duplicatePolicy),
             duplicateQuestionPolicyName(loaded.duplicatePolicy));
    QCOMPARE(settings.exportDirectory, loaded.exportDirectory);
}

void UserSettingsStoresTest::loadsBackupSettings_data()
{
    QTest::addColumn<StoredValues>("stored");
    QTest::addColumn<UserBackupSettings>("loaded");

    const QString prefix = u"backup_settings_user_"_s;
    const QString lastAt = key(prefix, u"last_backup_at"_s);
    // The stored text below carries milliseconds (.250), and it must load as exactly this local
    // time.
    const QDateTime march5(QDate(2025, 3, 5), QTime(14, 7, 9, 250));

    // The defaults are: both switches on, empty directory and path, and no last-backup time.
    QTest::newRow("absent/defaults") << StoredValues() << UserBackupSettings{true, true, {}, {}, std::nullopt};
    QTest::newRow("stored/everything") << StoredValues{{key(prefix, u"auto_before_import"_s), false},
                                                       {key(prefix, u"include_question_cards"_s), false},
                                                       {key(prefix, u"backup_directory"_s), u"/srv/النسخ"_s},
                                                       {key(prefix, u"last_backup_path"_s),
                                                        u"/srv/النسخ/zelvora_backup_20250305_140709.json"_s},
                                                       {lastAt, u"2025-03-05T14:07:09.250"_s}}
                                       << UserBackupSettings{false, false, u"/srv/النسخ"_s,
                                                             u"/srv/النسخ/zelvora_backup_20250305_140709.json"_s,
                                                             march5};
    // Text that is not a time, or a calendar day that does not exist, loads as no time instead of
    // a rolled-over date.
    QTest::newRow("time/unparsable gives nothing")
        << StoredValues{{lastAt, u"yesterday"_s}} << UserBackupSettings{true, true, {}, {}, std::nullopt};
    QTest::newRow("time/impossible date gives nothing")
        << StoredValues{{lastAt, u"2025-02-30T10:00:00"_s}} << UserBackupSettings{true, true, {}, {}, std::nullopt};
}

void UserSettingsStoresTest::loadsBackupSettings()
{
    QFETCH(StoredValues, stored);
    QFETCH(UserBackupSettings, loaded);

    store(stored);
    UserBackupSettingsStore settingsStore(*m_preferences);
    const UserBackupSettings settings = awaitTask(settingsStore.loadForUser(userId));
    QCOMPARE(settings.autoBackupBeforeImport, loaded.autoBackupBeforeImport);
    QCOMPARE(settings.includeQuestionCards, loaded.includeQuestionCards);
    QCOMPARE(settings.backupDirectory, loaded.backupDirectory);
    QCOMPARE(settings.lastBackupPath, loaded.lastBackupPath);
    // The optional time is first compared for presence, and its value is compared only when one is
    // expected.
    QCOMPARE(settings.lastBackupAt.has_value(), loaded.lastBackupAt.has_value());
    if (loaded.lastBackupAt)
        QCOMPARE(*settings.lastBackupAt, *loaded.lastBackupAt);
}

void UserSettingsStoresTest::savesEveryFieldAndReadsItBack()
{
    // Every field is set away from its default, so a field that was not saved would show up when
    // the settings load back.
    const UserGeneralSettings general{false, true, false};
    const UserSoundSettings sound{false, 0.25, 0.75};
    const UserQuestionIoSettings questionIo{DuplicateQuestionPolicy::replace, u"/home/معلم/تصدير"_s};
    const UserBackupSettings backup{false, true, u"/home/معلم/نسخ"_s, u"/home/معلم/نسخ/zelvora_backup.json"_s,
                                    QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 250))};

    UserGeneralSettingsStore generalStore(*m_preferences);
    UserSoundSettingsStore soundStore(*m_preferences);
    UserQuestionIoSettingsStore questionIoStore(*m_preferences);
    UserBackupSettingsStore backupStore(*m_preferences);
    awaitTask(generalStore.saveForUser(userId, general));
    awaitTask(soundStore.saveForUser(userId, sound));
    awaitTask(questionIoStore.saveForUser(userId, questionIo));
    awaitTask(backupStore.saveForUser(userId, backup));

    // A second store on the same file proves the values reached it.
    PreferencesStore reopened(m_preferences->filePath());
    // The policy is stored as its lower-case name, and the time as ISO text with milliseconds, the
    // same forms the load tests write by hand.
    QCOMPARE(reopened.value(key(u"question_io_settings_user_"_s, u"duplicate_policy"_s), QString()), u"replace"_s);
    QCOMPARE(reopened.value(key(u"backup_settings_user_"_s, u"last_backup_at"_s), QString()),
             u"2025-03-05T14:07:09.250"_s);

    // A store on the reopened file must give back exactly the values that were saved.
    QCOMPARE(awaitTask(UserGeneralSettingsStore(reopened).loadForUser(userId)), general);
    QCOMPARE(awaitTask(UserSoundSettingsStore(reopened).loadForUser(userId)), sound);
    QCOMPARE(awaitTask(UserQuestionIoSettingsStore(reopened).loadForUser(userId)), questionIo);
    QCOMPARE(awaitTask(UserBackupSettingsStore(reopened).loadForUser(userId)), backup);
}

void UserSettingsStoresTest::savesFoldersTrimmedAndVolumesWithinRange()
{
    UserQuestionIoSettingsStore questionIoStore(*m_preferences);
    UserBackupSettingsStore backupStore(*m_preferences);
    UserSoundSettingsStore soundStore(*m_preferences);
    // Leading and trailing spaces and the tab are trimmed from folder and path values on save.
    awaitTask(questionIoStore.saveForUser(userId, {DuplicateQuestionPolicy::ask, u"  /tmp/تصدير \t"_s}));
    awaitTask(backupStore.saveForUser(userId, {true, true, u" /tmp/نسخ "_s, u" /tmp/نسخ/a.json "_s, {}}));
    // On save, 1.7 is clamped to 1.0, and the NaN timer volume is replaced by its default 0.16.
    awaitTask(soundStore.saveForUser(userId, {true, 1.7, std::numeric_limits<double>::quiet_NaN()}));

    QCOMPARE(m_preferences->value(key(u"question_io_settings_user_"_s, u"export_directory"_s), QString()),
             u"/tmp/تصدير"_s);
    QCOMPARE(m_preferences->value(key(u"backup_settings_user_"_s, u"backup_directory"_s), QString()), u"/tmp/نسخ"_s);
    QCOMPARE(m_preferences->value(key(u"backup_settings_user_"_s, u"last_backup_path"_s), QString()),
             u"/tmp/نسخ/a.json"_s);
    // The fallback -1.0 could only come back if the key were missing, so these checks also prove
    // the keys were written.
    QCOMPARE(m_preferences->value(key(u"sound_settings_user_"_s, u"effects_volume"_s), -1.0), 1.0);
    QCOMPARE(m_preferences->value(key(u"sound_settings_user_"_s, u"timer_volume"_s), -1.0), 0.16);
}

void UserSettingsStoresTest::savingBackupSettingsWithoutATimeRemovesTheStoredTime()
{
    const QString lastAt = key(u"backup_settings_user_"_s, u"last_backup_at"_s);
    // A time is stored first; saving settings that hold no time must then delete that key rather
    // than leave it behind.
    m_preferences->setValue(lastAt, u"2025-03-05T14:07:09.250"_s);

    UserBackupSettingsStore backupStore(*m_preferences);
    awaitTask(backupStore.saveForUser(userId, UserBackupSettings()));

    QVERIFY(!m_preferences->contains(lastAt));
    // The other backup fields are still written in the same save.
    QVERIFY(m_preferences->contains(key(u"backup_settings_user_"_s, u"auto_before_import"_s)));
}

void UserSettingsStoresTest::restoringDefaultsRemovesOnlyThatUsersGroup()
{
    // The four group prefixes are indexed 0 to 3 in the checks below.
    const QStringList groups{u"general_settings_user_"_s, u"sound_settings_user_"_s, u"question_io_settings_user_"_s,
                             u"backup_settings_user_"_s};
    awaitTask(UserGeneralSettingsStore(*m_preferences).saveForUser(userId, {false, false, false}));
    // The other user's general settings are saved too, so the test can show that they survive the
    // restore.
    awaitTask(UserGeneralSettingsStore(*m_preferences).saveForUser(otherUserId, {false, false, false}));
    awaitTask(UserSoundSettingsStore(*m_preferences).saveForUser(userId, {false, 0.5, 0.5}));
    awaitTask(UserQuestionIoSettingsStore(*m_preferences).saveForUser(userId, {DuplicateQuestionPolicy::ask, {}}));
    awaitTask(UserBackupSettingsStore(*m_preferences)
                  .saveForUser(userId, {false, false, u"/a"_s, u"/a/b.json"_s, QDateTime::currentDateTime()}));
    // An extra key under this user's general prefix that names no field; it is expected to stay,
    // so restore deletes the known field keys and not everything that starts with the prefix.
    m_preferences->setValue(u"general_settings_user_"_s + userId + u"_unrelated"_s, u"kept"_s);

    awaitTask(UserGeneralSettingsStore(*m_preferences).restoreDefaultsForUser(userId));
    awaitTask(UserSoundSettingsStore(*m_preferences).restoreDefaultsForUser(userId));
    awaitTask(UserQuestionIoSettingsStore(*m_preferences).restoreDefaultsForUser(userId));
    awaitTask(UserBackupSettingsStore(*m_preferences).restoreDefaultsForUser(userId));

    // Every known field key of every group must be gone for the restored user.
    for (const QString &name : {u"show_hijri_date"_s, u"show_gregorian_date"_s, u"show_clock"_s})
        QVERIFY(!m_preferences->contains(key(groups[0], name)));
    for (const QString &name : {u"enabled"_s, u"effects_volume"_s, u"timer_volume"_s})
        QVERIFY(!m_preferences->contains(key(groups[1], name)));
    for (const QString &name : {u"duplicate_policy"_s, u"export_directory"_s})
        QVERIFY(!m_preferences->contains(key(groups[2], name)));
    for (const QString &name : {u"auto_before_import"_s, u"include_question_cards"_s, u"backup_directory"_s,
                                u"last_backup_path"_s, u"last_backup_at"_s})
        QVERIFY(!m_preferences->contains(key(groups[3], name)));

    QVERIFY(m_preferences->contains(u"general_settings_user_"_s + otherUserId + u"_show_clock"_s));
    QCOMPARE(m_preferences->value(u"general_settings_user_"_s + userId + u"_unrelated"_s, QString()), u"kept"_s);
    // After the restore this user loads the defaults, while the other user still loads all
    // switches off; the parentheses keep the braced value as one macro argument.
    QCOMPARE(awaitTask(UserGeneralSettingsStore(*m_preferences).loadForUser(userId)), UserGeneralSettings());
    QCOMPARE(awaitTask(UserGeneralSettingsStore(*m_preferences).loadForUser(otherUserId)),
             (UserGeneralSettings{false, false, false}));
}

// The test runs with a non-GUI application object; its slots run in declaration order.
QTEST_GUILESS_MAIN(UserSettingsStoresTest)
#include "user_settings_stores_test.moc"
