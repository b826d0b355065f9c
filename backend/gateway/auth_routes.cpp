// /auth/v1: e-mail and password accounts, sessions with rotating refresh tokens, and the
// administrator's user creation, answering in the hosted auth service's shapes and words.

#include "gateway_internal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

constexpr char kAppMetaDefaults[] = R"({"provider":"email","providers":["email"]})";
constexpr int kMinPasswordLength = 6;
constexpr std::size_t kMaxPasswordBytes = 72;   // bcrypt ignores anything after 72 bytes
constexpr int kBcryptCost = 10;
constexpr int kRefreshTokenBytes = 32;

std::string isoTime(const std::string &column)
{
    return "to_char(" + column + R"( AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'))";
}

// The user object exactly as the sessions and /user render it, from auth.users aliased u.
const std::string &userJsonSql()
{
    static const std::string sql = "jsonb_build_object("
                                   "'id', u.id, 'aud', u.aud, 'role', u.role, 'email', u.email, 'phone', '', "
                                   "'email_confirmed_at', " + isoTime("u.email_confirmed_at") + ", "
                                   "'confirmed_at', " + isoTime("u.email_confirmed_at") + ", "
                                   "'last_sign_in_at', " + isoTime("u.last_sign_in_at") + ", "
                                   "'app_metadata', '" + std::string(kAppMetaDefaults) + "'::jsonb || u.raw_app_meta_data, "
                                   "'user_metadata', u.raw_user_meta_data, "
                                   "'created_at', " + isoTime("u.created_at") + ", "
                                   "'updated_at', " + isoTime("u.updated_at") + ", "
                                   "'is_anonymous', false)::text";
    return sql;
}

