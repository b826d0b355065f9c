// The gateway's /auth/v1 against the real test backend: sessions, refresh rotation, refusals in the
// hosted service's words, and short-lived tokens through a second gateway.

#include "support/gateway_test_env.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject signupBody(const QString &email, const QString &password, const QJsonObject &data = {})
{
    QJsonObject body{{u"email"_s, email}, {u"password"_s, password}};
    if (!data.isEmpty())
        body.insert(u"data"_s, data);
    return body;
}

} // namespace

// Each private slot is a QtTest case, run in declaration order, and each *_data slot supplies the
// rows for the slot of the same name. Every case makes its own account through uniqueEmail or
// createUser, so no case depends on rows another case left behind; only m_env is shared between
// them.
class AuthRoutesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signUpReturnsASessionWithTheMetadata();
    void signUpRefusesInvalidInputInTheServicesWords_data();
    void signUpRefusesInvalidInputInTheServicesWords();
    void passwordSignInNeedsTheRightAddressAndPassword_data();
    void passwordSignInNeedsTheRightAddressAndPassword();
    void unconfirmedAccountCannotSignIn();
    void refreshRotatesAndToleratesAJustRotatedDuplicate();
    void rotatedTokenReusedLateEndsTheSession();
    void logoutRevokesRefreshTokens();
    void logoutLocalKeepsOtherSessions();
    void userNeedsAValidBearer_data();
    void userNeedsAValidBearer();
    void settingsNeedOnlyTheApiKey();
    void adminCreatesUsersOnlyWithTheServiceKey();
    void recoverAnswersAlikeAndMailsOnlyRealAccounts();
    void expiredAccessTokenIsRefused();

private:
    // The single gateway environment used by every case. It provides the HTTP clients, the header
    // sets (API key only, anon, user bearer, service key), the database address and helpers that
    // create or sign in users.
    GatewayTestEnv m_env;
};

void AuthRoutesTest::initTestCase()
{
    // When the environment is incomplete, this failure in initTestCase makes QtTest skip every
    // later case, and the message lists what m_env found missing.
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
}

void AuthRoutesTest::signUpReturnsASessionWithTheMetadata()
{
    // The prefix passed here has capital letters, and the address is then sent wrapped in spaces,
    // so the later comparisons against email.toLower() check both the trimming and the
    // lower-casing.
    const QString email = GatewayTestEnv::uniqueEmail(u"SignUp"_s);
    const QJsonObject data{{u"legal_consent"_s, true}, {u"legal_consent_source"_s, u"windows_desktop_signup"_s}};
    auto http = m_env.client();
    // Surrounding spaces and capitals are not part of the address.
    const auto result = http.Post("/auth/v1/signup", m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(signupBody(u"  "_s + email + u" "_s, u"secret-1"_s, data)),
                                  "application/json");
    // A null result means no reply arrived at all; describe() puts the status and body, or the
    // transport failure, into the failure message either way.
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    const QJsonObject session = GatewayTestEnv::jsonObject(result);
    QCOMPARE(session.value(u"token_type"_s).toString(), u"bearer"_s);
    QVERIFY(session.value(u"expires_in"_s).toInt() > 0);
    QVERIFY(!session.value(u"refresh_token"_s).toString().isEmpty());
    const QJsonObject user = session.value(u"user"_s).toObject();
    QCOMPARE(user.value(u"email"_s).toString(), email.toLower());
    QCOMPARE(user.value(u"aud"_s).toString(), u"authenticated"_s);
    QCOMPARE(user.value(u"user_metadata"_s).toObject(), data);
    QCOMPARE(user.value(u"app_metadata"_s).toObject().value(u"provider"_s).toString(), u"email"_s);
    QVERIFY(!user.value(u"created_at"_s).toString().isEmpty());

    // The access token's decoded claims must agree with the session body: sub is the user's id,
    // and exp equals the session's expires_at, so the expiry a client reads from the body is the
    // one the token itself carries.
    const QJsonObject claims = GatewayTestEnv::claimsOf(session.value(u"access_token"_s).toString());
    QCOMPARE(claims.value(u"sub"_s).toString(), user.value(u"id"_s).toString());
    QCOMPARE(claims.value(u"role"_s).toString(), u"authenticated"_s);
    QCOMPARE(claims.value(u"email"_s).toString(), email.toLower());
    QCOMPARE(claims.value(u"user_metadata"_s).toObject(), data);
    QVERIFY(claims.contains(u"app_metadata"_s));
    QCOMPARE(claims.value(u"exp"_s).toInteger(), session.value(u"expires_at"_s).toInteger());

    // Stored lower-case, with a bcrypt hash and never the password itself.
    TestDatabase sql(m_env.databaseUrl());
    // The id is passed as text and cast with $1::uuid inside the query.
    const auto rows = sql.query(u"select email, encrypted_password from auth.users where id = $1::uuid"_s,
                                {user.value(u"id"_s).toString()});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0).value_or(QString()), email.toLower());
    // The stored password column must start with the bcrypt "$2a$" prefix rather than contain the
    // password that was sent.
    QVERIFY(rows.at(0).at(1).value_or(QString()).startsWith(u"$2a$"_s));
}

