#include "core/auth/auth_diagnostics_store.h"
#include "platform/backend/backend_errors.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QCoroTask>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression localTimeWithFraction(u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"_s);

} // namespace

class AuthDiagnosticsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void nothingStoredLoadsTheEmptySnapshot();
    void recordsTheLastFailureSanitised();
    void aSuccessfulSignInKeepsTheLastFailure();
    void keepsTheMessageOfAnAuthenticationErrorAndTheTextOfAnyOther();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
};

void AuthDiagnosticsStoreTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
}

void AuthDiagnosticsStoreTest::cleanup()
{
    m_preferences.reset();
    m_folder.reset();
}

void AuthDiagnosticsStoreTest::nothingStoredLoadsTheEmptySnapshot()
{
    AuthDiagnosticsStore store(*m_preferences);
    QCOMPARE(awaitTask(store.load()), AuthDiagnosticSnapshot());
}

void AuthDiagnosticsStoreTest::recordsTheLastFailureSanitised()
{
    AuthDiagnosticsStore store(*m_preferences);
    awaitTask(store.recordError(u"AUTH-LOGIN-OTHER"_s, u"first failure"_s, u"login"_s));
    awaitTask(store.recordError(u"AUTH-RESET-NETWORK"_s,
                                     u"POST failed for teacher@school.example\nAuthorization: Bearer abc.def"_s,
                                     u"reset-password"_s));

    const AuthDiagnosticSnapshot snapshot = awaitTask(store.load());
    QCOMPARE(snapshot.lastOperation, std::optional<QString>(u"reset-password"_s));
    QCOMPARE(snapshot.lastCode, std::optional<QString>(u"AUTH-RESET-NETWORK"_s));
    QCOMPARE(snapshot.lastMessage, std::optional<QString>(u"POST failed for <email> Authorization=<redacted> <redacted>"_s));
    QVERIFY(snapshot.lastAt);
    QVERIFY2(localTimeWithFraction.match(*snapshot.lastAt).hasMatch(), qPrintable(*snapshot.lastAt));
    QVERIFY(!snapshot.lastSuccessAt);

    // The keys are the ones support reads off the machine.
    QCOMPARE(m_preferences->value(u"auth_diag_last_code"_s, QString()), u"AUTH-RESET-NETWORK"_s);
    QCOMPARE(m_preferences->value(u"auth_diag_last_operation"_s, QString()), u"reset-password"_s);
}

void AuthDiagnosticsStoreTest::aSuccessfulSignInKeepsTheLastFailure()
{
    AuthDiagnosticsStore store(*m_preferences);
    awaitTask(store.recordError(u"AUTH-LOGIN-CREDENTIALS"_s, u"Invalid login credentials"_s, u"login"_s));
    awaitTask(store.recordSuccessfulLogin());

    const AuthDiagnosticSnapshot snapshot = awaitTask(store.load());
    QCOMPARE(snapshot.lastCode, std::optional<QString>(u"AUTH-LOGIN-CREDENTIALS"_s));
    QCOMPARE(snapshot.lastMessage, std::optional<QString>(u"Invalid login credentials"_s));
    QVERIFY(snapshot.lastSuccessAt);
    QVERIFY(localTimeWithFraction.match(*snapshot.lastSuccessAt).hasMatch());
    QCOMPARE(m_preferences->value(u"auth_diag_last_success_at"_s, QString()), *snapshot.lastSuccessAt);
}

void AuthDiagnosticsStoreTest::keepsTheMessageOfAnAuthenticationErrorAndTheTextOfAnyOther()
{
    const AuthError authError(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
    QCOMPARE(AuthDiagnosticsStore::errorText(authError), u"Invalid login credentials"_s);

    const std::runtime_error other("socket closed");
    QCOMPARE(AuthDiagnosticsStore::errorText(other), u"socket closed"_s);

    const BackendError backendError(500, u"XX000"_s, u"boom"_s);
    QCOMPARE(AuthDiagnosticsStore::errorText(backendError), QString::fromUtf8(backendError.what()));
}

QTEST_GUILESS_MAIN(AuthDiagnosticsStoreTest)
#include "auth_diagnostics_store_test.moc"