void sendAuthError(httplib::Response &response, int status, const QString &errorCode, const QString &message,
                   const QJsonObject &extra = {})
{
    QJsonObject body{{u"code"_s, status}, {u"error_code"_s, errorCode}, {u"msg"_s, message}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    sendJson(response, status, compactJson(body));
}

// /token failures also carry the OAuth-style fields older clients read.
void sendGrantError(httplib::Response &response, int status, const QString &errorCode, const QString &message,
                    const QString &oauthError = u"invalid_grant"_s)
{
    sendAuthError(response, status, errorCode, message,
                  QJsonObject{{u"error"_s, oauthError}, {u"error_description"_s, message}});
}

void sendInvalidCredentials(httplib::Response &response)
{
    sendGrantError(response, 400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
}

void sendRefreshNotFound(httplib::Response &response)
{
    sendGrantError(response, 400, u"refresh_token_not_found"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
}

void sendDatabaseFailure(httplib::Response &response, const SqlFailure &failure, const QString &message)
{
    std::cerr << "auth: " << failure.result.sqlState() << " " << failure.result.message() << std::endl;
    sendAuthError(response, 500, u"unexpected_failure"_s, message);
}

// The API gateway in front of the hosted service refuses requests without a valid apikey.
std::optional<Caller> requireApiKey(const GatewayConfig &config, const httplib::Request &request,
                                    httplib::Response &response)
{
    const std::string key = apiKeyOf(request);
    if (key.empty()) {
        sendNoApiKey(response);
        return std::nullopt;
    }
    CallerDecision decision = callerFromToken(config, key);
    if (!decision.caller) {
        sendInvalidApiKey(response);
        return std::nullopt;
    }
    return decision.caller;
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
    default:
        return u"invalid JWT: unable to parse or verify signature, token is malformed"_s;
    }
}

// Endpoints acting on the signed-in user: apikey, then a bearer access token naming a user.
std::optional<Caller> requireUserBearer(const GatewayConfig &config, const httplib::Request &request,
                                        httplib::Response &response)
{
    if (!requireApiKey(config, request, response))
        return std::nullopt;
    const std::string bearer = bearerOf(request);
    if (bearer.empty()) {
        sendAuthError(response, 401, u"no_authorization"_s, u"This endpoint requires a Bearer token"_s);
        return std::nullopt;
    }
    CallerDecision decision = callerFromToken(config, bearer);
    if (!decision.caller) {
        if (decision.failure == CallerDecision::Failure::BadRole)
            sendAuthError(response, 403, u"bad_jwt"_s, u"invalid claim: role is not allowed"_s);
        else
            sendAuthError(response, 403, u"bad_jwt"_s, badJwtMessage(decision.problem));
        return std::nullopt;
    }
    if (decision.caller->userId.empty()) {
        sendAuthError(response, 403, u"bad_jwt"_s, u"invalid claim: missing sub claim"_s);
        return std::nullopt;
    }
    return decision.caller;
}

std::optional<QJsonObject> readBody(const httplib::Request &request, httplib::Response &response)
{
    if (jsonBodyTooLarge(request)) {
        sendAuthError(response, 413, u"request_too_large"_s, u"Request body is too large"_s);
        return std::nullopt;
    }
    auto body = parseJsonObject(request.body);
    if (!body)
        sendAuthError(response, 400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    return body;
}

QString normalizedEmail(const QJsonObject &body)
{
    return body.value(u"email"_s).toString().trimmed().toLower();
}

bool isValidEmail(const QString &email)
{
    // One per worker thread: matching shares no compiled state between threads.
    thread_local const QRegularExpression pattern(
        uR"(^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$)"_s);
    return email.size() <= 255 && pattern.match(email).hasMatch();
}

void sendInvalidEmail(httplib::Response &response)
{
    sendAuthError(response, 400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
}

// Checks a new password; writes the refusal and returns false when it is not acceptable.
bool acceptablePassword(const QString &password, httplib::Response &response)
{
    if (password.toUcs4().size() < kMinPasswordLength) {
        sendAuthError(response, 422, u"weak_password"_s, u"Password should be at least 6 characters"_s,
                      QJsonObject{{u"weak_password"_s, QJsonObject{{u"reasons"_s, QJsonArray{u"length"_s}}}}});
        return false;
    }
    if (static_cast<std::size_t>(password.toUtf8().size()) > kMaxPasswordBytes) {
        sendAuthError(response, 422, u"validation_failed"_s, u"Password cannot be longer than 72 characters"_s);
        return false;
    }
    return true;
}

// Metadata fields must be objects when present.
bool readMetadata(const QJsonObject &body, const QString &key, QJsonObject &out, httplib::Response &response)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull()) {
        out = {};
        return true;
    }
    if (!value.isObject()) {
        sendAuthError(response, 400, u"bad_json"_s, u"Could not read parameters: "_s + key + u" must be an object"_s);
        return false;
    }
    out = value.toObject();
    return true;
}

std::string hashSql()
{
    return "extensions.crypt($2, extensions.gen_salt('bf', " + std::to_string(kBcryptCost) + "))";
}

QJsonObject loadUser(Db &db, const std::string &userId)
{
    const PgResult result = execChecked(db, "select " + userJsonSql() + " from auth.users u where u.id = $1::uuid",
                                        {userId});
    return result.rows() == 1 ? parseJsonObjectOrEmpty(result.value(0, 0)) : QJsonObject();
}

struct NewSession {
    std::string sessionId;
    std::string refreshToken;
};

NewSession startSession(Db &db, const std::string &userId)
{
    NewSession session;
    session.refreshToken = randomUrlToken(kRefreshTokenBytes);
    const PgResult result = execChecked(
        db,
        "insert into auth.refresh_tokens (token_hash, user_id, session_id) values ($1, $2::uuid, gen_random_uuid()) "
        "returning session_id::text",
        {sha256Hex(session.refreshToken), userId});
    session.sessionId = result.value(0, 0);
    return session;
}

// The token a refresh token rotates into is derived from it, so a duplicate refresh inside the reuse
// window can be answered with the very same token although only hashes are stored.
std::string childToken(const GatewayConfig &config, const std::string &parent)
{
    return base64Url(QByteArray::fromStdString(hmacSha256(config.jwtSecret, "refresh-rotation:" + parent)))
        .toStdString();
}

QJsonObject sessionJson(const GatewayConfig &config, const QJsonObject &user, const std::string &sessionId,
                        const std::string &refreshToken)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 expiresAt = now + config.jwtExpirySeconds;
    const QJsonObject claims{
        {u"sub"_s, user.value(u"id"_s)},
        {u"aud"_s, user.value(u"aud"_s)},
        {u"role"_s, user.value(u"role"_s)},
        {u"email"_s, user.value(u"email"_s)},
        {u"phone"_s, u""_s},
        {u"app_metadata"_s, user.value(u"app_metadata"_s)},
        {u"user_metadata"_s, user.value(u"user_metadata"_s)},
        {u"session_id"_s, qs(sessionId)},
        {u"is_anonymous"_s, false},
        {u"iat"_s, now},
        {u"exp"_s, expiresAt},
    };
    return QJsonObject{
        {u"access_token"_s, qs(signJwt(claims, config.jwtSecret))},
        {u"token_type"_s, u"bearer"_s},
        {u"expires_in"_s, config.jwtExpirySeconds},
        {u"expires_at"_s, expiresAt},
        {u"refresh_token"_s, qs(refreshToken)},
        {u"user"_s, user},
    };
}

void handleSignup(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    if (!requireApiKey(config, request, response))
        return;
    const auto body = readBody(request, response);
    if (!body)
        return;
    const QString email = normalizedEmail(*body);
    const QString password = body->value(u"password"_s).toString();
    QJsonObject data;
    if (!readMetadata(*body, u"data"_s, data, response))
        return;
    if (email.isEmpty()) {
        sendAuthError(response, 422, u"validation_failed"_s, u"To signup, please provide your email"_s);
        return;
    }
    if (!isValidEmail(email)) {
        sendInvalidEmail(response);
        return;
    }
    if (password.isEmpty()) {
        sendAuthError(response, 422, u"validation_failed"_s, u"Signup requires a valid password"_s);
        return;
    }
    if (!acceptablePassword(password, response))
        return;

    Db &db = Db::forThisThread(config);
    bool exists = false;
    QJsonObject session;
    try {
        runAsGateway(db, [&] {
            // This machine has no mail delivery, so accounts are confirmed at once (as with autoconfirm).
            const PgResult inserted = execChecked(
                db,
                "insert into auth.users (email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
                "raw_user_meta_data, last_sign_in_at) values ($1, " + hashSql() + ", now(), $3::jsonb, $4::jsonb, now()) "
                "on conflict (email) do nothing returning id::text",
                {ss(email), ss(password), kAppMetaDefaults, compactJson(data).toStdString()});
            if (inserted.rows() == 0) {
                exists = true;
                return;
            }
            const std::string userId = inserted.value(0, 0);
            const NewSession started = startSession(db, userId);
            session = sessionJson(config, loadUser(db, userId), started.sessionId, started.refreshToken);
        });
    } catch (const SqlFailure &failure) {
        sendDatabaseFailure(response, failure, u"Database error saving new user"_s);
        return;
    }
    if (exists) {
        sendAuthError(response, 422, u"user_already_exists"_s, u"User already registered"_s);
        return;
    }
    sendJson(response, 200, compactJson(session));
}

void passwordGrant(const GatewayConfig &config, const QJsonObject &body, httplib::Response &response)
{
    const QString email = normalizedEmail(body);
    const QString password = body.value(u"password"_s).toString();
    if (email.isEmpty() || password.isEmpty()) {
        sendInvalidCredentials(response);
        return;
    }
    Db &db = Db::forThisThread(config);
    enum class Outcome { SignedIn, BadCredentials, NotConfirmed } outcome = Outcome::SignedIn;
    QJsonObject session;
    try {
        runAsGateway(db, [&] {
            const PgResult found = execChecked(
                db,
                "select id::text, email_confirmed_at is not null, "
                "coalesce(encrypted_password = extensions.crypt($2, encrypted_password), false) "
                "from auth.users where email = $1",
                {ss(email), ss(password)});
            if (found.rows() != 1 || found.value(0, 2) != "t") {
                outcome = Outcome::BadCredentials;
                return;
            }
            if (found.value(0, 1) != "t") {
                outcome = Outcome::NotConfirmed;
                return;
            }
            const std::string userId = found.value(0, 0);
            execChecked(db, "update auth.users set last_sign_in_at = now() where id = $1::uuid", {userId});
            const NewSession started = startSession(db, userId);
            session = sessionJson(config, loadUser(db, userId), started.sessionId, started.refreshToken);
        });
    } catch (const SqlFailure &failure) {
        sendDatabaseFailure(response, failure, u"Database error granting user"_s);
        return;
    }
    switch (outcome) {
    case Outcome::BadCredentials:
        sendInvalidCredentials(response);
        return;
    case Outcome::NotConfirmed:
        sendGrantError(response, 400, u"email_not_confirmed"_s, u"Email not confirmed"_s);
        return;
    case Outcome::SignedIn:
        sendJson(response, 200, compactJson(session));
        return;
    }
}

void refreshGrant(const GatewayConfig &config, const QJsonObject &body, httplib::Response &response)
{
    const std::string token = ss(body.value(u"refresh_token"_s).toString());
    if (token.empty() || token.size() > 512) {
        sendRefreshNotFound(response);
        return;
    }
    Db &db = Db::forThisThread(config);
    enum class Outcome { Refreshed, NotFound, AlreadyUsed } outcome = Outcome::Refreshed;
    QJsonObject session;
    try {
        runAsGateway(db, [&] {
            // Locking the row makes a racing duplicate wait, then see it rotated (inside the reuse window).
            const PgResult row = execChecked(
                db,
                "select user_id::text, session_id::text, revoked, extract(epoch from now() - updated_at) "
                "from auth.refresh_tokens where token_hash = $1 for update",
                {sha256Hex(token)});
            if (row.rows() != 1) {
                outcome = Outcome::NotFound;
                return;
            }
            const std::string userId = row.value(0, 0);
            const std::string sessionId = row.value(0, 1);
            const bool revoked = row.value(0, 2) == "t";
            const double secondsSinceRotation = std::stod(row.value(0, 3));

            std::string issued;
            if (!revoked) {
                execChecked(db,
                            "update auth.refresh_tokens set revoked = true, updated_at = now() where token_hash = $1",
                            {sha256Hex(token)});
                issued = childToken(config, token);
                execChecked(db,
                            "insert into auth.refresh_tokens (token_hash, user_id, session_id, parent) "
                            "values ($1, $2::uuid, $3::uuid, $4) on conflict (token_hash) do nothing",
                            {sha256Hex(issued), userId, sessionId, sha256Hex(token)});
            } else if (secondsSinceRotation <= config.refreshReuseSeconds) {
                // A duplicate of a just-rotated token gets the session's current token.
                std::string current = token;
                for (int depth = 0; depth < 64 && issued.empty(); ++depth) {
                    const std::string child = childToken(config, current);
                    const PgResult next = execChecked(
                        db, "select revoked from auth.refresh_tokens where token_hash = $1 and session_id = $2::uuid",
                        {sha256Hex(child), sessionId});
                    if (next.rows() != 1)
                        break;
                    if (next.value(0, 0) != "t")
                        issued = child;
                    current = child;
                }
                if (issued.empty()) {
                    outcome = Outcome::NotFound;
                    return;
                }
            } else {
                // A rotated token presented again later may be a stolen copy: the session ends.
                execChecked(db, "delete from auth.refresh_tokens where session_id = $1::uuid", {sessionId});
                outcome = Outcome::AlreadyUsed;
                return;
            }
            const QJsonObject user = loadUser(db, userId);
            if (user.isEmpty()) {
                outcome = Outcome::NotFound;
                return;
            }
            session = sessionJson(config, user, sessionId, issued);
        });
    } catch (const SqlFailure &failure) {
        sendDatabaseFailure(response, failure, u"Database error granting user"_s);
        return;
    }
    switch (outcome) {
    case Outcome::NotFound:
        sendRefreshNotFound(response);
        return;
    case Outcome::AlreadyUsed:
        sendGrantError(response, 400, u"refresh_token_already_used"_s, u"Invalid Refresh Token: Already Used"_s);
        return;
    case Outcome::Refreshed:
        sendJson(response, 200, compactJson(session));
        return;
    }
}

void handleToken(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    if (!requireApiKey(config, request, response))
        return;
    const std::string grantType = request.get_param_value("grant_type");
    if (grantType != "password" && grantType != "refresh_token") {
        sendGrantError(response, 400, u"validation_failed"_s, u"unsupported_grant_type"_s,
                       u"unsupported_grant_type"_s);
        return;
    }
    const auto body = readBody(request, response);
    if (!body)
        return;
    if (grantType == "password")
        passwordGrant(config, *body, response);
    else
        refreshGrant(config, *body, response);
}

void handleRecover(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    if (!requireApiKey(config, request, response))
        return;
    const auto body = readBody(request, response);
    if (!body)
        return;
    const QString email = normalizedEmail(*body);
    if (email.isEmpty()) {
        sendAuthError(response, 422, u"validation_failed"_s, u"Password recovery requires an email"_s);
        return;
    }
    if (!isValidEmail(email)) {
        sendInvalidEmail(response);
        return;
    }
    Db &db = Db::forThisThread(config);
    try {
        runAsGateway(db, [&] {
            // The same answer whether or not the account exists; only a real account gets mail.
            execChecked(db,
                        "insert into zelvora_local.mail_outbox (to_email, kind, subject, body) "
                        "select u.email, 'recovery', $2, $3 from auth.users u where u.email = $1",
                        {ss(email), "Reset Your Password",
                         "A password reset was requested for this account on the local backend. "
                         "Set a new password with the administrator's tools; no reset page is served here."});
        });
    } catch (const SqlFailure &failure) {
        sendDatabaseFailure(response, failure, u"Database error sending recovery email"_s);
        return;
    }
    sendJson(response, 200, "{}");
}

void handleLogout(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    const auto caller = requireUserBearer(config, request, response);
    if (!caller)
        return;
    const std::string scope = request.has_param("scope") ? request.get_param_value("scope") : "global";
    const std::string sessionId = ss(caller->claims.value(u"session_id"_s).toString());
    std::string sql;
    SqlParams params{caller->userId};
    if (scope == "global") {
        sql = "delete from auth.refresh_tokens where user_id = $1::uuid";
    } else if (scope == "local" || scope == "others") {
        sql = "delete from auth.refresh_tokens where user_id = $1::uuid and session_id::text "
              + std::string(scope == "local" ? "=" : "<>") + " $2";
        params.push_back(sessionId);
    } else {
        sendAuthError(response, 400, u"validation_failed"_s, u"Unsupported logout scope \""_s + qs(scope) + u"\""_s);
        return;
    }
    Db &db = Db::forThisThread(config);
    try {
        runAsGateway(db, [&] { execChecked(db, sql, params); });
    } catch (const SqlFailure &failure) {
        sendDatabaseFailure(response, failure, u"Database error signing out"_s);
        return;
    }
    response.status = 204;
}

void handleUser(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    const auto caller = requireUserBearer(config, request, response);
    if (!caller)
        return;
    Db &db = Db::forThisThread(config);
    QJsonObject user;
    try {
        runAsGateway(db, [&] { user = loadUser(db, caller->userId); });
    } catch (const SqlFailure &failure) {
        // A sub that is not a user id reads as no such user.
        if (failure.result.sqlState() != "22P02") {
            sendDatabaseFailure(response, failure, u"Database error finding user"_s);
            return;
        }
    }
    if (user.isEmpty()) {
        sendAuthError(response, 403, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
        return;
    }
    sendJson(response, 200, compactJson(user));
}

void handleSettings(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    if (!requireApiKey(config, request, response))
        return;
    const QJsonObject settings{
        {u"external"_s, QJsonObject{{u"email"_s, true}, {u"phone"_s, false}, {u"anonymous_users"_s, false}}},
        {u"disable_signup"_s, false},
        {u"mailer_autoconfirm"_s, true},
        {u"phone_autoconfirm"_s, false},
        {u"sms_provider"_s, u""_s},
        {u"saml_enabled"_s, false},
    };
    sendJson(response, 200, compactJson(settings));
}

void handleAdminCreateUser(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    if (!requireApiKey(config, request, response))
        return;
    const CallerDecision decision = decideCaller(config, request);
    if (!decision.caller) {
        sendAuthError(response, 403, u"bad_jwt"_s, badJwtMessage(decision.problem));
        return;
    }
    if (decision.caller->role != "service_role") {
        sendAuthError(response, 403, u"not_admin"_s, u"User not allowed"_s);
        return;
    }
    const auto body = readBody(request, response);
    if (!body)
        return;
    const QString email = normalizedEmail(*body);
    if (!isValidEmail(email)) {
        sendInvalidEmail(response);
        return;
    }
    const QJsonValue passwordValue = body->value(u"password"_s);
    std::optional<std::string> password;
    if (passwordValue.isString()) {
        if (!acceptablePassword(passwordValue.toString(), response))
            return;
        password = ss(passwordValue.toString());
    }
    QJsonObject appMetadata;
    QJsonObject userMetadata;
    if (!readMetadata(*body, u"app_metadata"_s, appMetadata, response)
        || !readMetadata(*body, u"user_metadata"_s, userMetadata, response))
        return;
    const bool confirm = body->value(u"email_confirm"_s).toBool(false);

    Db &db = Db::forThisThread(config);
    QJsonObject user;
    bool exists = false;
    try {
        runAsGateway(db, [&] {
            const PgResult inserted = execChecked(
                db,
                "insert into auth.users (email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
                "raw_user_meta_data) values ($1, case when $2::text is null then null else " + hashSql() + " end, "
                "case when $3::boolean then now() end, $4::jsonb || $5::jsonb, $6::jsonb) "
                "on conflict (email) do nothing returning id::text",
                {ss(email), password, confirm ? "true" : "false", kAppMetaDefaults,
                 compactJson(appMetadata).toStdString(), compactJson(userMetadata).toStdString()});
            if (inserted.rows() == 0) {
                exists = true;
                return;
            }
            user = loadUser(db, inserted.value(0, 0));
        });
    } catch (const SqlFailure &failure) {
        sendDatabaseFailure(response, failure, u"Database error creating new user"_s);
        return;
    }
    if (exists) {
        sendAuthError(response, 422, u"email_exists"_s, u"A user with this email address has already been registered"_s);
        return;
    }
    sendJson(response, 200, compactJson(user));
}

} // namespace

void registerAuthRoutes(httplib::Server &server, const GatewayConfig &config)
{
    const GatewayConfig *settings = &config;
    server.Post("/auth/v1/signup", [settings](const httplib::Request &request, httplib::Response &response) {
        handleSignup(*settings, request, response);
    });
    server.Post("/auth/v1/token", [settings](const httplib::Request &request, httplib::Response &response) {
        handleToken(*settings, request, response);
    });
    server.Post("/auth/v1/recover", [settings](const httplib::Request &request, httplib::Response &response) {
        handleRecover(*settings, request, response);
    });
    server.Post("/auth/v1/logout", [settings](const httplib::Request &request, httplib::Response &response) {
        handleLogout(*settings, request, response);
    });
    server.Get("/auth/v1/user", [settings](const httplib::Request &request, httplib::Response &response) {
        handleUser(*settings, request, response);
    });
    server.Get("/auth/v1/settings", [settings](const httplib::Request &request, httplib::Response &response) {
        handleSettings(*settings, request, response);
    });
    server.Post("/auth/v1/admin/users", [settings](const httplib::Request &request, httplib::Response &response) {
        handleAdminCreateUser(*settings, request, response);
    });
}
