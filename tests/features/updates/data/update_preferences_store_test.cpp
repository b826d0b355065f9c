// The machine's update preferences: their defaults, what reads as none, and when an automatic check is due (with a
// clock the test sets).

#include "features/updates/data/update_preferences_store.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A fixed UTC instant used both as the recorded check and as the base for every "now" in these
// tests.
const QDateTime lastCheck(QDate(2025, 3, 9), QTime(10, 0), Qt::UTC);

} // namespace

class UpdatePreferencesStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void withNothingStoredACheckIsDue();
    void dueOrNot_data();
    void dueOrNot();
    void markCheckedNowStoresUtcText();
    void storedValuesThatReadAsNone_data();
    void storedValuesThatReadAsNone();
    void pendingBuildBelowOneRemovesIt_data();
    void pendingBuildBelowOneRemovesIt();
    void switchIsStored();
    void anUnwritableFolderHoldsTheStateForThisRun();

private:
    // Every store reads the clock only through this lambda, so a test can make stores with
    // different "now" values over the same preferences, and what they write persists between them.
    UpdatePreferencesStore store(QDateTime now)
    {
        return UpdatePreferencesStore(*m_preferences, [now] { return now; });
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    // A new ini file in a new folder before each test, so every test starts with nothing stored.
    std::unique_ptr<PreferencesStore> m_preferences;
};

void UpdatePreferencesStoreTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
}

void UpdatePreferencesStoreTest::withNothingStoredACheckIsDue()
{
    // With nothing stored, auto-check defaults to on and neither a last check nor a pending build
    // exists, so a check is due.
    UpdatePreferencesStore updates = store(lastCheck);
    QCOMPARE(awaitTask(updates.isAutoCheckEnabled()), true);
    QCOMPARE(awaitTask(updates.lastCheckAt()), std::optional<QDateTime>());
    QCOMPARE(awaitTask(updates.pendingMandatoryBuild()), std::optional<int>());
    QCOMPARE(awaitTask(updates.shouldRunAutomaticCheck()), true);
}

void UpdatePreferencesStoreTest::dueOrNot_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<int>("pendingBuild"); // 0: none stored
    QTest::addColumn<qint64>("secondsSinceCheck"); // -1: no check recorded
    QTest::addColumn<bool>("due");

    // The due threshold: twelve hours, or 43200 seconds, after the last check.
    const qint64 twelveHours = 12 * 3600;
    // A pending mandatory build makes a check due whatever the switch or the time. Otherwise a
    // check is due only when the switch is on and there is either no recorded check or at least
    // 43200 seconds since it.
    QTest::newRow("on/never checked") << true << 0 << qint64(-1) << true;
    // 43140 seconds is under 43200, so not due. The next row is exactly 43200, which is due, so
    // the bound is inclusive.
    QTest::newRow("on/11:59 after the last check") << true << 0 << twelveHours - 60 << false;
    QTest::newRow("on/12:00 after the last check") << true << 0 << twelveHours << true;
    // A recorded check twelve hours ahead of now counts as not due, instead of as a negative age
    // that would trigger a check.
    QTest::newRow("on/last check in the future") << true << 0 << -twelveHours << false;
    QTest::newRow("off/never checked") << false << 0 << qint64(-1) << false;
    QTest::newRow("off/long ago") << false << 0 << 30 * twelveHours << false;
    QTest::newRow("off/required build pending") << false << 62 << qint64(60) << true;
    QTest::newRow("on/required build pending, just checked") << true << 62 << qint64(0) << true;
}

void UpdatePreferencesStoreTest::dueOrNot()
{
    QFETCH(bool, autoCheck);
    QFETCH(int, pendingBuild);
    QFETCH(qint64, secondsSinceCheck);
    QFETCH(bool, due);

    // Each write uses a store whose clock returns lastCheck, so markCheckedNow records lastCheck
    // itself.
    awaitTask(store(lastCheck).setAutoCheckEnabled(autoCheck));
    if (pendingBuild > 0)
        awaitTask(store(lastCheck).setPendingMandatoryBuild(pendingBuild));
    if (secondsSinceCheck != -1)
        awaitTask(store(lastCheck).markCheckedNow());
    // Rows with no recorded check use lastCheck as now. Converting to local time checks that the
    // elapsed time is measured between instants, whatever time spec now carries.
    const QDateTime now = lastCheck.addSecs(secondsSinceCheck == -1 ? 0 : secondsSinceCheck).toLocalTime();
    QCOMPARE(awaitTask(store(now).shouldRunAutomaticCheck()), due);
}

