/*
 * Exercises the password reset screen against a live test backend. Each test opens the app
 * fixture, builds the screen from the session page services, types into the line edit named
 * emailField and awaits sendResetEmail. It then checks the message bar text, that the field still
 * holds exactly what was typed, and that the screen is no longer busy. The success case also
 * counts recovery mails for the user in the backend database, while the failure cases read the
 * stored auth diagnostic snapshot instead.
 */
#include "app/app_services.h"
#include "app/page_wiring.h"
#include "core/auth/auth_diagnostic_codes.h"
#include "core/auth/auth_diagnostics_store.h"
#include "features/session/presentation/reset_password_screen.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class ResetPasswordScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void sendsTheTrimmedLowerCaseAddressAndStaysOpen();
    void failuresShowTheirCodeAndKeepTheAddress_data();
    void failuresShowTheirCodeAndKeepTheAddress();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void ResetPasswordScreenTest::initTestCase()
{
    // initTestCase runs once before every test function, and a null backend fails the whole run
    // with the notStarted text, so the tests below may dereference m_backend freely.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void ResetPasswordScreenTest::sendsTheTrimmedLowerCaseAddressAndStaysOpen()
{
    const TestUser user = awaitTask(m_backend->createUser());
    ScreenTestFixture app;
    awaitTask(app.open(m_backend->url(), m_backend->anonKey()));
    ResetPasswordScreen screen(sessionPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    // The typed address is padded with two spaces on each side and upper-cased, while the outbox
    // query below matches user.email exactly, so a count of one ties the sent address to the
    // unpadded original.
    const QString typed = u"  "_s + user.email.toUpper() + u"  "_s;
    auto *field = screen.findChild<QLineEdit *>(u"emailField"_s);
    field->setText(typed);

    awaitTask(screen.sendResetEmail());

    QCOMPARE(
        AppMessageBar::of(&screen)->text(),
        u"تم إرسال رابط الاستعادة. افتح أحدث رسالة وصلتك واضغط زر «تعيين كلمة مرور جديدة». ستفتح صفحة الويب الآمنة الخاصة بخدمة الحسابات، وبعد نجاح التغيير ارجع إلى البرنامج وسجّل الدخول بكلمة المرور الجديدة."_s);
    // The screen does not write its normalised address back into the field, so the padded
    // upper-case text is still there.
    QCOMPARE(field->text(), typed);
    QVERIFY(!screen.isBusy());
    TestDatabase database(m_backend->databaseUrl());
    const auto mails = database.query(
        u"SELECT count(*) FROM zelvora_local.mail_outbox WHERE to_email = $1 AND kind = 'recovery'"_s, {user.email});
    // count(*) is read back as text, hence the comparison with "1" wrapped in std::optional.
    QCOMPARE(mails.first().first(), std::optional<QString>(u"1"_s));
}

// reachable chooses between the real backend URL and closedPortUrl, and an empty storedCode means
// no diagnostic may be recorded, as in the blank-only row that is refused before any request.
void ResetPasswordScreenTest::failuresShowTheirCodeAndKeepTheAddress_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedCode");

    QTest::newRow("empty") << true << u"   "_s << u"أدخل البريد الإلكتروني أولًا"_s << QString();
    QTest::newRow("refused/not an address")
        << true << u"not-an-address"_s << u"صيغة البريد الإلكتروني غير صحيحة.\nرمز التشخيص: AUTH-RESET-INVALID-EMAIL"_s
        << u"AUTH-RESET-INVALID-EMAIL"_s;
    QTest::newRow("no answer") << false << u"teacher@example.com"_s << AuthDiagnosticCodes::resetClientText
                               << u"AUTH-RESET-CLIENT"_s;
}

void ResetPasswordScreenTest::failuresShowTheirCodeAndKeepTheAddress()
{
    QFETCH(bool, reachable);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, storedCode);

    ScreenTestFixture app;
    // Unreachable rows point the fixture at closedPortUrl, so the request fails on the client side
    // and the row expects resetClientText and AUTH-RESET-CLIENT.
    awaitTask(app.open(reachable ? m_backend->url() : closedPortUrl(), m_backend->anonKey()));
    ResetPasswordScreen screen(sessionPagesServices(app.services()));
    auto *field = screen.findChild<QLineEdit *>(u"emailField"_s);
    field->setText(typed);

    awaitTask(screen.sendResetEmail());

    QCOMPARE(AppMessageBar::of(&screen)->text(), message);
    QCOMPARE(field->text(), typed);
    QVERIFY(!screen.isBusy());
    const AuthDiagnosticSnapshot snapshot = awaitTask(app.services().authDiagnostics().load());
    // With no expected code, lastCode must be absent; otherwise the code and the "reset-password"
    // operation must both be stored.
    if (storedCode.isEmpty()) {
        QVERIFY(!snapshot.lastCode);
    } else {
        QCOMPARE(snapshot.lastCode, std::optional<QString>(storedCode));
        QCOMPARE(snapshot.lastOperation, std::optional<QString>(u"reset-password"_s));
    }
}

QTEST_MAIN(ResetPasswordScreenTest)
#include "reset_password_screen_test.moc"
