#pragma once

// Shared core of the local gateway: configuration, callers, the per-worker database
// connection, transactions run as the caller's role, and JSON error replies.

#include <httplib.h>
#include <libpq-fe.h>

#include <QJsonObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GatewayConfig {
    std::string host = "127.0.0.1";
    int port = 54321;
    std::string databaseUrl;          // libpq conninfo of the gateway's login role
    std::string jwtSecret;
    std::string anonKey;              // publishable key: a JWT with role "anon"
    std::string serviceKey;           // a JWT with role "service_role"
    int jwtExpirySeconds = 3600;
    int refreshReuseSeconds = 10;     // a just-rotated refresh token stays valid this long
    int maxRows = 1000;
    int workers = 8;

    // Reads KEY=VALUE lines from --env FILE (default .local/backend.env), then
    // command-line overrides such as --port 0 --jwt-expiry 5 --max-rows 50.
    static GatewayConfig load(int argc, char **argv);
};

// Who is calling, decided from the apikey and Authorization headers.
struct Caller {
    std::string role;        // "anon", "authenticated" or "service_role"
    std::string claimsJson;  // the verified JWT payload, handed to SQL as request.jwt.claims
    std::string userId;      // the JWT's sub; empty for anon and service_role
    QJsonObject claims;
};

using SqlParams = std::vector<std::optional<std::string>>;

class PgResult
{
public:
    PgResult() = default;
    explicit PgResult(PGresult *result);
    bool ok() const;                        // command or tuples OK
    int rows() const;
    int columns() const;
    std::string value(int row, int column) const;
    bool isNull(int row, int column) const;
    std::string columnName(int column) const;
    std::string sqlState() const;           // e.g. "23505"; empty on success
    std::string message() const;            // primary message
    std::string detail() const;
    std::string hint() const;
    PGresult *get() const { return m_result.get(); }

private:
    std::shared_ptr<PGresult> m_result;
};

// The calling worker thread's own connection, opened on first use (one per pool thread).
class Db
{
public:
    static Db &forThisThread(const GatewayConfig &config);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    PgResult exec(const std::string &sql, const SqlParams &params = {});

private:
    explicit Db(const GatewayConfig &config);
    void ensureConnected();
    const GatewayConfig &m_config;
    PGconn *m_connection = nullptr;
};

// Request body limits. JSON bodies are refused above kJsonBodyLimit (a route checks with
// jsonBodyTooLarge and answers 413); storage uploads may reach kUploadBodyLimit, which is also the
// server-wide cap (anything larger gets 413 before a handler runs).
inline constexpr std::size_t kJsonBodyLimit = 1024 * 1024;
inline constexpr std::size_t kUploadBodyLimit = 12 * 1024 * 1024;
inline bool jsonBodyTooLarge(const httplib::Request &request) { return request.body.size() > kJsonBodyLimit; }

// Raised inside a transaction body to answer with a database error.
struct SqlFailure {
    PgResult result;
};

// Runs body in one transaction as caller.role with request.jwt.claims set (SET LOCAL), so row rules
// apply as hosted. Commits when body returns; rolls back when body throws. A failed statement should be
// turned into SqlFailure by the body (or by execChecked) and is then answered with sendPgError.
// Returns false when the transaction was rolled back and an error reply has already been written.
bool withCallerTransaction(Db &db, const Caller &caller, httplib::Response &response,
                           const std::function<void()> &body);

// exec that throws SqlFailure when the statement fails.
PgResult execChecked(Db &db, const std::string &sql, const SqlParams &params = {});

// Decides the caller; on a missing or bad key writes a 401 JSON error and returns nothing.
std::optional<Caller> authenticate(const GatewayConfig &config, const httplib::Request &request,
                                   httplib::Response &response);

// HS256 JSON Web Tokens.
std::string signJwt(const QJsonObject &payload, const std::string &secret);
std::optional<QJsonObject> verifyJwt(const std::string &token, const std::string &secret); // checks exp

// Error replies in the hosted service's shapes.
void sendJson(httplib::Response &response, int status, const QByteArray &json);
// REST/rpc style: {"code","message","details","hint"}
void sendRestError(httplib::Response &response, int status, const std::string &code, const std::string &message,
                   const std::string &details = {}, const std::string &hint = {});
// Maps SQLSTATE to the hosted HTTP status (23505 -> 409, 42501 -> 401 for anon / 403 otherwise,
// P0001 -> 400, 22xxx/23xxx -> 400/409, 42P01/42883 -> 404, ...).
void sendPgError(httplib::Response &response, const Caller &caller, const PgResult &result);

// Route groups, one file each.
void registerAuthRoutes(httplib::Server &server, const GatewayConfig &config);      // /auth/v1
void registerRestRoutes(httplib::Server &server, const GatewayConfig &config);      // /rest/v1 (+ /rpc)
void registerStorageRoutes(httplib::Server &server, const GatewayConfig &config);   // /storage/v1
void registerFunctionRoutes(httplib::Server &server, const GatewayConfig &config);  // /functions/v1
