/*
 * Checks how AuthSession reads the service's token answer and the text it keeps in the secure
 * store. fromResponse must build a session only when the answer has an access token, a refresh
 * token and a user. It must take the expiry from the local receive time plus expires_in, and it
 * must keep only app_metadata. toStoredText and fromStoredText must round-trip a whole session,
 * and fromStoredText must refuse text that is empty, not JSON, or missing the refresh token, the
 * user or the expiry.
 */
#include "platform/backend/auth_session.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject object(const char *json)
{
    // Text that does not parse as a JSON object yields an empty object, which fromResponse then
    // refuses.
    return QJsonDocument::fromJson(json).object();
}

// The role is given in both metadata blocks with different values, so the rights test can tell
// which block was read. expires_at is 1, far in the past, to prove that it is ignored.
const QJsonObject tokenAnswer = object(R"({"access_token":"eyJ.a.b","token_type":"bearer","expires_in":3600,)"
                                       R"("expires_at":1,"refresh_token":"r1","user":{"id":"u1","email":"t@x.com",)"
                                       R"("app_metadata":{"role":"admin"},"user_metadata":{"role":"super_admin"}}})");

} // namespace

class AuthSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsASessionAnswerByThisMachinesClock();
    void readsNoSessionFromAnAnswerWithoutTokens_data();
    void readsNoSessionFromAnAnswerWithoutTokens();
    void takesRightsOnlyFromAppMetadata();
    void survivesTheSecureStoreRoundTrip();
    void refusesUnreadableStoredText_data();
    void refusesUnreadableStoredText();
};

void AuthSessionTest::readsASessionAnswerByThisMachinesClock()
{
    // With expires_in 3600, the expected expiresAt is this fixed UTC time plus 3600 s, one hour
    // later.
    const QDateTime received(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    const std::optional<AuthSession> session = AuthSession::fromResponse(tokenAnswer, received);
    QVERIFY(session);
    QCOMPARE(session->accessToken, u"eyJ.a.b"_s);
    QCOMPARE(session->refreshToken, u"r1"_s);
    QCOMPARE(session->expiresIn, qint64(3600));
    // The server's expires_at (here a time long past) is ignored: a skewed clock must not expire a fresh token.
    QCOMPARE(session->expiresAt, received.addSecs(3600));
    QCOMPARE(session->user.id, u"u1"_s);
    QCOMPARE(session->user.email, u"t@x.com"_s);
}

void AuthSessionTest::readsNoSessionFromAnAnswerWithoutTokens_data()
{
    QTest::addColumn<QByteArray>("json");

    // A bare user object with no tokens at the top level is the shape the service sends while a
    // sign-up waits for confirmation.
    QTest::newRow("sign-up awaiting confirmation: a user only")
        << QByteArray(R"({"id":"u1","email":"t@x.com","confirmation_sent_at":"2024-03-01T08:00:00Z"})");
    QTest::newRow("no refresh token") << QByteArray(R"({"access_token":"a","user":{"id":"u1"}})");
    QTest::newRow("no user") << QByteArray(R"({"access_token":"a","refresh_token":"r"})");
    QTest::newRow("empty") << QByteArray("{}");
}

void AuthSessionTest::readsNoSessionFromAnAnswerWithoutTokens()
{
    QFETCH(QByteArray, json);
    // The current time plays no part in these refusals; only the missing fields decide them.
    QVERIFY(!AuthSession::fromResponse(QJsonDocument::fromJson(json).object(), QDateTime::currentDateTimeUtc()));
}

void AuthSessionTest::takesRightsOnlyFromAppMetadata()
{
    const std::optional<AuthSession> session = AuthSession::fromResponse(tokenAnswer, QDateTime::currentDateTimeUtc());
    QVERIFY(session);
    QCOMPARE(session->user.appMetadata.value(u"role").toString(), u"admin"_s);
    // User metadata, which anyone may write at sign-up, is not carried at all.
    QVERIFY(!session->user.toJson().contains(u"user_metadata"));
}

void AuthSessionTest::survivesTheSecureStoreRoundTrip()
{
    const std::optional<AuthSession> session = AuthSession::fromResponse(tokenAnswer, QDateTime::currentDateTimeUtc());
    QVERIFY(session);
    // QCOMPARE on the whole session uses AuthSession's equality, so every compared field must
    // survive the text form.
    const std::optional<AuthSession> restored = AuthSession::fromStoredText(session->toStoredText());
    QVERIFY(restored);
    QCOMPARE(*restored, *session);
}

void AuthSessionTest::refusesUnreadableStoredText_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("empty") << QString();
    QTest::newRow("not json") << u"refresh=abc"_s;
    // In stored text the expiry is an ISO timestamp under expires_at, unlike the numeric
    // expires_in of a server answer.
    QTest::newRow("no refresh token")
        << u"{\"access_token\":\"a\",\"expires_at\":\"2024-03-01T08:00:00Z\",\"user\":{\"id\":\"u\"}}"_s;
    QTest::newRow("no user") << u"{\"refresh_token\":\"r\",\"expires_at\":\"2024-03-01T08:00:00Z\"}"_s;
    QTest::newRow("no expiry") << u"{\"refresh_token\":\"r\",\"user\":{\"id\":\"u\"}}"_s;
}

void AuthSessionTest::refusesUnreadableStoredText()
{
    QFETCH(QString, stored);
    QVERIFY(!AuthSession::fromStoredText(stored));
}

QTEST_GUILESS_MAIN(AuthSessionTest)
#include "auth_session_test.moc"
