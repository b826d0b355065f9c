#include "core/auth/auth_error_mapper.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString rateLimit = u"تمت محاولات كثيرة. انتظر قليلًا ثم حاول مرة أخرى."_s;
const QString network = u"تعذر الوصول إلى خدمة الحسابات. تحقق من اتصال الإنترنت."_s;
const QString invalidEmail = u"صيغة البريد الإلكتروني غير صحيحة."_s;

} // namespace

class AuthErrorMapperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsSignInErrors_data();
    void mapsSignInErrors();
    void mapsSignUpErrors_data();
    void mapsSignUpErrors();
    void mapsPasswordResetErrors_data();
    void mapsPasswordResetErrors();

private:
    static void addColumns();
};

void AuthErrorMapperTest::addColumns()
{
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
}

void AuthErrorMapperTest::mapsSignInErrors_data()
{
    addColumns();
    const QString other = u"تعذر إكمال تسجيل الدخول. تحقق من الاتصال ثم حاول مرة أخرى. إذا استمرت المشكلة احتفظ برمز التشخيص للدعم."_s;

    QTest::newRow("credentials/backend wording") << u"Invalid login credentials"_s << u"AUTH-LOGIN-CREDENTIALS"_s
                                                 << u"تم الوصول إلى خدمة الحسابات، لكن البريد الإلكتروني أو كلمة المرور غير صحيحة."_s;
    QTest::newRow("credentials/upper case") << u"INVALID LOGIN CREDENTIALS (code invalid_grant)"_s
                                            << u"AUTH-LOGIN-CREDENTIALS"_s
                                            << u"تم الوصول إلى خدمة الحسابات، لكن البريد الإلكتروني أو كلمة المرور غير صحيحة."_s;
    QTest::newRow("unconfirmed") << u"Email not confirmed"_s << u"AUTH-LOGIN-EMAIL-NOT-CONFIRMED"_s
                                 << u"يرجى تأكيد البريد الإلكتروني قبل تسجيل الدخول."_s;
    QTest::newRow("rate limit/status 429") << u"Request failed with status 429"_s << u"AUTH-LOGIN-RATE-LIMIT"_s
                                           << rateLimit;
    QTest::newRow("rate limit/words") << u"Too Many Requests"_s << u"AUTH-LOGIN-RATE-LIMIT"_s << rateLimit;
    QTest::newRow("rate limit/before network") << u"rate limit reached on connection"_s << u"AUTH-LOGIN-RATE-LIMIT"_s
                                               << rateLimit;
    QTest::newRow("network/host lookup any case") << u"Failed Host Lookup: 'example.test'"_s
                                                  << u"AUTH-LOGIN-NETWORK"_s << network;
    QTest::newRow("network/timeout") << u"Request timed out after 30000 ms"_s << u"AUTH-LOGIN-NETWORK"_s << network;
    QTest::newRow("network/handshake") << u"TLS handshake failed"_s << u"AUTH-LOGIN-NETWORK"_s << network;
    QTest::newRow("other/empty") << QString() << u"AUTH-LOGIN-OTHER"_s << other;
    QTest::newRow("other/unknown") << u"Database error querying schema"_s << u"AUTH-LOGIN-OTHER"_s << other;
}

void AuthErrorMapperTest::mapsSignInErrors()
{
    QFETCH(QString, errorText);
    QFETCH(QString, code);
    QFETCH(QString, message);

    const AuthUserError mapped = AuthErrorMapper::login(errorText);
    QCOMPARE(mapped.code, code);
    QCOMPARE(mapped.message, message);
}

