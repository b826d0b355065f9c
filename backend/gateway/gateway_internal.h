#pragma once

// Helpers shared by the gateway's own route files (not part of the route-group contract).

#include "gateway.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Why a token was refused.
enum class TokenProblem {
    None,
    Malformed,      // not three canonical base64url parts of JSON
    Algorithm,      // anything but HS256
    Signature,
    Expired,
};

std::optional<QJsonObject> decodeJwt(const std::string &token, const std::string &secret, TokenProblem &problem,
                                     std::string *payloadJson = nullptr);
std::string signJwt(const QJsonObject &payload, const std::string &secret);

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

// Tokens already verified, so that the keys and sessions every request carries are checked once, not
// per request: only successful decisions are kept, each until its token expires, and never more than
// a bounded number of them.
class TokenCache
{
public:
    std::optional<CallerDecision> find(const std::string &token);
    void remember(const std::string &token, const CallerDecision &decision, std::optional<qint64> expiresAt);

private:
    struct Entry {
        CallerDecision decision;
        std::optional<qint64> expiresAt;   // seconds since the epoch
    };
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

std::string apiKeyOf(const HttpRequest &request);
std::string bearerOf(const HttpRequest &request);        // token after "Bearer ", or empty

// The Authorization bearer (when present) decides the role, else the apikey does; an apikey, when
// present, must itself be a token signed with our secret.
CallerDecision decideCaller(const GatewayContext &context, const HttpRequest &request);
// A caller from one token alone (no apikey rules).
CallerDecision callerFromToken(const GatewayContext &context, const std::string &token);
// Throws the missing or unknown apikey refusal (the same words on every route); returns otherwise.
void refuseApiKeyFailure(const CallerDecision &decision);
// The REST caller: throws the REST refusal for a missing or bad key or token.
Caller authenticate(const GatewayContext &context, const HttpRequest &request);

// The caller the gateway uses for its own reads that must not depend on the client's row rules
// (e.g. public objects in public buckets).
Caller serviceCaller();

// REST/rpc error bodies: {"code","message","details","hint"}.
HttpError restError(int status, const std::string &code, const std::string &message,
                    const std::string &details = {}, const std::string &hint = {});
// A database refusal as the hosted REST service answers it (23505 → 409, 42501 → 401 for anon and
// 403 otherwise, P0001 → 400, 57014 → 500, an unreachable database → 503, …).
HttpError restDatabaseError(const SqlFailure &failure);
// The REST error style, for routes that answer in REST's words.
ErrorStyle restErrorStyle();

// Small byte helpers.
std::string sha256Hex(const std::string &data);
std::string hmacSha256(const std::string &key, const std::string &data);   // raw 32 bytes
std::string randomUrlToken(int bytes);                                    // base64url, no padding
std::string hexEncode(const std::string &bytes);
std::optional<std::string> hexDecode(const std::string &hex);             // accepts an optional "\x" prefix
QByteArray base64Url(const QByteArray &bytes);

// JSON helpers.
std::string compactJson(const QJsonObject &object);
std::string compactJson(const QJsonArray &array);
std::optional<QJsonObject> parseJsonObject(const std::string &text);
QJsonObject parseJsonObjectOrEmpty(const std::string &text);               // for trusted SQL output
// True when any text in value (keys included) holds U+0000: the database cannot store it, and libpq
// would cut a parameter there.
bool containsNul(const QJsonValue &value);
bool containsNul(const QString &text);
// True when arrays and objects in the JSON text nest deeper than limit (texts in strings do not
// count). Read without parsing, so that a body nested thousands deep is refused before any parser,
// ours or the database's, recurses into it.
bool jsonNestedDeeperThan(std::string_view text, int limit);
inline constexpr int jsonNestingLimit = 64;