void AuthRoutesTest::signUpRefusesInvalidInputInTheServicesWords_data()
{
    // Bodies are written as raw text so malformed JSON can be sent as is; the placeholders EMAIL
    // and LONG are replaced in the test slot before the request goes out.
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("message");

    // The three malformed-address rows share one message and status 400, while a missing address
    // is a 422 with its own message.
    const QString invalidEmail = u"Unable to validate email address: invalid format"_s;
    QTest::newRow("email/no-at") << uR"({"email":"teacher.example.test","password":"secret-1"})"_s << 400
                                 << u"validation_failed"_s << invalidEmail;
    QTest::newRow("email/no-domain") << uR"({"email":"teacher@","password":"secret-1"})"_s << 400
                                     << u"validation_failed"_s << invalidEmail;
    QTest::newRow("email/space-inside") << uR"({"email":"tea cher@example.test","password":"secret-1"})"_s << 400
                                        << u"validation_failed"_s << invalidEmail;
    QTest::newRow("email/missing") << uR"({"password":"secret-1"})"_s << 422 << u"validation_failed"_s
                                   << u"To signup, please provide your email"_s;
    QTest::newRow("password/five-characters") << uR"({"email":"EMAIL","password":"12345"})"_s << 422
                                              << u"weak_password"_s << u"Password should be at least 6 characters"_s;
    // Counted in characters, not bytes: five Arabic letters are still five.
    QTest::newRow("password/five-arabic") << uR"({"email":"EMAIL","password":"كلمةس"})"_s << 422
                                          << u"weak_password"_s << u"Password should be at least 6 characters"_s;
    QTest::newRow("password/missing") << uR"({"email":"EMAIL"})"_s << 422 << u"validation_failed"_s
                                      << u"Signup requires a valid password"_s;
    // LONG becomes 73 ASCII letters, so 73 bytes, one over the 72-byte limit the message names.
    QTest::newRow("password/over-72-bytes") << uR"({"email":"EMAIL","password":"LONG"})"_s << 422
                                            << u"validation_failed"_s
                                            << u"Password cannot be longer than 72 characters"_s;
    QTest::newRow("data/not-an-object") << uR"({"email":"EMAIL","password":"secret-1","data":[1]})"_s << 400
                                        << u"bad_json"_s << u"Could not read parameters: data must be an object"_s;
    QTest::newRow("body/garbage") << u"{email: nope"_s << 400 << u"bad_json"_s
                                  << u"Could not parse request body as JSON"_s;
    QTest::newRow("body/array") << u"[]"_s << 400 << u"bad_json"_s << u"Could not parse request body as JSON"_s;
}

