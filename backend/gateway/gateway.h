#pragma once

// Shared core of the local gateway: configuration, what every route group is handed, and the
// route groups themselves.

#include "database.h"
#include "http_server.h"

#include <cstddef>
#include <string>

class RestCatalog;
class TokenCache;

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
    int databaseConnections = 8;      // --workers: the pool every HTTP connection shares
    int connectionLimit = 512;        // --connections: HTTP connections served at once
    int headerDeadlineSeconds = 10;   // --header-deadline: time for a request's headers (ServerLimits)
    int tlsPort = -1;                 // the HTTPS listener's port (0: any free one); below 0: none
    std::string tlsCertificateFile;   // its certificate chain and key, PEM
    std::string tlsKeyFile;

    // Reads KEY=VALUE lines from --env FILE (default .local/backend.env), then
    // command-line overrides such as --port 0 --jwt-expiry 5 --max-rows 50 --connections 16.
    static GatewayConfig load(int argc, char **argv);
};

// What every route group is handed; owned by main for the life of the server.
struct GatewayContext {
    const GatewayConfig &config;
    DbPool &databases;
    RestCatalog &catalog;
    TokenCache &tokens;
};

// Request body limits. JSON bodies are refused above jsonBodyLimit, except procedure calls; storage uploads and
// procedure calls may reach uploadBodyLimit, which is also the server-wide cap (refused with 413 before any route
// runs).
inline constexpr std::size_t jsonBodyLimit = 1024 * 1024;
inline constexpr std::size_t uploadBodyLimit = 12 * 1024 * 1024;
inline bool jsonBodyTooLarge(const HttpRequest &request) { return request.body.size() > jsonBodyLimit; }

// Route groups, one file each.
void registerAuthRoutes(Router &router, const GatewayContext &context);      // /auth/v1
void registerRestRoutes(Router &router, const GatewayContext &context);      // /rest/v1 (+ /rpc)
void registerStorageRoutes(Router &router, const GatewayContext &context);   // /storage/v1
void registerFunctionRoutes(Router &router, const GatewayContext &context);  // /functions/v1
