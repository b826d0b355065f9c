#include "core/auth/auth_diagnostics_sanitizer.h"

#include <QTest>

using namespace Qt::StringLiterals;

class AuthDiagnosticsSanitizerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void masksAndFlattensErrorTexts_data();
    void masksAndFlattensErrorTexts();
    void cutsTextsLongerThan240Characters_data();
    void cutsTextsLongerThan240Characters();
};

void AuthDiagnosticsSanitizerTest::masksAndFlattensErrorTexts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");

    const QString jwt = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJlX3Zh-bHVl_x"_s;

    QTest::newRow("lines/breaks become single spaces") << u"  first line\r\n\r\nsecond\nthird\r\n"_s
                                                       << u"first line second third"_s;
    QTest::newRow("lines/plain text unchanged") << u"Invalid login credentials"_s << u"Invalid login credentials"_s;
    QTest::newRow("bearer/authorization header")
        << u"request failed; Authorization: Bearer abc.DEF-123_~+/=="_s
        << u"request failed; Authorization=<redacted> <redacted>"_s;
    QTest::newRow("bearer/lower case word") << u"sent bearer x9y8 then"_s << u"sent Bearer <redacted> then"_s;
    QTest::newRow("named/query keeps from ampersand")
        << u"GET /auth?refresh_token=v1.abc-def&grant_type=refresh_token"_s
        << u"GET /auth?refresh_token=<redacted>&grant_type=refresh_token"_s;
    QTest::newRow("named/capital name and colon") << u"Code: 403 forbidden"_s << u"Code=<redacted> forbidden"_s;
    QTest::newRow("named/end of a longer word") << u"x_access_token = abc, next"_s
                                                << u"x_access_token=<redacted>, next"_s;
    QTest::newRow("named/apikey before semicolon") << u"apikey:secret;rest"_s << u"apikey=<redacted>;rest"_s;
    QTest::newRow("named/token hash") << u"token_hash=pkce_123"_s << u"token_hash=<redacted>"_s;
    QTest::newRow("named/password pair") << u"body email=a&password=hunter2&x=1"_s
                                         << u"body email=a&password=<redacted>&x=1"_s;
    QTest::newRow("named/password colon any case") << u"Password: Sesame9 rejected"_s
                                                   << u"Password=<redacted> rejected"_s;
    QTest::newRow("keys/publishable") << u"key sb_publishable_AbC-12_z used"_s << u"key sb_<redacted> used"_s;
    QTest::newRow("keys/secret upper case") << u"SB_SECRET_xyz"_s << u"sb_<redacted>"_s;
    QTest::newRow("keys/other prefix untouched") << u"sb_other_abc"_s << u"sb_other_abc"_s;
    QTest::newRow("jwt/bare token") << u"session "_s + jwt + u" expired"_s << u"session <redacted> expired"_s;
    QTest::newRow("jwt/inside json") << u"{\"msg\":\""_s + jwt + u"\"}"_s << u"{\"msg\":\"<redacted>\"}"_s;
    QTest::newRow("email/plain") << u"User teacher.one+x@school-1.example.sa not found"_s
                                 << u"User <email> not found"_s;
    QTest::newRow("email/no top-level domain kept") << u"user@localhost"_s << u"user@localhost"_s;
    QTest::newRow("empty") << QString() << QString();
}

void AuthDiagnosticsSanitizerTest::masksAndFlattensErrorTexts()
{
    QFETCH(QString, input);
    QFETCH(QString, stored);

    QCOMPARE(sanitizeAuthDiagnosticText(input), stored);
}

void AuthDiagnosticsSanitizerTest::cutsTextsLongerThan240Characters_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");

    QTest::newRow("240 kept whole") << QString(240, u'a') << QString(240, u'a');
    QTest::newRow("241 cut") << QString(241, u'a') << QString(240, u'a') + u"…"_s;
    QTest::newRow("arabic 300 cut") << QString(300, u'ع') << QString(240, u'ع') + u"…"_s;
    QTest::newRow("length counted after flattening") << QString(120, u'a') + u"\r\n"_s + QString(119, u'b')
                                                     << QString(120, u'a') + u" "_s + QString(119, u'b');
}

void AuthDiagnosticsSanitizerTest::cutsTextsLongerThan240Characters()
{
    QFETCH(QString, input);
    QFETCH(QString, stored);

    QCOMPARE(sanitizeAuthDiagnosticText(input), stored);
}

QTEST_GUILESS_MAIN(AuthDiagnosticsSanitizerTest)
#include "auth_diagnostics_sanitizer_test.moc"
