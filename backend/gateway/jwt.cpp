/*
 * JSON, hashing, encoding and random-token helpers, plus the HS256 token signing and checking that
 * decides who a request acts as. A request's caller is found by authenticate calling decideCaller,
 * which calls callerFromToken, which calls decodeJwt. The apikey header or param is checked first,
 * then any Authorization bearer token. Each token is verified by recomputing the HMAC over its
 * first two parts with the configured secret. Accepted decisions stay in the shared TokenCache
 * until their exp second, so a repeated token skips decoding; refused tokens are never cached.
 * authenticate turns a refused decision into a thrown HttpError in the API's own wording.
 */
#include "gateway_internal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

std::string compactJson(const QJsonObject &object)
{
    // Compact output has no whitespace, so the same object always gives the same bytes; signJwt
    // relies on this for what it signs.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string compactJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

bool containsNul(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

bool containsNul(const QJsonValue &value)
{
    // Walks arrays and objects recursively and checks object keys as well as values; numbers,
    // booleans and null never count.
    if (value.isString())
        return containsNul(value.toString());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &item) { return containsNul(item); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (containsNul(it.key()) || containsNul(it.value()))
                return true;
        }
    }
    return false;
}

// This is a cheap scan of the raw text, not a parse, and does not validate the JSON. Brackets
// inside strings are skipped, and a backslash skips the following character so that an escaped
// quote does not end the string. For example, "[[1]]" with limit 1 returns true at the second '['.
// A stray closer at depth 0 is ignored rather than driving the depth negative.
bool jsonNestedDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

std::optional<QJsonObject> parseJsonObject(const std::string &text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Valid JSON that is an array or a scalar is refused just like a parse error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QJsonObject parseJsonObjectOrEmpty(const std::string &text)
{
    // Callers cannot tell a parse failure from an empty object here.
    return parseJsonObject(text).value_or(QJsonObject());
}

std::string sha256Hex(const std::string &data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    // Produces lowercase hex, 64 characters for the 32-byte digest.
    return hexEncode(std::string(reinterpret_cast<const char *>(digest.data()), length));
}

std::string hmacSha256(const std::string &key, const std::string &data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest.data(), &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    // Returns the raw 32-byte MAC, not hex, ready to be base64url-encoded or compared byte for
    // byte.
    return std::string(reinterpret_cast<const char *>(digest.data()), length);
}

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::string randomUrlToken(int bytes)
{
    std::string buffer(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(buffer.data()), bytes) != 1)
        throw std::runtime_error("no random bytes available");
    // For example, 32 random bytes give a 43-character token with no '=' padding, safe in URLs.
    return base64Url(QByteArray::fromStdString(buffer)).toStdString();
}

std::string hexEncode(const std::string &bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.resize(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The high nibble comes first, so byte 0xAB becomes "ab".
        hex[2 * i] = digits[byte >> 4];
        hex[2 * i + 1] = digits[byte & 0x0f];
    }
    return hex;
}

std::optional<std::string> hexDecode(const std::string &hex)
{
    // A leading backslash-x prefix is skipped if present. After that, the remaining length must be
    // even.
    std::size_t start = hex.rfind("\\x", 0) == 0 ? 2 : 0;
    if ((hex.size() - start) % 2 != 0)
        return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.resize((hex.size() - start) / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = nibble(hex[start + 2 * i]);
        const int low = nibble(hex[start + 2 * i + 1]);
        // Any non-hex character rejects the whole input rather than yielding a partial result.
        // Both upper and lower case digits are accepted.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<char>((high << 4) | low);
    }
    return bytes;
}

std::string signJwt(const QJsonObject &payload, const std::string &secret)
{
    // The header is fixed, so decodeJwt's check for HS256 always passes for tokens made here.
    const QJsonObject header{{u"alg"_s, u"HS256"_s}, {u"typ"_s, u"JWT"_s}};
    const QByteArray signingInput = base64Url(QByteArray::fromStdString(compactJson(header))) + '.'
                                    + base64Url(QByteArray::fromStdString(compactJson(payload)));
    // The MAC covers the exact base64url text "header.payload". decodeJwt recomputes it over the
    // token up to its second dot.
    const std::string signature = hmacSha256(secret, signingInput.toStdString());
    return (signingInput + '.' + base64Url(QByteArray::fromStdString(signature))).toStdString();
}

