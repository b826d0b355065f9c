/*
 * Checks how the backend error types turn an HTTP status and a response body into a code, a
 * message, details and the text shown to users. Refusals from the database REST layer, the storage
 * service and the authentication service arrive as differently keyed JSON, or as no JSON at all,
 * and each row pins which key feeds which field. Timeout and network errors are checked against
 * fixed Arabic sentences. A last case reaches all five error types through an AppError reference.
 */
#include "platform/backend/backend_errors.h"

#include <QTest>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

class BackendErrorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheDatabaseRefusal_data();
    void readsTheDatabaseRefusal();
    void readsTheAuthenticationServiceShapes_data();
    void readsTheAuthenticationServiceShapes();
    void describesTimeoutsAndNetworkFailuresInOurOwnArabicWords_data();
    void describesTimeoutsAndNetworkFailuresInOurOwnArabicWords();
    void allKindsShareTheApplicationBase();
};

// The text joins the message and the code in parentheses: "Theme is currently used" plus "
// (P0001)". The hint is never compared, and details are kept but left out of the text.
void BackendErrorsTest::readsTheDatabaseRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("text");

    QTest::newRow("rest/raised exception")
        << 400
        << QByteArray(R"({"code":"P0001","message":"Theme is currently used","details":"by app_visual_settings",)"
                      R"("hint":"pick another"})")
        << u"P0001"_s << u"Theme is currently used"_s << u"by app_visual_settings"_s
        << u"Theme is currently used (P0001)"_s;
    // A JSON null in details comes out as a null QString, which QCOMPARE matches against
    // QString().
    QTest::newRow("rest/undefined function")
        << 404 << QByteArray(R"({"code":"42883","message":"function x() does not exist","details":null,"hint":null})")
        << u"42883"_s << u"function x() does not exist"_s << QString() << u"function x() does not exist (42883)"_s;
    // In the storage shape the "error" key becomes the code. The string "statusCode" is not
    // compared, because status() comes from the 409 passed in.
    QTest::newRow("storage/duplicate")
        << 409 << QByteArray(R"({"statusCode":"409","error":"Duplicate","message":"The resource already exists"})")
        << u"Duplicate"_s << u"The resource already exists"_s << QString()
        << u"The resource already exists (Duplicate)"_s;
    // A body that is not JSON becomes the message with runs of whitespace collapsed to one space
    // ("Bad   gateway" reads "Bad gateway"). With no code, the text drops the parentheses.
    QTest::newRow("plain text body") << 502 << QByteArray("<html> Bad   gateway </html>") << QString()
                                     << u"<html> Bad gateway </html>"_s << QString() << u"<html> Bad gateway </html>"_s;
    // An empty body falls back to "HTTP " plus the status, so 503 gives "HTTP 503".
    QTest::newRow("empty body") << 503 << QByteArray() << QString() << u"HTTP 503"_s << QString() << u"HTTP 503"_s;
}

void BackendErrorsTest::readsTheDatabaseRefusal()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, details);
    QFETCH(QString, text);

    const BackendError error = BackendError::fromResponse(status, body);
    QCOMPARE(error.status(), status);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.message(), message);
    QCOMPARE(error.details(), details);
    QCOMPARE(error.text(), text);
    // what() must carry the same words as UTF-8 bytes, so a handler that only sees std::exception
    // shows identical text.
    QCOMPARE(QString::fromUtf8(error.what()), text);
}

void BackendErrorsTest::readsTheAuthenticationServiceShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    // The numeric "code":400 sits beside error_code, and the expected code is error_code, so the
    // numeric field does not take precedence in this shape.
    QTest::newRow("error_code and msg")
        << QByteArray(R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})")
        << u"invalid_credentials"_s << u"Invalid login credentials"_s;
    QTest::newRow("error and error_description")
        << QByteArray(R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Already Used"})")
        << u"invalid_grant"_s << u"Invalid Refresh Token: Already Used"_s;
    QTest::newRow("code and message")
        << QByteArray(R"({"code":"user_already_exists","message":"User already registered"})")
        << u"user_already_exists"_s << u"User already registered"_s;
    // A plain-text body yields no code, and the whole body becomes the message.
    QTest::newRow("not json") << QByteArray("rate limit exceeded") << QString() << u"rate limit exceeded"_s;
}