void AuthRoutesTest::signUpRefusesInvalidInputInTheServicesWords()
{
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, message);
    // Each row that needs an address gets a fresh one, so the refusal comes from the field under
    // test and not from an address already taken.
    body.replace(u"EMAIL"_s, GatewayTestEnv::uniqueEmail(u"refused"_s));
    // For example, QString(73, u'a') is "aaa…a", 73 characters long.
    body.replace(u"LONG"_s, QString(73, u'a'));
    auto http = m_env.client();
    // The body is sent with toStdString rather than toBody, so malformed text such as "{email:
    // nope" reaches the gateway unchanged.
    const auto result = http.Post("/auth/v1/signup", m_env.apiKeyOnly(), body.toStdString(), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    const QJsonObject error = GatewayTestEnv::jsonObject(result);
    // The JSON "code" field must repeat the HTTP status, e.g. 422 for a weak password.
    QCOMPARE(error.value(u"code"_s).toInt(), status);
    QCOMPARE(error.value(u"error_code"_s).toString(), errorCode);
    QCOMPARE(error.value(u"msg"_s).toString(), message);
}

void AuthRoutesTest::passwordSignInNeedsTheRightAddressAndPassword_data()
{
    // "same" sends the stored address, "capitals" an upper-cased copy with spaces around it,
    // "unknown" an address that was never registered.
    QTest::addColumn<QString>("emailForm");   // how the typed address differs from the stored one
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<bool>("signedIn");

    QTest::newRow("right/as-stored") << u"same"_s << true << true;
    QTest::newRow("right/capitals-and-spaces") << u"capitals"_s << true << true;
    QTest::newRow("wrong/password") << u"same"_s << false << false;
    QTest::newRow("wrong/unknown-address") << u"unknown"_s << true << false;
}

void AuthRoutesTest::passwordSignInNeedsTheRightAddressAndPassword()
{
    QFETCH(QString, emailForm);
    QFETCH(bool, rightPassword);
    QFETCH(bool, signedIn);

    QString error;
    // A fresh account with a known password; on failure the optional is empty and error holds the
    // reason.
    const auto user = m_env.createUser(u"signin"_s, &error);
    QVERIFY2(user, qPrintable(error));
    QString email = user->email;
    if (emailForm == u"capitals"_s)
        email = u" "_s + email.toUpper() + u"  "_s;
    else if (emailForm == u"unknown"_s)
        email = GatewayTestEnv::uniqueEmail(u"nobody"_s);
    const QJsonObject body{{u"email"_s, email},
                           {u"password"_s, rightPassword ? user->password : u"wrong-pass"_s}};
    auto http = m_env.client();
    const auto result = http.Post("/auth/v1/token?grant_type=password", m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(body), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    const QJsonObject reply = GatewayTestEnv::jsonObject(result);
    // A successful sign-in names the created user and records last_sign_in_at; returning here
    // skips the refusal checks below.
    if (signedIn) {
        QCOMPARE(result->status, 200);
        QCOMPARE(reply.value(u"user"_s).toObject().value(u"id"_s).toString(), user->id);
        QVERIFY(!reply.value(u"user"_s).toObject().value(u"last_sign_in_at"_s).toString().isEmpty());
        return;
    }
    // Both the current and the older OAuth-style fields, with the same words for either failure.
    QCOMPARE(result->status, 400);
    QCOMPARE(reply.value(u"error_code"_s).toString(), u"invalid_credentials"_s);
    QCOMPARE(reply.value(u"msg"_s).toString(), u"Invalid login credentials"_s);
    QCOMPARE(reply.value(u"error"_s).toString(), u"invalid_grant"_s);
    QCOMPARE(reply.value(u"error_description"_s).toString(), u"Invalid login credentials"_s);
}

void AuthRoutesTest::unconfirmedAccountCannotSignIn()
{
    const QString email = GatewayTestEnv::uniqueEmail(u"unconfirmed"_s);
    auto http = m_env.client();
    // The account is created through the admin route with the service headers and email_confirm
    // set to false, which leaves it unconfirmed.
    const auto created = http.Post(
        "/auth/v1/admin/users", m_env.serviceHeaders(),
        GatewayTestEnv::toBody(QJsonObject{{u"email"_s, email}, {u"password"_s, u"secret-1"_s}, {u"email_confirm"_s, false}}),
        "application/json");
    QVERIFY2(created && created->status == 200, qPrintable(GatewayTestEnv::describe(created)));
    // The created user has email_confirmed_at as null, which is the state the sign-in below must
    // refuse.
    QVERIFY(GatewayTestEnv::jsonObject(created).value(u"email_confirmed_at"_s).isNull());

    const auto result = http.Post("/auth/v1/token?grant_type=password", m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(QJsonObject{{u"email"_s, email}, {u"password"_s, u"secret-1"_s}}),
                                  "application/json");
    QVERIFY(result);
    // The right password still gets a 400, and the message says why.
    QCOMPARE(result->status, 400);
    QCOMPARE(GatewayTestEnv::jsonObject(result).value(u"msg"_s).toString(), u"Email not confirmed"_s);
}

namespace {

// Posts a refresh_token grant with only the API key and hands back the raw result, so each caller
// checks the status and body itself.
httplib::Result refresh(httplib::Client &http, const GatewayTestEnv &env, const QString &token)
{
    return http.Post("/auth/v1/token?grant_type=refresh_token", env.apiKeyOnly(),
                     GatewayTestEnv::toBody(QJsonObject{{u"refresh_token"_s, token}}), "application/json");
}

// Gives an empty string when the reply has no refresh_token field, which callers check with
// isEmpty or an inequality.
QString refreshTokenOf(const httplib::Result &result)
{
    return GatewayTestEnv::jsonObject(result).value(u"refresh_token"_s).toString();
}

// A failing check inside this helper returns from the helper only; QtTest records the failure and
// the calling test goes on to its next statement.
void verifyRefreshRefused(const httplib::Result &result, const QString &errorCode, const QString &message)
{
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 400);
    const QJsonObject reply = GatewayTestEnv::jsonObject(result);
    QCOMPARE(reply.value(u"error_code"_s).toString(), errorCode);
    QCOMPARE(reply.value(u"msg"_s).toString(), message);
}

} // namespace