namespace {

// Only the one spelling a signer produces: unpadded, and with the unused low bits of the last
// character zero. Otherwise four different texts would carry one signature.
std::optional<QByteArray> fromBase64Url(const QByteArray &text)
{
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || base64Url(decoded.decoded) != text)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<QJsonObject> decodeJwt(const std::string &token, const std::string &secret, TokenProblem &problem,
                                     std::string *payloadJson)
{
    // Malformed is the default, so every early return below reports it unless a later check names
    // a more specific problem.
    problem = TokenProblem::Malformed;
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string::npos ? std::string::npos : token.find('.', firstDot + 1);
    // Exactly two dots are required: "a.b" and "a.b.c.d" are both malformed.
    if (secondDot == std::string::npos || token.find('.', secondDot + 1) != std::string::npos)
        return std::nullopt;
    const QByteArray headerPart = QByteArray::fromStdString(token.substr(0, firstDot));
    const QByteArray payloadPart = QByteArray::fromStdString(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const QByteArray signaturePart = QByteArray::fromStdString(token.substr(secondDot + 1));

    const auto headerBytes = fromBase64Url(headerPart);
    const auto payloadBytes = fromBase64Url(payloadPart);
    const auto signature = fromBase64Url(signaturePart);
    if (!headerBytes || !payloadBytes || !signature)
        return std::nullopt;
    const auto header = parseJsonObject(headerBytes->toStdString());
    const auto payload = parseJsonObject(payloadBytes->toStdString());
    if (!header || !payload)
        return std::nullopt;

    // Only the one algorithm we sign with; "none" and others are refused outright.
    if (header->value(u"alg"_s).toString() != u"HS256"_s) {
        problem = TokenProblem::Algorithm;
        return std::nullopt;
    }
    // The signature is checked against the received text, not a re-encoding, which is why
    // fromBase64Url insists on a single spelling. CRYPTO_memcmp takes the same time wherever the
    // bytes first differ.
    const std::string expected = hmacSha256(secret, token.substr(0, secondDot));
    if (static_cast<std::size_t>(signature->size()) != expected.size()
        || CRYPTO_memcmp(signature->constData(), expected.data(), expected.size()) != 0) {
        problem = TokenProblem::Signature;
        return std::nullopt;
    }
    const QJsonValue exp = payload->value(u"exp"_s);
    // An absent or null exp means the token never expires. Any other non-number exp is malformed.
    // With exp 1000, the token is refused from second 1000 on, inclusive.
    if (!exp.isUndefined() && !exp.isNull()) {
        if (!exp.isDouble()) {
            problem = TokenProblem::Malformed;
            return std::nullopt;
        }
        if (static_cast<double>(QDateTime::currentSecsSinceEpoch()) >= exp.toDouble()) {
            problem = TokenProblem::Expired;
            return std::nullopt;
        }
    }
    problem = TokenProblem::None;
    if (payloadJson)
        *payloadJson = payloadBytes->toStdString();
    return payload;
}

std::string apiKeyOf(const HttpRequest &request)
{
    // If the header is present, it wins even when empty; the query param is then not consulted.
    if (request.hasHeader("apikey"))
        return request.header("apikey");
    return request.param("apikey");
}

std::string bearerOf(const HttpRequest &request)
{
    const std::string value = request.header("Authorization");
    // The scheme is matched without case, so "Bearer ", "bearer " and "BEARER " all pass. Extra
    // spaces after it are dropped. A bare "Bearer" with no space is shorter than 7 characters and
    // yields nothing.
    if (value.size() < 7)
        return {};
    std::string scheme = value.substr(0, 7);
    for (auto &c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ")
        return {};
    std::string token = value.substr(7);
    const auto first = token.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : token.substr(first);
}

namespace {

constexpr std::size_t maxRememberedTokens = 4096;

} // namespace

std::optional<CallerDecision> TokenCache::find(const std::string &token)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(token);
    if (found == m_entries.end())
        return std::nullopt;
    // Same rule as decodeJwt: a token is expired from its exp second on.
    if (found->second.expiresAt && QDateTime::currentSecsSinceEpoch() >= *found->second.expiresAt) {
        m_entries.erase(found);
        return std::nullopt;
    }
    return found->second.decision;
}

void TokenCache::remember(const std::string &token, const CallerDecision &decision, std::optional<qint64> expiresAt)
{
    std::lock_guard lock(m_mutex);
    // When the cache is full, it is emptied at once rather than evicting single entries, so it
    // never holds more than 4096 tokens. Remembering a token already present overwrites it.
    if (m_entries.size() >= maxRememberedTokens)
        m_entries.clear();
    m_entries[token] = Entry{decision, expiresAt};
}

CallerDecision callerFromToken(const GatewayContext &context, const std::string &token)
{
    // A cached decision is returned before any signature work, so the role and claims come from
    // the first decode.
    if (std::optional<CallerDecision> known = context.tokens.find(token))
        return *known;
    CallerDecision decision;
    std::string payloadJson;
    const auto claims = decodeJwt(token, context.config.jwtSecret, decision.problem, &payloadJson);
    // This returns before remember, so refused tokens are decoded again every time they are seen.
    if (!claims) {
        decision.failure = CallerDecision::Failure::BadBearer;
        return decision;
    }
    const QString role = claims->value(u"role"_s).toString();
    // The gateway only ever switches to these three roles, whatever a token names.
    if (role != u"anon"_s && role != u"authenticated"_s && role != u"service_role"_s) {
        decision.failure = CallerDecision::Failure::BadRole;
        return decision;
    }
    Caller caller;
    caller.role = role.toStdString();
    caller.claimsJson = payloadJson;
    caller.sessionId = claims->value(u"session_id"_s).toString().toStdString();
    if (role == u"authenticated"_s)
        caller.userId = claims->value(u"sub"_s).toString().toStdString();
    decision.caller = std::move(caller);
    const QJsonValue exp = claims->value(u"exp"_s);
    // exp is kept as whole seconds, truncated: 1700.9 is stored as 1700. A null exp is stored as
    // never expiring.
    context.tokens.remember(token, decision, exp.isDouble() ? std::optional<qint64>(qint64(exp.toDouble())) : std::nullopt);
    return decision;
}

CallerDecision decideCaller(const GatewayContext &context, const HttpRequest &request)
{
    const std::string apiKey = apiKeyOf(request);
    const bool hasAuthorization = request.hasHeader("Authorization");
    if (!apiKey.empty()) {
        CallerDecision keyDecision = callerFromToken(context, apiKey);
        // An invalid key refuses the request even when a valid bearer token is also present.
        if (!keyDecision.caller) {
            keyDecision.failure = CallerDecision::Failure::BadApiKey;
            return keyDecision;
        }
        // When a valid key is joined by an Authorization header, the bearer token alone decides
        // the caller, not the key.
        if (!hasAuthorization)
            return keyDecision;
    }
    if (hasAuthorization) {
        const std::string bearer = bearerOf(request);
        // A header that is present but not a usable "Bearer <token>" is reported as a malformed
        // token rather than falling back to the key.
        if (bearer.empty()) {
            CallerDecision decision;
            decision.failure = CallerDecision::Failure::BadBearer;
            decision.problem = TokenProblem::Malformed;
            return decision;
        }
        return callerFromToken(context, bearer);
    }
    CallerDecision decision;
    decision.failure = CallerDecision::Failure::NoKey;
    return decision;
}

Caller serviceCaller()
{
    Caller caller;
    caller.role = "service_role";
    // The service caller has no user or session id, and its claims hold only the role.
    caller.claimsJson = R"({"role":"service_role"})";
    return caller;
}

void refuseApiKeyFailure(const CallerDecision &decision)
{
    // Only the two key failures are thrown here. Any other failure returns so that authenticate
    // can word it as a token problem.
    switch (decision.failure) {
    case CallerDecision::Failure::NoKey:
        throw HttpError{401,
                        R"({"message":"No API key found in request","hint":"No `apikey` request header or url param was found."})",
                        {}};
    case CallerDecision::Failure::BadApiKey:
        throw HttpError{401, R"({"message":"Invalid API key","hint":"Double check your `anon` or `service_role` API key."})",
                        {}};
    default:
        return;
    }
}

Caller authenticate(const GatewayContext &context, const HttpRequest &request)
{
    const CallerDecision decision = decideCaller(context, request);
    if (decision.caller)
        return *decision.caller;
    refuseApiKeyFailure(decision);
    if (decision.failure == CallerDecision::Failure::BadRole)
        throw restError(401, "PGRST301", "JWT role is not allowed");
    // A bad signature is the fallback message: any problem not matched below, Signature included,
    // gets it.
    std::string message = "JWSError JWSInvalidSignature";
    if (decision.problem == TokenProblem::Expired)
        message = "JWT expired";
    else if (decision.problem == TokenProblem::Malformed)
        message = "JWT could not be decoded";
    else if (decision.problem == TokenProblem::Algorithm)
        message = "JWT algorithm is not allowed";
    HttpError error = restError(401, "PGRST301", message);
    // Only token failures carry this challenge header; key and role refusals are thrown without
    // it.
    error.headers.emplace_back("WWW-Authenticate", "Bearer error=\"invalid_token\"");
    throw error;
}
