/*
 * Checks the secure-store contract with two stores. The in-memory one is exercised directly for
 * missing keys, overwrites, repeated removes and injected failures. The keychain-backed one runs
 * against whatever credential service the machine offers, and the test then scans the writable
 * configuration and data folders for the secret. Every call returns a task that the tests wait on
 * with awaitTask.
 */
#include "platform/secure_store/in_memory_secure_store.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "platform/secure_store/secure_store_error.h"

#include "support/test_await.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

class SecureStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void inMemoryStoreRoundTrip();
    void inMemoryStoreReportsFailures();
    void systemStoreRoundTripsOrFailsLoudlyWithoutPlainFiles();
};

void SecureStoreTest::initTestCase()
{
    // This must run before the keychain case looks up its locations, so that QStandardPaths points
    // at test folders and the file scan never walks the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void SecureStoreTest::inMemoryStoreRoundTrip()
{
    InMemorySecureStore store;
    // A key never written reads as nullopt, not as an empty string.
    QCOMPARE(awaitTask(store.read(u"remembered_password"_s)), std::nullopt);
    awaitTask(store.write(u"remembered_password"_s, u"كلمة سر 1"_s));
    QCOMPARE(awaitTask(store.read(u"remembered_password"_s)), std::optional<QString>(u"كلمة سر 1"_s));
    awaitTask(store.write(u"remembered_password"_s, u"second"_s));
    QCOMPARE(awaitTask(store.read(u"remembered_password"_s)), std::optional<QString>(u"second"_s));
    awaitTask(store.remove(u"remembered_password"_s));
    // The second remove of an already absent key must not throw.
    awaitTask(store.remove(u"remembered_password"_s));
    QCOMPARE(awaitTask(store.read(u"remembered_password"_s)), std::nullopt);
}

void SecureStoreTest::inMemoryStoreReportsFailures()
{
    InMemorySecureStore store;
    awaitTask(store.write(u"k"_s, u"v"_s));
    // Once a failure text is set, every operation throws SecureStoreError, reads included.
    store.setFailure(u"locked"_s);
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, awaitTask(store.read(u"k"_s)));
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, awaitTask(store.write(u"k"_s, u"w"_s)));
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, awaitTask(store.remove(u"k"_s)));
    // Clearing the failure brings back the value written before it, so an injected failure does
    // not wipe stored data.
    store.setFailure({});
    QCOMPARE(awaitTask(store.read(u"k"_s)), std::optional<QString>(u"v"_s));
}

// Where the machine has a credential store (a desktop session, or `dbus-run-session` with an unlocked keyring) the
// secret makes the round trip; where it has none, every operation fails with SecureStoreError. Either way nothing
// lands in a plain file.
void SecureStoreTest::systemStoreRoundTripsOrFailsLoudlyWithoutPlainFiles()
{
    // The secret and key are random on each run, so an entry left by an earlier run can neither
    // satisfy the read nor be mistaken for this one in the file scan.
    const QString secret = u"secret-"_s + QUuid::createUuid().toString(QUuid::Id128);
    const QString key = u"secure_store_test_"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
    KeychainSecureStore store(u"ZelvoraTests"_s);

    // The first write decides the branch. A store that cannot write must still explain itself
    // through a non-empty detail.
    bool available = true;
    try {
        awaitTask(store.write(key, secret), std::chrono::seconds(30));
    } catch (const SecureStoreError &error) {
        available = false;
        QVERIFY(!error.detail().isEmpty());
    }

    if (available) {
        QCOMPARE(awaitTask(store.read(key), std::chrono::seconds(30)), std::optional<QString>(secret));
        awaitTask(store.remove(key), std::chrono::seconds(30));
        QCOMPARE(awaitTask(store.read(key), std::chrono::seconds(30)), std::nullopt);
    } else {
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, awaitTask(store.read(key), std::chrono::seconds(30)));
    }

    const QStringList places{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                             QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)};
    // Every file under the three locations, subfolders included, is read whole. The secret's UTF-8
    // bytes must appear in none of them, a file that cannot be opened also fails, and the failing
    // file's name is reported.
    for (const QString &place : places) {
        QDirIterator files(place, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }
}

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "secure_store_test.moc"