void AuthRoutesTest::refreshRotatesAndToleratesAJustRotatedDuplicate()
{
    QString error;
    const auto user = m_env.createUser(u"refresh"_s, &error);
    QVERIFY2(user, qPrintable(error));
    auto http = m_env.client();

    // The first rotation must succeed and hand out a non-empty token that differs from the one
    // presented.
    const auto first = refresh(http, m_env, user->refreshToken);
    QVERIFY2(first && first->status == 200, qPrintable(GatewayTestEnv::describe(first)));
    const QString rotated = refreshTokenOf(first);
    QVERIFY(!rotated.isEmpty());
    QVERIFY(rotated != user->refreshToken);
    const QJsonObject firstClaims =
        GatewayTestEnv::claimsOf(GatewayTestEnv::jsonObject(first).value(u"access_token"_s).toString());
    // Rotation keeps the session: the new access token carries the same session_id as the one from
    // sign-up.
    QCOMPARE(firstClaims.value(u"session_id"_s), GatewayTestEnv::claimsOf(user->accessToken).value(u"session_id"_s));

    // Two refreshes racing: the loser presents the old token again and gets the same new one.
    const auto duplicate = refresh(http, m_env, user->refreshToken);
    QVERIFY2(duplicate && duplicate->status == 200, qPrintable(GatewayTestEnv::describe(duplicate)));
    // The duplicate gets exactly the token the first rotation produced, not a third one.
    QCOMPARE(refreshTokenOf(duplicate), rotated);

    // Rotating the rotated token moves the chain on and yields yet another token.
    const auto second = refresh(http, m_env, rotated);
    QVERIFY2(second && second->status == 200, qPrintable(GatewayTestEnv::describe(second)));
    QVERIFY(refreshTokenOf(second) != rotated);

    // Only hashes are stored.
    TestDatabase sql(m_env.databaseUrl());
    // The raw token strings are compared against token_hash; a count of 0 shows that neither token
    // is stored in plain form. The count comes back as text, hence the comparison with "0".
    const auto rows = sql.query(u"select count(*) from auth.refresh_tokens where token_hash = $1 or token_hash = $2"_s,
                                {user->refreshToken, rotated});
    QCOMPARE(rows.at(0).at(0).value_or(QString()), u"0"_s);

    // A token that was never issued is refused as not found rather than as already used.
    verifyRefreshRefused(refresh(http, m_env, u"not-a-token"_s), u"refresh_token_not_found"_s,
                         u"Invalid Refresh Token: Refresh Token Not Found"_s);
}