void UpdatePreferencesStoreTest::markCheckedNowStoresUtcText()
{
    // 250 ms later and shown at +03:00: the stored text must still be the UTC instant with
    // milliseconds and a trailing Z.
    const QDateTime localNow = lastCheck.addMSecs(250).toOffsetFromUtc(3 * 3600);
    awaitTask(store(localNow).markCheckedNow());
    QCOMPARE(m_preferences->value<QString>(u"updates_last_check_at"_s, {}), u"2025-03-09T10:00:00.250Z"_s);
    const std::optional<QDateTime> read = awaitTask(store(localNow).lastCheckAt());
    QVERIFY(read);
    // The value read back is in local time. QDateTime equality compares instants, so it still
    // equals the +03:00 value it was written from.
    QCOMPARE(read->timeSpec(), Qt::LocalTime);
    QCOMPARE(*read, localNow);
}

void UpdatePreferencesStoreTest::storedValuesThatReadAsNone_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");

    // Whitespace alone and text that is not a date and time both read as no recorded check.
    QTest::newRow("time/blank") << u"updates_last_check_at"_s << u"   "_s;
    QTest::newRow("time/not a time") << u"updates_last_check_at"_s << u"yesterday"_s;
    // Zero, a negative number and words all read as no pending build.
    QTest::newRow("build/0") << u"updates_pending_mandatory_build"_s << u"0"_s;
    QTest::newRow("build/negative") << u"updates_pending_mandatory_build"_s << u"-3"_s;
    QTest::newRow("build/words") << u"updates_pending_mandatory_build"_s << u"sixty-two"_s;
}

void UpdatePreferencesStoreTest::storedValuesThatReadAsNone()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);

    m_preferences->setValue(key, stored);
    UpdatePreferencesStore updates = store(lastCheck);
    QCOMPARE(awaitTask(updates.lastCheckAt()), std::optional<QDateTime>());
    QCOMPARE(awaitTask(updates.pendingMandatoryBuild()), std::optional<int>());
    // With both values read as absent and auto-check at its default, every row ends with a check
    // being due.
    QCOMPARE(awaitTask(updates.shouldRunAutomaticCheck()), true);
}

void UpdatePreferencesStoreTest::pendingBuildBelowOneRemovesIt_data()
{
    QTest::addColumn<std::optional<int>>("build");

    QTest::newRow("none") << std::optional<int>();
    QTest::newRow("0") << std::optional<int>(0);
    QTest::newRow("negative") << std::optional<int>(-62);
}

void UpdatePreferencesStoreTest::pendingBuildBelowOneRemovesIt()
{
    QFETCH(std::optional<int>, build);

    UpdatePreferencesStore updates = store(lastCheck);
    // A build is stored first, so the next call has something to remove.
    awaitTask(updates.setPendingMandatoryBuild(62));
    QCOMPARE(awaitTask(updates.pendingMandatoryBuild()), std::optional<int>(62));
    // Absent, zero or negative removes the key entirely; nothing is stored in its place.
    awaitTask(updates.setPendingMandatoryBuild(build));
    QVERIFY(!m_preferences->contains(u"updates_pending_mandatory_build"_s));
    QCOMPARE(awaitTask(updates.pendingMandatoryBuild()), std::optional<int>());
}

void UpdatePreferencesStoreTest::switchIsStored()
{
    awaitTask(store(lastCheck).setAutoCheckEnabled(false));
    // Reading with a default of true proves that false was actually written under this key.
    QCOMPARE(m_preferences->value<bool>(u"updates_auto_check_enabled"_s, true), false);
    QCOMPARE(awaitTask(store(lastCheck).isAutoCheckEnabled()), false);
    awaitTask(store(lastCheck).setAutoCheckEnabled(true));
    QCOMPARE(awaitTask(store(lastCheck).isAutoCheckEnabled()), true);
}

// The checks record what they found; where the folder cannot be written that is held for this run, a check goes on,
// and the program tells of the folder once.
void UpdatePreferencesStoreTest::anUnwritableFolderHoldsTheStateForThisRun()
{
    // A folder that cannot exist, because a file holds its name.
    QFile blocker(m_folder->filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The ini path lies under a regular file, so its folder can never be created and writing the
    // preferences must fail.
    PreferencesStore unwritable(m_folder->filePath(u"blocker/preferences.ini"_s));
    // The clock is fixed at lastCheck, so markCheckedNow records that instant.
    UpdatePreferencesStore updates(unwritable, [] { return lastCheck; });
    awaitTask(updates.markCheckedNow());
    awaitTask(updates.setPendingMandatoryBuild(62));
    awaitTask(updates.setAutoCheckEnabled(false));
    // The three values come back as written, held in memory because the file could not take them.
    QCOMPARE(awaitTask(updates.lastCheckAt()), std::optional<QDateTime>(lastCheck));
    QCOMPARE(awaitTask(updates.pendingMandatoryBuild()), std::optional<int>(62));
    QCOMPARE(awaitTask(updates.isAutoCheckEnabled()), false);
    // The write failure is reported once: the first take returns true and the second finds
    // nothing.
    QVERIFY(unwritable.writeNotice().take());
    QVERIFY(!unwritable.writeNotice().take());
}

QTEST_GUILESS_MAIN(UpdatePreferencesStoreTest)
#include "update_preferences_store_test.moc"
