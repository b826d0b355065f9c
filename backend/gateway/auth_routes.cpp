// /auth/v1: e-mail and password accounts, sessions with rotating refresh tokens, and the
// administrator's user creation, answering in the hosted auth service's shapes and words.

#include "gateway_internal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Merged under each user's stored app metadata with jsonb ||, so stored keys win over these. New
// users also get these defaults as their stored app metadata.
constexpr char appMetaDefaults[] = R"({"provider":"email","providers":["email"]})";
// Counted in code points, so six emoji pass although each one is two UTF-16 units.
constexpr int minPasswordLength = 6;
constexpr std::size_t maxPasswordBytes = 72;   // bcrypt ignores anything after 72 bytes
// Work factor passed to gen_salt('bf', ...); it sets the cost of the bcrypt hashing in signup,
// sign-in and user creation.
constexpr int bcryptCost = 10;
// Random bytes in each refresh token; only the token's SHA-256 hex is stored.
constexpr int refreshTokenBytes = 32;

std::string isoTime(const std::string &column)
{
    // Renders a timestamptz column in UTC with a literal T, six fractional digits and a trailing
    // Z; a null column renders as JSON null.
    return "to_char(" + column + R"( AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'))";
}

// The user object exactly as the sessions and /user render it, from auth.users aliased u.
const std::string &userJsonSql()
{
    // Built once on first use. Phone is always empty, and confirmed_at repeats email_confirmed_at.
    // The text cast lets a handler send the object as its body unchanged.
    static const std::string sql = "jsonb_build_object("
                                   "'id', u.id, 'aud', u.aud, 'role', u.role, 'email', u.email, 'phone', '', "
                                   "'email_confirmed_at', " + isoTime("u.email_confirmed_at") + ", "
                                   "'confirmed_at', " + isoTime("u.email_confirmed_at") + ", "
                                   "'last_sign_in_at', " + isoTime("u.last_sign_in_at") + ", "
                                   "'app_metadata', '" + std::string(appMetaDefaults) + "'::jsonb || u.raw_app_meta_data, "
                                   "'user_metadata', u.raw_user_meta_data, "
                                   "'created_at', " + isoTime("u.created_at") + ", "
                                   "'updated_at', " + isoTime("u.updated_at") + ", "
                                   "'is_anonymous', false)::text";
    return sql;
}