void AuthRoutesTest::rotatedTokenReusedLateEndsTheSession()
{
    QString error;
    const auto user = m_env.createUser(u"reuse"_s, &error);
    QVERIFY2(user, qPrintable(error));
    auto http = m_env.client();
    const auto first = refresh(http, m_env, user->refreshToken);
    QVERIFY2(first && first->status == 200, qPrintable(GatewayTestEnv::describe(first)));

    // Age the rotation past the reuse window instead of waiting for it.
    TestDatabase sql(m_env.databaseUrl());
    // The row for the original token is found by the hex SHA-256 of that token, and its updated_at
    // is moved back one hour, putting the rotation outside the reuse window without waiting.
    sql.query(u"update auth.refresh_tokens set updated_at = now() - interval '1 hour' "
              "where token_hash = encode(extensions.digest($1, 'sha256'), 'hex')"_s,
              {user->refreshToken});

    // Presenting the old token after the window is refused as already used.
    verifyRefreshRefused(refresh(http, m_env, user->refreshToken), u"refresh_token_already_used"_s,
                         u"Invalid Refresh Token: Already Used"_s);
    // A replayed old token may be a stolen copy, so the current one stops working too.
    verifyRefreshRefused(refresh(http, m_env, refreshTokenOf(first)), u"refresh_token_not_found"_s,
                         u"Invalid Refresh Token: Refresh Token Not Found"_s);
}

void AuthRoutesTest::logoutRevokesRefreshTokens()
{
    QString error;
    const auto user = m_env.createUser(u"logout"_s, &error);
    QVERIFY2(user, qPrintable(error));
    auto http = m_env.client();
    // Rotating before logging out leaves a just-rotated token that is still inside its reuse
    // window, so logout is tested against both tokens.
    const auto rotated = refresh(http, m_env, user->refreshToken);
    QVERIFY2(rotated && rotated->status == 200, qPrintable(GatewayTestEnv::describe(rotated)));

    // Logout takes the user's bearer and an empty body and answers 204 with no content.
    const auto logout = http.Post("/auth/v1/logout", m_env.userHeaders(user->accessToken), "", "application/json");
    QVERIFY2(logout, qPrintable(GatewayTestEnv::describe(logout)));
    QCOMPARE(logout->status, 204);

    // Neither the current token nor the just-rotated one (inside its reuse window) brings the session back.
    verifyRefreshRefused(refresh(http, m_env, refreshTokenOf(rotated)), u"refresh_token_not_found"_s,
                         u"Invalid Refresh Token: Refresh Token Not Found"_s);
    verifyRefreshRefused(refresh(http, m_env, user->refreshToken), u"refresh_token_not_found"_s,
                         u"Invalid Refresh Token: Refresh Token Not Found"_s);

    // Without a bearer there is no session to end, and the gateway answers 401.
    const auto noBearer = http.Post("/auth/v1/logout", m_env.apiKeyOnly(), "", "application/json");
    QVERIFY(noBearer);
    QCOMPARE(noBearer->status, 401);
}

void AuthRoutesTest::logoutLocalKeepsOtherSessions()
{
    QString error;
    const auto user = m_env.createUser(u"logout-local"_s, &error);
    QVERIFY2(user, qPrintable(error));
    // A second sign-in opens another session for the same account, which scope=local must leave
    // alone.
    const auto other = m_env.signIn(user->email, user->password, &error);
    QVERIFY2(other, qPrintable(error));
    auto http = m_env.client();

    const auto logout = http.Post("/auth/v1/logout?scope=local", m_env.userHeaders(user->accessToken), "",
                                  "application/json");
    QVERIFY(logout);
    QCOMPARE(logout->status, 204);
    // Only the session whose access token was presented is ended, so its refresh token is refused.
    verifyRefreshRefused(refresh(http, m_env, user->refreshToken), u"refresh_token_not_found"_s,
                         u"Invalid Refresh Token: Refresh Token Not Found"_s);
    // The refresh token of the other session still rotates.
    const auto kept = refresh(http, m_env, other->value(u"refresh_token"_s).toString());
    QVERIFY2(kept && kept->status == 200, qPrintable(GatewayTestEnv::describe(kept)));
}

