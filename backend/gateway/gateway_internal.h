#pragma once

// Helpers shared by the gateway's own route files (not part of the route-group contract).

#include "gateway.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>
#include <string>

// Why a token was refused.
enum class TokenProblem {
    None,
    Malformed,      // not three base64url parts of JSON
    Algorithm,      // anything but HS256
    Signature,
    Expired,
};

std::optional<QJsonObject> decodeJwt(const std::string &token, const std::string &secret, TokenProblem &problem,
                                     std::string *payloadJson = nullptr);

// The outcome of reading the apikey and Authorization headers, before any reply is written,
// so that each API can answer in its own error shape.
struct CallerDecision {
    enum class Failure {
        None,
        NoKey,          // neither apikey nor bearer
        BadApiKey,      // apikey present but not a token signed by us
        BadBearer,      // Authorization present but not a valid bearer token
        BadRole,        // signed by us, but a role the gateway never switches to
    };
    std::optional<Caller> caller;
    Failure failure = Failure::None;
    TokenProblem problem = TokenProblem::None;
};

std::string apiKeyOf(const httplib::Request &request);
std::string bearerOf(const httplib::Request &request);        // token after "Bearer ", or empty
bool hasAuthorization(const httplib::Request &request);

// The Authorization bearer (when present) decides the role, else the apikey does; an apikey, when
// present, must itself be a token signed with our secret.
CallerDecision decideCaller(const GatewayConfig &config, const httplib::Request &request);
// A missing or unknown apikey gets the same words on every route.
void sendNoApiKey(httplib::Response &response);
void sendInvalidApiKey(httplib::Response &response);
// Answers a missing or unknown apikey; false for any other failure.
bool sendApiKeyFailure(const CallerDecision &decision, httplib::Response &response);
// A caller from one token alone (no apikey rules).
CallerDecision callerFromToken(const GatewayConfig &config, const std::string &token);

// The caller the gateway uses for its own reads that must not depend on the client's row rules
// (e.g. public objects in public buckets).
Caller serviceCaller();

// Runs body in a transaction as caller.role with request.jwt.claims set. Rolls back and rethrows
// when body (or the set-up, or COMMIT) fails; a failed statement surfaces as SqlFailure.
void runAsCaller(Db &db, const Caller &caller, const std::function<void()> &body);
// Runs body in a transaction as the gateway's own login role (auth tables, local logs).
void runAsGateway(Db &db, const std::function<void()> &body);

// Small byte helpers.
std::string sha256Hex(const std::string &data);
std::string hmacSha256(const std::string &key, const std::string &data);   // raw 32 bytes
std::string randomUrlToken(int bytes);                                    // base64url, no padding
std::string hexEncode(const std::string &bytes);
std::optional<std::string> hexDecode(const std::string &hex);             // accepts an optional "\x" prefix
QByteArray base64Url(const QByteArray &bytes);

// JSON helpers.
QByteArray compactJson(const QJsonObject &object);
QByteArray compactJson(const QJsonArray &array);
std::optional<QJsonObject> parseJsonObject(const std::string &text);
QJsonObject parseJsonObjectOrEmpty(const std::string &text);               // for trusted SQL output
QString qs(const std::string &text);
std::string ss(const QString &text);
