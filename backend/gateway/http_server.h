#pragma once

// The gateway's HTTP/1.1 side: requests and replies, the route table with its one error wrapper, and
// the server (libmicrohttpd). Each connection has its own thread, so a slow or idle client holds only
// that thread, never a database connection; framing, header and body limits are checked before any
// route runs, and clients slow to send their headers cannot hold the connections others need.

#include <cstddef>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;            // as sent; HEAD is routed as GET
    std::string path;              // percent-decoded
    HeaderList params;             // the decoded query, in order
    HeaderList headers;            // as received
    std::string body;
    std::vector<std::string> matches;   // the route pattern's groups; [0] is the whole path

    bool hasHeader(std::string_view name) const;
    std::string header(std::string_view name) const;    // the first one (names compare without case); empty when absent
    std::vector<std::string> headerValues(std::string_view name) const;
    bool hasParam(std::string_view name) const;
    std::string param(std::string_view name) const;     // the first one; empty when absent
    bool isMultipartForm() const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType;
    HeaderList headers;

    void setHeader(std::string name, std::string value);
    std::string header(std::string_view name) const;
    static HttpResponse json(int status, std::string body);
};

// A refusal or failure, thrown anywhere below a route and answered by the route table: its status and
// the JSON body in the words of the API that refuses.
struct HttpError {
    int status = 500;
    std::string body;
    HeaderList headers;
};

struct SqlFailure;

// How one route group words what it did not expect: a database refusal (from its SQLSTATE) and any
// other exception. Every group answers an unreachable database with 503.
struct ErrorStyle {
    std::function<HttpError(const SqlFailure &)> database;
    std::function<HttpError()> internal;
};

using RouteHandler = std::function<HttpResponse(const HttpRequest &)>;

class Router
{
public:
    void add(std::string method, const std::string &pattern, ErrorStyle style, RouteHandler handler);
    // The reply to request, whatever the handler throws. request.matches is filled for the handler.
    HttpResponse dispatch(HttpRequest &request) const;

private:
    struct Route {
        std::string method;
        std::string prefix;     // the pattern's literal start, checked before the pattern itself
        std::regex pattern;
        ErrorStyle style;
        RouteHandler handler;
    };
    std::vector<Route> m_routes;
};

struct ServerLimits {
    // Connections served at once. When all are taken, a new one still gets in by closing the one that has
    // waited longest for its headers (a slow client, or a keep-alive connection left idle); only when
    // every connection holds a complete request is a new one turned away.
    unsigned connectionLimit = 512;
    unsigned listenBacklog = 1024;
    // Without a byte for this long a connection is closed: headers that stall, keep-alive left idle.
    unsigned idleTimeoutSeconds = 5;
    // A request's headers must be complete this long after the connection opened or its previous request
    // ended, however steadily they trickle in. Its first byte comes within idleTimeoutSeconds of that, so
    // the headers themselves have at least the rest.
    unsigned headerDeadlineSeconds = 10;
    std::size_t maxHeaderCount = 100;
    std::size_t maxHeaderBytes = 32 * 1024;
    std::size_t maxBodyBytes = 12 * 1024 * 1024;
};

struct TlsIdentity {
    std::string certificatePem;   // the chain, the server's own certificate first
    std::string privateKeyPem;
};

class HttpServer
{
public:
    HttpServer(const Router &router, ServerLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Listens on host:port (port 0: any free port); returns the bound port. With a certificate and its key (PEM),
    // speaks HTTPS only. Throws std::runtime_error.
    int start(const std::string &host, int port, const TlsIdentity *tls = nullptr);
    void stop();

    struct PendingRequest;   // one request while it is read, kept by libmicrohttpd for us

private:
    const Router &m_router;
    ServerLimits m_limits;
    struct Daemon;
    std::unique_ptr<Daemon> m_daemon;
};

// Percent-decoding as browsers and Qt encode: %XX always, '+' as a space only where plusAsSpace.
std::string percentDecoded(std::string_view text, bool plusAsSpace);
// The query string split into decoded key/value pairs, in order.
HeaderList parseQueryString(std::string_view query);