void AuthRoutesTest::userNeedsAValidBearer_data()
{
    // Placeholders: USER, ANON, TAMPERED and NONE are swapped for real tokens in the test slot, an
    // empty string sends no Authorization header at all, and "garbage" is sent literally.
    QTest::addColumn<QString>("bearer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");

    QTest::newRow("own-access-token") << u"USER"_s << 200 << QString();
    QTest::newRow("no-bearer") << QString() << 401 << u"no_authorization"_s;
    QTest::newRow("anon-key-has-no-user") << u"ANON"_s << 403 << u"bad_jwt"_s;
    QTest::newRow("signature-tampered") << u"TAMPERED"_s << 403 << u"bad_jwt"_s;
    QTest::newRow("algorithm-none") << u"NONE"_s << 403 << u"bad_jwt"_s;
    QTest::newRow("not-a-token") << u"garbage"_s << 403 << u"bad_jwt"_s;
}

void AuthRoutesTest::userNeedsAValidBearer()
{
    QFETCH(QString, bearer);
    QFETCH(int, status);
    QFETCH(QString, errorCode);

    QString error;
    const auto user = m_env.createUser(u"user"_s, &error);
    QVERIFY2(user, qPrintable(error));
    // The token defaults to the row's own text, which is what the "garbage" row sends.
    std::string token = bearer.toStdString();
    if (bearer == u"USER"_s) {
        token = user->accessToken.toStdString();
    } else if (bearer == u"ANON"_s) {
        token = m_env.anonKey();
    } else if (bearer == u"TAMPERED"_s) {
        // The same signature over claims naming another role.
        QJsonObject claims = GatewayTestEnv::claimsOf(user->accessToken);
        claims.insert(u"role"_s, u"service_role"_s);
        // A token splits into header, payload and signature at the dots; the header and the
        // signature are kept and only the payload is replaced, with a role claim of service_role.
        const auto parts = user->accessToken.toUtf8().split('.');
        // The new payload is base64url-encoded without trailing "=" padding, the way token
        // segments are written.
        token = (parts[0] + '.'
                 + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
                     QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                 + '.' + parts[2])
                    .toStdString();
    } else if (bearer == u"NONE"_s) {
        // The original payload under a header that declares algorithm none, with an empty
        // signature after the final dot.
        const auto parts = user->accessToken.toUtf8().split('.');
        token = (QByteArray(R"({"alg":"none","typ":"JWT"})")
                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                 + '.' + parts[1] + '.')
                    .toStdString();
    }
    httplib::Headers headers = m_env.apiKeyOnly();
    // The no-bearer row has an empty bearer, so no Authorization header is added and the gateway
    // answers 401 no_authorization rather than 403 bad_jwt.
    if (!bearer.isEmpty())
        headers.emplace("Authorization", "Bearer " + token);
    auto http = m_env.client();
    const auto result = http.Get("/auth/v1/user", headers);
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    const QJsonObject reply = GatewayTestEnv::jsonObject(result);
    // Only the 200 row carries a user to check; every refusal row is checked by its error_code.
    if (status == 200)
        QCOMPARE(reply.value(u"email"_s).toString(), user->email);
    else
        QCOMPARE(reply.value(u"error_code"_s).toString(), errorCode);
}