HttpError authError(int status, const QString &errorCode, const QString &message, const QJsonObject &extra = {})
{
    // Keys of extra are inserted after code, error_code and msg, so an extra key with the same
    // name replaces one of them.
    QJsonObject body{{u"code"_s, status}, {u"error_code"_s, errorCode}, {u"msg"_s, message}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    return HttpError{status, compactJson(body), {}};
}

// /token failures also carry the OAuth-style fields older clients read.
HttpError grantError(int status, const QString &errorCode, const QString &message,
                     const QString &oauthError = u"invalid_grant"_s)
{
    // error and error_description repeat the failure for OAuth-style clients; error defaults to
    // invalid_grant.
    return authError(status, errorCode, message,
                     QJsonObject{{u"error"_s, oauthError}, {u"error_description"_s, message}});
}

HttpError invalidCredentials()
{
    // The same answer covers an unknown address, a wrong password and a missing field, so it does
    // not say which one was wrong.
    return grantError(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
}

HttpError refreshNotFound()
{
    return grantError(400, u"refresh_token_not_found"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
}

// Auth's words for a failed database step: what it was doing, or that the database is out of reach.
ErrorStyle authErrorStyle(const QString &action)
{
    // The first callback handles a SqlFailure; the second takes nothing and always answers a plain
    // 500 "Unexpected failure".
    return ErrorStyle{
        [action](const SqlFailure &failure) {
            // SQLSTATE and the database's message go only to standard error; the client sees the
            // route's action text or the unavailable message.
            std::cerr << "auth: " << failure.result.sqlState() << " " << failure.result.message() << std::endl;
            if (failure.unavailable())
                return authError(503, u"unexpected_failure"_s, u"Service unavailable: the database cannot be reached"_s);
            return authError(500, u"unexpected_failure"_s, action);
        },
        [] { return authError(500, u"unexpected_failure"_s, u"Unexpected failure"_s); },
    };
}

// The API gateway in front of the hosted service refuses requests without a valid apikey.
Caller requireApiKey(const GatewayContext &context, const HttpRequest &request)
{
    const std::string key = apiKeyOf(request);
    CallerDecision decision;
    // An empty key gives NoKey; a key that callerFromToken rejects becomes BadApiKey, which
    // replaces whatever failure it had set.
    if (key.empty()) {
        decision.failure = CallerDecision::Failure::NoKey;
    } else {
        decision = callerFromToken(context, key);
        if (!decision.caller)
            decision.failure = CallerDecision::Failure::BadApiKey;
    }
    refuseApiKeyFailure(decision);
    // Dereferencing requires that refuseApiKeyFailure not return for a decision without a caller.
    return *decision.caller;
}

QString badJwtMessage(TokenProblem problem)
{
    switch (problem) {
    case TokenProblem::Expired:
        return u"invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired"_s;
    case TokenProblem::Signature:
        return u"invalid JWT: unable to parse or verify signature, token signature is invalid"_s;
    case TokenProblem::Algorithm:
        return u"invalid JWT: unable to parse or verify signature, signing method is invalid"_s;
    // Every other problem value reads as a malformed token.
    default:
        return u"invalid JWT: unable to parse or verify signature, token is malformed"_s;
    }
}

// Endpoints acting on the signed-in user: apikey, then a bearer access token naming a user.
Caller requireUserBearer(const GatewayContext &context, const HttpRequest &request)
{
    // The apikey is checked first, so its absence is reported before a missing bearer; its caller
    // is discarded and the bearer's caller is returned.
    requireApiKey(context, request);
    const std::string bearer = bearerOf(request);
    if (bearer.empty())
        throw authError(401, u"no_authorization"_s, u"This endpoint requires a Bearer token"_s);
    CallerDecision decision = callerFromToken(context, bearer);
    if (!decision.caller) {
        if (decision.failure == CallerDecision::Failure::BadRole)
            throw authError(403, u"bad_jwt"_s, u"invalid claim: role is not allowed"_s);
        throw authError(403, u"bad_jwt"_s, badJwtMessage(decision.problem));
    }
    // A token that verifies but names no user id is refused, since these endpoints act on a user.
    if (decision.caller->userId.empty())
        throw authError(403, u"bad_jwt"_s, u"invalid claim: missing sub claim"_s);
    return *decision.caller;
}

QJsonObject readBody(const HttpRequest &request)
{
    // The size is checked before parsing, so an oversized body is never parsed.
    if (jsonBodyTooLarge(request))
        throw authError(413, u"request_too_large"_s, u"Request body is too large"_s);
    auto body = parseJsonObject(request.body);
    if (!body)
        throw authError(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    return *body;
}

// Only ASCII letters are folded: the address must already match the pattern below as typed, so a
// look-alike such as the Kelvin sign is refused instead of becoming "k".
QString asciiLower(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

// The address as given, without surrounding spaces; it is validated before it is folded.
QString emailOf(const QJsonObject &body)
{
    // A missing or non-string email yields an empty string, which callers treat as not given.
    return body.value(u"email"_s).toString().trimmed();
}

bool isValidEmail(const QString &email)
{
    // One per worker thread: matching shares no compiled state between threads.
    thread_local const QRegularExpression pattern(
        uR"(^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$)"_s);
    // Length counts UTF-16 units. Domain labels are 1 to 63 characters and do not start or end
    // with a hyphen. No dot is required, so "a@b" passes.
    return email.size() <= 255 && pattern.match(email).hasMatch();
}

// The address as stored and looked up: valid as typed, then folded.
QString validEmail(const QString &email)
{
    // Validated in the typed case and then folded, so spellings that differ only in ASCII case map
    // to one stored address.
    if (!isValidEmail(email))
        throw authError(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    return asciiLower(email);
}

// A NUL would end the password early in the database (six NULs would store the empty password's hash).
void refuseNul(const QJsonValue &value, const QString &what)
{
    if (containsNul(value))
        throw authError(400, u"validation_failed"_s, what + u" cannot contain the NUL character"_s);
}

// Refuses a new password that is not acceptable.
void checkNewPassword(const QString &password)
{
    refuseNul(password, u"Password"_s);
    // toUcs4 counts code points, so "ééé" counts as three characters and is weak, although it is
    // six UTF-8 bytes.
    if (password.toUcs4().size() < minPasswordLength)
        throw authError(422, u"weak_password"_s, u"Password should be at least 6 characters"_s,
                        QJsonObject{{u"weak_password"_s, QJsonObject{{u"reasons"_s, QJsonArray{u"length"_s}}}}});
    // Measured in UTF-8 bytes, the unit bcrypt reads: 36 "é" are 72 bytes and pass, while 37 are
    // 74 bytes and are refused.
    if (static_cast<std::size_t>(password.toUtf8().size()) > maxPasswordBytes)
        throw authError(422, u"validation_failed"_s, u"Password cannot be longer than 72 characters"_s);
}

// Metadata fields must be objects when present.
QJsonObject readMetadata(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    // A missing or null field gives an empty object; arrays, strings, numbers and booleans are
    // refused.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw authError(400, u"bad_json"_s, u"Could not read parameters: "_s + key + u" must be an object"_s);
    refuseNul(value, u"Metadata"_s);
    return value.toObject();
}

std::string saltSql()
{
    // gen_salt runs inside the statement, so each hash gets a fresh salt from the database.
    return "extensions.gen_salt('bf', " + std::to_string(bcryptCost) + ")";
}

// One statement that starts a session for the user rows of CTE u: (user JSON, session id).
// $1 is the new refresh token's hash.
std::string sessionSelect()
{
    // Starts with a comma because it continues a WITH that defined u. When u is empty, no token is
    // inserted and the final select returns no rows. The scalar subquery needs u to hold at most
    // one row.
    return ", _session AS (insert into auth.refresh_tokens (token_hash, user_id, session_id) "
           "select $1::text, u.id, gen_random_uuid() from u returning session_id) "
           "select " + userJsonSql() + ", (select session_id::text from _session) from u";
}

// The token a refresh token rotates into is derived from it, so a duplicate refresh inside the reuse
// window can be answered with the very same token although only hashes are stored.
std::string childToken(const GatewayConfig &config, const std::string &parent)
{
    // Keyed with the JWT secret, so a child can be recomputed from the plain parent token but not
    // from its stored hash. The same parent always yields the same child.
    return base64Url(QByteArray::fromStdString(hmacSha256(config.jwtSecret, "refresh-rotation:" + parent)))
        .toStdString();
}

QJsonObject sessionJson(const GatewayConfig &config, const QJsonObject &user, const std::string &sessionId,
                        const std::string &refreshToken)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // expires_at is absolute: with an expiry of 3600 and now at N, both exp and expires_at are N +
    // 3600, while expires_in stays 3600.
    const qint64 expiresAt = now + config.jwtExpirySeconds;
    // The claims are copied from the rendered user object, so they match the reply's user field.
    const QJsonObject claims{
        {u"sub"_s, user.value(u"id"_s)},
        {u"aud"_s, user.value(u"aud"_s)},
        {u"role"_s, user.value(u"role"_s)},
        {u"email"_s, user.value(u"email"_s)},
        {u"phone"_s, u""_s},
        {u"app_metadata"_s, user.value(u"app_metadata"_s)},
        {u"user_metadata"_s, user.value(u"user_metadata"_s)},
        {u"session_id"_s, QString::fromStdString(sessionId)},
        {u"is_anonymous"_s, false},
        {u"iat"_s, now},
        {u"exp"_s, expiresAt},
    };
    return QJsonObject{
        {u"access_token"_s, QString::fromStdString(signJwt(claims, config.jwtSecret))},
        {u"token_type"_s, u"bearer"_s},
        {u"expires_in"_s, config.jwtExpirySeconds},
        {u"expires_at"_s, expiresAt},
        {u"refresh_token"_s, QString::fromStdString(refreshToken)},
        {u"user"_s, user},
    };
}

HttpResponse sessionReply(const GatewayConfig &config, const PgResult &result, const std::string &refreshToken)
{
    // Column 0 is the user JSON and column 1 the session id; row 0 must exist, so callers check
    // the row count first.
    const QJsonObject user = parseJsonObjectOrEmpty(result.value(0, 0));
    return HttpResponse::json(200, compactJson(sessionJson(config, user, result.value(0, 1), refreshToken)));
}

HttpResponse handleSignup(const GatewayContext &context, const HttpRequest &request)
{
    requireApiKey(context, request);
    const QJsonObject body = readBody(request);
    const QString typedEmail = emailOf(body);
    const QString password = body.value(u"password"_s).toString();
    // Metadata is checked before the email, so a non-object data field is reported even when the
    // email is missing.
    const QJsonObject data = readMetadata(body, u"data"_s);
    if (typedEmail.isEmpty())
        throw authError(422, u"validation_failed"_s, u"To signup, please provide your email"_s);
    const QString email = validEmail(typedEmail);
    if (password.isEmpty())
        throw authError(422, u"validation_failed"_s, u"Signup requires a valid password"_s);
    checkNewPassword(password);

    // Only its SHA-256 hex ($1) reaches the database; the plain token is returned once, in the
    // reply.
    const std::string refreshToken = randomUrlToken(refreshTokenBytes);
    // This machine has no mail delivery, so accounts are confirmed at once (as with autoconfirm).
    const std::string sql =
        "WITH u AS (insert into auth.users (email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
        "raw_user_meta_data, last_sign_in_at) values ($2, extensions.crypt($3, " + saltSql() + "), now(), $4::jsonb, "
        "$5::jsonb, now()) on conflict (email) do nothing returning *)" + sessionSelect();
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    // The password is parameter $3 and is hashed by crypt in the database; it never appears in the
    // SQL text.
    const PgResult created = transaction.run(Statement{
        sql, {sha256Hex(refreshToken), email.toStdString(), password.toStdString(), appMetaDefaults, compactJson(data)}});
    // For an existing address, on conflict (email) do nothing leaves u empty, so no session row is
    // made and zero rows come back.
    if (created.rows() == 0)
        throw authError(422, u"user_already_exists"_s, u"User already registered"_s);
    return sessionReply(context.config, created, refreshToken);
}

// The password is checked with the same bcrypt work whether or not the address has an account, so
// the time of an answer does not tell which addresses exist.
HttpResponse passwordGrant(const GatewayContext &context, const QJsonObject &body)
{
    // The address is folded but not validated: an address of the wrong shape simply finds no
    // account.
    const QString email = asciiLower(emailOf(body));
    const QString password = body.value(u"password"_s).toString();
    // A NUL in either field is answered as bad credentials without reaching the database.
    if (email.isEmpty() || password.isEmpty() || containsNul(email) || containsNul(password))
        throw invalidCredentials();

    const std::string refreshToken = randomUrlToken(refreshTokenBytes);
    // Left-joining users to the one-row (select) always yields one candidate, even with no user.
    // Then the id and hash are null, crypt hashes with a fresh salt, and the null comparison
    // coalesces to false. MATERIALIZED evaluates crypt only once.
    const std::string sql =
        "WITH candidate AS MATERIALIZED (select a.id, a.email_confirmed_at is not null as confirmed, "
        "coalesce(a.encrypted_password = extensions.crypt($3, coalesce(a.encrypted_password, " + saltSql() + ")), "
        "false) as matches from (select) as one left join auth.users a on a.email = $2), "
        "u AS (update auth.users set last_sign_in_at = now() from candidate c "
        "where auth.users.id = c.id and c.matches and c.confirmed returning auth.users.*)" + sessionSelect()
        + " union all select null, case when c.matches then 'unconfirmed' end from candidate c "
          "where not (c.matches and c.confirmed)";
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    const PgResult found = transaction.run(Statement{sql, {sha256Hex(refreshToken), email.toStdString(), password.toStdString()}});
    // The union adds a failure row only when the success branch is empty. That row has a null
    // user, plus 'unconfirmed' only when the password matched, so exactly one row returns either
    // way.
    if (found.rows() != 1 || found.isNull(0, 0)) {
        // Only a caller holding the right password learns that the account is unconfirmed; an
        // account with a null password hash never matches.
        if (found.rows() == 1 && found.value(0, 1) == "unconfirmed")
            throw grantError(400, u"email_not_confirmed"_s, u"Email not confirmed"_s);
        throw invalidCredentials();
    }
    return sessionReply(context.config, found, refreshToken);
}

QJsonObject loadUser(Transaction &transaction, const std::string &userId)
{
    // KeepOpen leaves refreshGrant's transaction and its row lock in place; no matching row gives
    // an empty object.
    const PgResult result = transaction.run(
        Statement{"select " + userJsonSql() + " from auth.users u where u.id = $1::uuid", {userId}},
        Transaction::End::KeepOpen);
    return result.rows() == 1 ? parseJsonObjectOrEmpty(result.value(0, 0)) : QJsonObject();
}

// Rotation looks at the token's row before it decides, so it keeps its transaction open across a
// few round trips; it is the one auth flow that does.
HttpResponse refreshGrant(const GatewayContext &context, const QJsonObject &body)
{
    const std::string token = body.value(u"refresh_token"_s).toString().toStdString();
    // An empty token, or one over 512 bytes, is refused before hashing, with the same answer as an
    // unknown token.
    if (token.empty() || token.size() > 512)
        throw refreshNotFound();
    const GatewayConfig &config = context.config;
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    const auto keepOpen = Transaction::End::KeepOpen;
    // Locking the row makes a racing duplicate wait, then see it rotated (inside the reuse window).
    const PgResult row = transaction.run(
        Statement{"select user_id::text, session_id::text, revoked, extract(epoch from now() - updated_at) "
                  "from auth.refresh_tokens where token_hash = $1 for update",
                  {sha256Hex(token)}},
        keepOpen);
    if (row.rows() != 1)
        throw refreshNotFound();
    const std::string userId = row.value(0, 0);
    const std::string sessionId = row.value(0, 1);
    // PostgreSQL writes a boolean in text form as t or f.
    const bool revoked = row.value(0, 2) == "t";
    // Seconds since the row last changed; for a revoked row, that is the moment it was rotated.
    const double secondsSinceRotation = std::stod(row.value(0, 3));

    std::string issued;
    if (!revoked) {
        // The parent is revoked and stamped, and the child is stored in the same session with the
        // parent's hash. An existing row with the child's hash is left as it is.
        issued = childToken(config, token);
        transaction.run({Statement{"update auth.refresh_tokens set revoked = true, updated_at = now() where token_hash = $1",
                                   {sha256Hex(token)}},
                         Statement{"insert into auth.refresh_tokens (token_hash, user_id, session_id, parent) "
                                   "values ($1, $2::uuid, $3::uuid, $4) on conflict (token_hash) do nothing",
                                   {sha256Hex(issued), userId, sessionId, sha256Hex(token)}}},
                        keepOpen);
    } else if (secondsSinceRotation <= config.refreshReuseSeconds) {
        // A duplicate of a just-rotated token gets the session's current token.
        std::string current = token;
        // Walks the chain from the presented token. If A rotated into B, B into C, and C is live,
        // then B is found revoked, C is not, and C is issued. The walk stops at a missing link or
        // after 64 generations.
        for (int depth = 0; depth < 64 && issued.empty(); ++depth) {
            const std::string child = childToken(config, current);
            const PgResult next = transaction.run(
                Statement{"select revoked from auth.refresh_tokens where token_hash = $1 and session_id = $2::uuid",
                          {sha256Hex(child), sessionId}},
                keepOpen);
            if (next.rows() != 1)
                break;
            if (next.value(0, 0) != "t")
                issued = child;
            current = child;
        }
        // No live descendant was found in the session, so the duplicate is answered as an unknown
        // token.
        if (issued.empty())
            throw refreshNotFound();
    } else {
        // A rotated token presented again later may be a stolen copy: the session ends.
        transaction.run(Statement{"delete from auth.refresh_tokens where session_id = $1::uuid", {sessionId}});
        // The session's tokens, live and revoked, are deleted before this refusal, so whoever
        // holds the current token must sign in again.
        throw grantError(400, u"refresh_token_already_used"_s, u"Invalid Refresh Token: Already Used"_s);
    }
    // The user is read after rotation, in the same transaction; a user deleted meanwhile is
    // answered as an unknown token.
    const QJsonObject user = loadUser(transaction, userId);
    if (user.isEmpty())
        throw refreshNotFound();
    // An empty batch with the default end finishes the transaction kept open since the row lock,
    // before the reply is built.
    transaction.run(std::vector<Statement>{});
    return HttpResponse::json(200, compactJson(sessionJson(config, user, sessionId, issued)));
}

HttpResponse handleToken(const GatewayContext &context, const HttpRequest &request)
{
    requireApiKey(context, request);
    // grant_type comes from the request's parameters, not the body, and is checked before the body
    // is parsed.
    const std::string grantType = request.param("grant_type");
    // For an unsupported grant, the message and the OAuth-style error both read
    // unsupported_grant_type.
    if (grantType != "password" && grantType != "refresh_token")
        throw grantError(400, u"validation_failed"_s, u"unsupported_grant_type"_s, u"unsupported_grant_type"_s);
    const QJsonObject body = readBody(request);
    return grantType == "password" ? passwordGrant(context, body) : refreshGrant(context, body);
}

HttpResponse handleRecover(const GatewayContext &context, const HttpRequest &request)
{
    requireApiKey(context, request);
    const QJsonObject body = readBody(request);
    const QString typedEmail = emailOf(body);
    if (typedEmail.isEmpty())
        throw authError(422, u"validation_failed"_s, u"Password recovery requires an email"_s);
    // The address must be well formed, although the reply never says whether it has an account.
    const QString email = validEmail(typedEmail);
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    // The same answer whether or not the account exists; only a real account gets mail.
    transaction.run(Statement{"insert into zelvora_local.mail_outbox (to_email, kind, subject, body) "
                              "select u.email, 'recovery', $2, $3 from auth.users u where u.email = $1",
                              {email.toStdString(), "Reset Your Password",
                               "A password reset was requested for this account on the local backend. "
                               "Set a new password with the administrator's tools; no reset page is served here."}});
    return HttpResponse::json(200, "{}");
}

HttpResponse handleLogout(const GatewayContext &context, const HttpRequest &request)
{
    const Caller caller = requireUserBearer(context, request);
    // With no scope, every refresh token of the user is deleted.
    const std::string scope = request.hasParam("scope") ? request.param("scope") : "global";
    std::string sql;
    SqlParams params{caller.userId};
    if (scope == "global") {
        sql = "delete from auth.refresh_tokens where user_id = $1::uuid";
    } else if (scope == "local" || scope == "others") {
        // session_id is compared as text with the caller's session: with an empty session id,
        // local deletes nothing and others deletes every session.
        sql = "delete from auth.refresh_tokens where user_id = $1::uuid and session_id::text "
              + std::string(scope == "local" ? "=" : "<>") + " $2";
        params.push_back(caller.sessionId);
    } else {
        // An unknown scope is refused before any database access, with the given scope quoted
        // back.
        throw authError(400, u"validation_failed"_s,
                        u"Unsupported logout scope \""_s + QString::fromStdString(scope) + u"\""_s);
    }
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    transaction.run(Statement{sql, params});
    HttpResponse response;
    // A 204 is sent with an empty body.
    response.status = 204;
    return response;
}

HttpResponse handleUser(const GatewayContext &context, const HttpRequest &request)
{
    const Caller caller = requireUserBearer(context, request);
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    // A sub that is not a user id reads as no such user.
    const PgResult found = transaction.run(
        Statement{"select " + userJsonSql() + " from auth.users u where u.id::text = $1", {caller.userId}});
    if (found.rows() != 1)
        throw authError(403, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
    // The stored JSON text is sent as the body unchanged.
    return HttpResponse::json(200, found.value(0, 0));
}

HttpResponse handleSettings(const GatewayContext &context, const HttpRequest &request)
{
    requireApiKey(context, request);
    // A fixed answer; mailer_autoconfirm true matches signup, which confirms accounts at once.
    const QJsonObject settings{
        {u"external"_s, QJsonObject{{u"email"_s, true}, {u"phone"_s, false}, {u"anonymous_users"_s, false}}},
        {u"disable_signup"_s, false},
        {u"mailer_autoconfirm"_s, true},
        {u"phone_autoconfirm"_s, false},
        {u"sms_provider"_s, u""_s},
        {u"saml_enabled"_s, false},
    };
    return HttpResponse::json(200, compactJson(settings));
}

HttpResponse handleAdminCreateUser(const GatewayContext &context, const HttpRequest &request)
{
    requireApiKey(context, request);
    // The apikey has been checked already; this decision reads the caller again so the role can be
    // checked.
    const CallerDecision decision = decideCaller(context, request);
    if (!decision.caller)
        throw authError(403, u"bad_jwt"_s, badJwtMessage(decision.problem));
    // Every role other than service_role is refused.
    if (decision.caller->role != "service_role")
        throw authError(403, u"not_admin"_s, u"User not allowed"_s);
    const QJsonObject body = readBody(request);
    // Unlike signup, a missing email is not reported separately: the empty string fails
    // validation.
    const QString email = validEmail(emailOf(body));
    const QJsonValue passwordValue = body.value(u"password"_s);
    std::optional<std::string> password;
    // Only a JSON string sets a password. A missing, null or other value creates the user with a
    // null hash, which password sign-in never matches.
    if (passwordValue.isString()) {
        checkNewPassword(passwordValue.toString());
        password = passwordValue.toString().toStdString();
    }
    const QJsonObject appMetadata = readMetadata(body, u"app_metadata"_s);
    const QJsonObject userMetadata = readMetadata(body, u"user_metadata"_s);
    // Without email_confirm true, email_confirmed_at stays null, and password sign-in answers
    // email_not_confirmed.
    const bool confirm = body.value(u"email_confirm"_s).toBool(false);

    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    // $4 || $5 lets the given app metadata override the defaults; a null $2 skips crypt and stores
    // a null hash.
    const PgResult inserted = transaction.run(Statement{
        "WITH u AS (insert into auth.users (email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
        "raw_user_meta_data) values ($1, case when $2::text is null then null else extensions.crypt($2, " + saltSql()
            + ") end, case when $3::boolean then now() end, $4::jsonb || $5::jsonb, $6::jsonb) "
              "on conflict (email) do nothing returning *) select " + userJsonSql() + " from u",
        {email.toStdString(), password, confirm ? "true" : "false", appMetaDefaults, compactJson(appMetadata),
         compactJson(userMetadata)}});
    // on conflict (email) do nothing returns no row for an existing address.
    if (inserted.rows() == 0)
        throw authError(422, u"email_exists"_s, u"A user with this email address has already been registered"_s);
    return HttpResponse::json(200, inserted.value(0, 0));
}

} // namespace

void registerAuthRoutes(Router &router, const GatewayContext &context)
{
    // Wraps a plain handler function in a request callable bound to context. The context is
    // captured by reference, so it must outlive the router.
    const auto route = [&context](HttpResponse (*handler)(const GatewayContext &, const HttpRequest &)) {
        return [&context, handler](const HttpRequest &request) { return handler(context, request); };
    };
    // Each route's action text is what a client sees when that route's database step fails.
    router.add("POST", "/auth/v1/signup", authErrorStyle(u"Database error saving new user"_s), route(handleSignup));
    router.add("POST", "/auth/v1/token", authErrorStyle(u"Database error granting user"_s), route(handleToken));
    router.add("POST", "/auth/v1/recover", authErrorStyle(u"Database error sending recovery email"_s),
               route(handleRecover));
    router.add("POST", "/auth/v1/logout", authErrorStyle(u"Database error signing out"_s), route(handleLogout));
    router.add("GET", "/auth/v1/user", authErrorStyle(u"Database error finding user"_s), route(handleUser));
    router.add("GET", "/auth/v1/settings", authErrorStyle(u"Unexpected failure"_s), route(handleSettings));
    router.add("POST", "/auth/v1/admin/users", authErrorStyle(u"Database error creating new user"_s),
               route(handleAdminCreateUser));
}