void AuthErrorMapperTest::mapsSignUpErrors_data()
{
    addColumns();
    const QString exists = u"هذا البريد الإلكتروني مسجل مسبقًا."_s;

    QTest::newRow("exists/registered") << u"User already registered"_s << u"AUTH-SIGNUP-EXISTS"_s << exists;
    QTest::newRow("exists/already exists") << u"A user with this email address has already exists"_s
                                           << u"AUTH-SIGNUP-EXISTS"_s << exists;
    QTest::newRow("not authorized") << u"Email address not authorized"_s << u"AUTH-SIGNUP-EMAIL-NOT-AUTHORIZED"_s
                                    << u"خدمة إنشاء الحساب غير مهيأة لإرسال رسالة التأكيد إلى هذا البريد حاليًا."_s;
    QTest::newRow("other/format wording has no \"invalid email\"") << u"Unable to validate email address: invalid format"_s
                                   << u"AUTH-SIGNUP-OTHER"_s
                                   << u"تعذر إنشاء الحساب. تحقق من البيانات وحاول مرة أخرى."_s;
    QTest::newRow("invalid email/words") << u"Invalid email"_s << u"AUTH-SIGNUP-INVALID-EMAIL"_s << invalidEmail;
    QTest::newRow("password/weak") << u"Password should be at least 6 characters"_s << u"AUTH-SIGNUP-PASSWORD"_s
                                   << u"كلمة المرور غير مقبولة. استخدم كلمة مرور أقوى."_s;
    QTest::newRow("password/before rate limit") << u"password attempts hit the rate limit"_s
                                                << u"AUTH-SIGNUP-PASSWORD"_s
                                                << u"كلمة المرور غير مقبولة. استخدم كلمة مرور أقوى."_s;
    QTest::newRow("rate limit") << u"email rate limit exceeded"_s << u"AUTH-SIGNUP-RATE-LIMIT"_s << rateLimit;
    QTest::newRow("network") << u"Connection refused"_s << u"AUTH-SIGNUP-NETWORK"_s << network;
    QTest::newRow("other/empty") << QString() << u"AUTH-SIGNUP-OTHER"_s
                                 << u"تعذر إنشاء الحساب. تحقق من البيانات وحاول مرة أخرى."_s;
}

void AuthErrorMapperTest::mapsSignUpErrors()
{
    QFETCH(QString, errorText);
    QFETCH(QString, code);
    QFETCH(QString, message);

    const AuthUserError mapped = AuthErrorMapper::signUp(errorText);
    QCOMPARE(mapped.code, code);
    QCOMPARE(mapped.message, message);
}

void AuthErrorMapperTest::mapsPasswordResetErrors_data()
{
    addColumns();
    const QString other = u"تعذر إرسال رابط استعادة كلمة المرور. تحقق من الاتصال ثم حاول مجددًا. إذا استمرت المشكلة احتفظ برمز التشخيص للدعم."_s;

    QTest::newRow("not authorized") << u"Email address not authorized"_s << u"AUTH-RESET-EMAIL-NOT-AUTHORIZED"_s
                                    << u"خدمة استعادة كلمة المرور غير مهيأة لإرسال الرسائل إلى هذا البريد حاليًا."_s;
    QTest::newRow("invalid email/words") << u"invalid email"_s << u"AUTH-RESET-INVALID-EMAIL"_s << invalidEmail;
    QTest::newRow("invalid email/the service's format wording")
        << u"Unable to validate email address: invalid format"_s << u"AUTH-RESET-INVALID-EMAIL"_s << invalidEmail;
    QTest::newRow("rate limit") << u"For security purposes, you can only request this after 60 seconds (429)"_s
                                << u"AUTH-RESET-RATE-LIMIT"_s
                                << u"تم تجاوز حد إرسال رسائل الاستعادة مؤقتًا. انتظر ثم حاول مرة أخرى."_s;
    QTest::newRow("network/socket") << u"SocketException: no route"_s << u"AUTH-RESET-NETWORK"_s << network;
    QTest::newRow("other/password is no rule here") << u"password"_s << u"AUTH-RESET-OTHER"_s << other;
    QTest::newRow("other/empty") << QString() << u"AUTH-RESET-OTHER"_s << other;
}

void AuthErrorMapperTest::mapsPasswordResetErrors()
{
    QFETCH(QString, errorText);
    QFETCH(QString, code);
    QFETCH(QString, message);

    const AuthUserError mapped = AuthErrorMapper::resetPassword(errorText);
    QCOMPARE(mapped.code, code);
    QCOMPARE(mapped.message, message);
}

QTEST_GUILESS_MAIN(AuthErrorMapperTest)
#include "auth_error_mapper_test.moc"