void AuthRoutesTest::settingsNeedOnlyTheApiKey()
{
    auto http = m_env.client();
    const auto result = http.Get("/auth/v1/settings", m_env.apiKeyOnly());
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    const QJsonObject settings = GatewayTestEnv::jsonObject(result);
    QCOMPARE(settings.value(u"external"_s).toObject().value(u"email"_s).toBool(), true);
    // The default of true makes the comparison fail if disable_signup is missing, so the check
    // needs the field present and false.
    QCOMPARE(settings.value(u"disable_signup"_s).toBool(true), false);

    // With no API key, and then with a wrong one, the settings route answers 401; the wrong key is
    // named in the message.
    const auto noKey = http.Get("/auth/v1/settings");
    QVERIFY(noKey);
    QCOMPARE(noKey->status, 401);
    const auto wrongKey = http.Get("/auth/v1/settings", {{"apikey", "not-our-key"}});
    QVERIFY(wrongKey);
    QCOMPARE(wrongKey->status, 401);
    QCOMPARE(GatewayTestEnv::jsonObject(wrongKey).value(u"message"_s).toString(), u"Invalid API key"_s);
}

void AuthRoutesTest::adminCreatesUsersOnlyWithTheServiceKey()
{
    QString error;
    const auto teacher = m_env.createUser(u"not-admin"_s, &error);
    QVERIFY2(teacher, qPrintable(error));
    const QString email = GatewayTestEnv::uniqueEmail(u"Admin"_s);
    const QJsonObject request{{u"email"_s, email},
                              {u"password"_s, u"secret-1"_s},
                              {u"email_confirm"_s, true},
                              {u"app_metadata"_s, QJsonObject{{u"role"_s, u"admin"_s}}},
                              {u"user_metadata"_s, QJsonObject{{u"full_name"_s, u"مدير"_s}}}};
    auto http = m_env.client();

    // Neither the anon key nor an ordinary user's token may create users: both get 403 with the
    // same message.
    for (const auto &headers : {m_env.anonHeaders(), m_env.userHeaders(teacher->accessToken)}) {
        const auto refused = http.Post("/auth/v1/admin/users", headers, GatewayTestEnv::toBody(request),
                                       "application/json");
        QVERIFY(refused);
        QCOMPARE(refused->status, 403);
        QCOMPARE(GatewayTestEnv::jsonObject(refused).value(u"msg"_s).toString(), u"User not allowed"_s);
    }

    // With the service key the user is created, the address lower-cased, the given role kept in
    // app_metadata and provider set to email.
    const auto created = http.Post("/auth/v1/admin/users", m_env.serviceHeaders(), GatewayTestEnv::toBody(request),
                                   "application/json");
    QVERIFY2(created && created->status == 200, qPrintable(GatewayTestEnv::describe(created)));
    const QJsonObject user = GatewayTestEnv::jsonObject(created);
    QCOMPARE(user.value(u"email"_s).toString(), email.toLower());
    QCOMPARE(user.value(u"app_metadata"_s).toObject().value(u"role"_s).toString(), u"admin"_s);
    QCOMPARE(user.value(u"app_metadata"_s).toObject().value(u"provider"_s).toString(), u"email"_s);
    QCOMPARE(user.value(u"user_metadata"_s).toObject().value(u"full_name"_s).toString(), u"مدير"_s);

    const auto again = http.Post("/auth/v1/admin/users", m_env.serviceHeaders(), GatewayTestEnv::toBody(request),
                                 "application/json");
    QVERIFY(again);
    // Creating the same address a second time is refused with 422 and email_exists.
    QCOMPARE(again->status, 422);
    QCOMPARE(GatewayTestEnv::jsonObject(again).value(u"error_code"_s).toString(), u"email_exists"_s);

    // The administrator's role travels in the token's app_metadata, where clients cannot write.
    const auto session = m_env.signIn(email.toLower(), u"secret-1"_s, &error);
    QVERIFY2(session, qPrintable(error));
    // The role set through the admin route shows up in the signed-in token's app_metadata claim.
    const QJsonObject claims = GatewayTestEnv::claimsOf(session->value(u"access_token"_s).toString());
    QCOMPARE(claims.value(u"app_metadata"_s).toObject().value(u"role"_s).toString(), u"admin"_s);
}