void BackendErrorsTest::readsTheAuthenticationServiceShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, message);

    // The status is fixed at 400 because the rows differ only in body shape.
    const AuthError error = AuthError::fromResponse(400, body);
    QCOMPARE(error.status(), 400);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.message(), message);
    // The sign-in screens map the service's own words, so the text is the message alone.
    QCOMPARE(error.text(), message);
}

void BackendErrorsTest::describesTimeoutsAndNetworkFailuresInOurOwnArabicWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // 4000 ms prints as a whole "4" and 250 ms as "0.25", and the unit word differs between the
    // two rows.
    QTest::newRow("timeout/whole seconds")
        << TimeoutError(milliseconds(4000)).text() << u"انتهت مهلة الاتصال بالخادم بعد 4 ثوانٍ"_s;
    QTest::newRow("timeout/fraction") << TimeoutError(milliseconds(250)).text()
                                      << u"انتهت مهلة الاتصال بالخادم بعد 0.25 ثانية"_s;
    // The expected sentence depends on the Kind alone: the Qt message passed in ("Connection
    // refused") does not appear in it.
    QTest::newRow("refused") << NetworkError(NetworkError::Kind::connectionRefused, u"Connection refused"_s).text()
                             << u"تعذر الاتصال بالخادم: رفض الخادم الاتصال"_s;
    QTest::newRow("host not found") << NetworkError(NetworkError::Kind::hostNotFound, u"Host x not found"_s).text()
                                    << u"تعذر الاتصال بالخادم: لم يتم العثور على عنوان الخادم"_s;
    QTest::newRow("tls") << NetworkError(NetworkError::Kind::tls, QString()).text()
                         << u"تعذر إنشاء اتصال آمن مع الخادم"_s;
    // Qt's own Arabic for a closed connection reads as an order to the user.
    QTest::newRow("closed/qt's arabic") << NetworkError(NetworkError::Kind::connectionLost, u"أغلق الاتّصال"_s).text()
                                        << u"تعذر الاتصال بالخادم: انقطع الاتصال قبل وصول الرد"_s;
    // The same output for Qt's Arabic and English messages shows the wording is chosen by
    // connectionLost, not by the message text.
    QTest::newRow("closed/english") << NetworkError(NetworkError::Kind::connectionLost, u"Connection closed"_s).text()
                                    << u"تعذر الاتصال بالخادم: انقطع الاتصال قبل وصول الرد"_s;
    // Kind::other gives only the general sentence, with no reason after a colon.
    QTest::newRow("other") << NetworkError(NetworkError::Kind::other, u"Network unreachable"_s).text()
                           << u"تعذر الاتصال بالخادم"_s;
}

void BackendErrorsTest::describesTimeoutsAndNetworkFailuresInOurOwnArabicWords()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Binding each object to a const AppError reference makes text() go through the base, which
// compiles only if every type derives from AppError; only non-emptiness is checked.
void BackendErrorsTest::allKindsShareTheApplicationBase()
{
    // Screens catch one base and show its text.
    const auto textOf = [](auto &&error) -> QString {
        const AppError &base = error;
        return base.text();
    };
    QVERIFY(!textOf(BackendError(400, u"c"_s, u"m"_s)).isEmpty());
    QVERIFY(!textOf(AuthError(400, u"c"_s, u"m"_s)).isEmpty());
    QVERIFY(!textOf(TimeoutError(milliseconds(1))).isEmpty());
    QVERIFY(!textOf(NetworkError(NetworkError::Kind::other, u"x"_s)).isEmpty());
    QVERIFY(!textOf(ResponseTooLargeError(10)).isEmpty());
}

QTEST_GUILESS_MAIN(BackendErrorsTest)
#include "backend_errors_test.moc"