void AuthRoutesTest::recoverAnswersAlikeAndMailsOnlyRealAccounts()
{
    QString error;
    const auto user = m_env.createUser(u"recover"_s, &error);
    QVERIFY2(user, qPrintable(error));
    const QString stranger = GatewayTestEnv::uniqueEmail(u"stranger"_s);
    auto http = m_env.client();
    // A registered address sent in capitals and an address with no account get the same 200 reply
    // and the same empty object, so the reply does not show whether an account exists.
    for (const QString &email : {user->email.toUpper(), stranger}) {
        const auto result = http.Post("/auth/v1/recover", m_env.apiKeyOnly(),
                                      GatewayTestEnv::toBody(QJsonObject{{u"email"_s, email}}), "application/json");
        QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
        QCOMPARE(result->status, 200);
        QCOMPARE(GatewayTestEnv::jsonObject(result), QJsonObject());
    }
    TestDatabase sql(m_env.databaseUrl());
    // The outbox holds exactly one row for these two addresses, a recovery mail to the registered
    // account; the capitalised request still matched that account.
    const auto rows = sql.query(u"select to_email, kind from zelvora_local.mail_outbox where to_email in ($1, $2)"_s,
                                {user->email, stranger});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0).value_or(QString()), user->email);
    QCOMPARE(rows.at(0).at(1).value_or(QString()), u"recovery"_s);
}

void AuthRoutesTest::expiredAccessTokenIsRefused()
{
    // A second gateway started with --jwt-expiry 2 issues access tokens that last two seconds,
    // which the expires_in check below confirms.
    const SecondGateway gateway(m_env.environment(), {u"--jwt-expiry"_s, u"2"_s, u"--workers"_s, u"2"_s});
    const int port = gateway.port();

    QString error;
    const auto user = m_env.createUser(u"short-lived"_s, &error);
    QVERIFY2(user, qPrintable(error));
    // This client talks to the second gateway on its own port, while http below talks to the main
    // gateway.
    auto shortLived = GatewayTestEnv::client("127.0.0.1", port);
    const auto signedIn = shortLived.Post(
        "/auth/v1/token?grant_type=password", m_env.apiKeyOnly(),
        GatewayTestEnv::toBody(QJsonObject{{u"email"_s, user->email}, {u"password"_s, user->password}}),
        "application/json");
    QVERIFY2(signedIn && signedIn->status == 200, qPrintable(GatewayTestEnv::describe(signedIn)));
    const QJsonObject session = GatewayTestEnv::jsonObject(signedIn);
    QCOMPARE(session.value(u"expires_in"_s).toInt(), 2);
    const std::string token = session.value(u"access_token"_s).toString().toStdString();

    // Both gateways share the secret; once the token's two seconds are over, each refuses it.
    auto http = m_env.client();
    // Returns -1 when no reply arrived, which never equals 403, so the poll below keeps trying.
    auto userStatus = [&] {
        const auto result = http.Get("/auth/v1/user", m_env.userHeaders(token));
        return result ? result->status : -1;
    };
    // Polls for up to 10000 ms until the main gateway refuses the token with 403 because it has
    // expired.
    QTRY_COMPARE_WITH_TIMEOUT(userStatus(), 403, 10000);
    const auto expired = http.Get("/auth/v1/user", m_env.userHeaders(token));
    QVERIFY(expired);
    QVERIFY2(GatewayTestEnv::jsonObject(expired).value(u"msg"_s).toString().contains(u"token is expired"_s),
             qPrintable(GatewayTestEnv::describe(expired)));
    // The functions route also refuses the expired token, with 401.
    const auto function = http.Post("/functions/v1/expiry-probe", m_env.userHeaders(token), "{}", "application/json");
    QVERIFY(function);
    QCOMPARE(function->status, 401);

    // The refresh token outlives the access token.
    const auto refreshed = refresh(shortLived, m_env, session.value(u"refresh_token"_s).toString());
    // The refresh goes to the second gateway, which must still accept the refresh token after the
    // access token has expired.
    QVERIFY2(refreshed && refreshed->status == 200, qPrintable(GatewayTestEnv::describe(refreshed)));
}

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, since these tests make HTTP calls
// and show no widgets.
QTEST_GUILESS_MAIN(AuthRoutesTest)
#include "auth_routes_test.moc"
