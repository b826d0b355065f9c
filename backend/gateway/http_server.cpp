/*
 * Serves HTTP through libmicrohttpd with one thread per connection, turning each request into an
 * HttpRequest and passing it to a Router, which picks a handler by method and path pattern and
 * turns whatever the handler throws into a JSON reply in that route's ErrorStyle. For each
 * connection, noteConnection registers it with the ConnectionTracker and startRequest creates a
 * PendingRequest. handleAccess then checks the headers on its first call, gathers the body on the
 * following ones and dispatches on the last, and finishRequest frees the state. The tracker is
 * shared by every connection thread under its mutex: its watch thread shuts down connections whose
 * headers are overdue, and admit makes room for a new connection when the limit is reached. All
 * sizes and times come from ServerLimits.
 */
#include "http_server.h"

#include "database.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_set>

namespace {

// Header names compare without regard to ASCII case, so "content-length" and "Content-Length" are
// the same header.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Gives the value of one hex digit in either case, or -1, which makes percentDecoded keep the '%'
// as a plain character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The message goes into the JSON text as it is, without escaping.
std::string errorJson(std::string_view message)
{
    return R"({"message":")" + std::string(message) + R"("})";
}

} // namespace

// Decodes each %XX with two hex digits into one byte, so "a%2Fb" gives "a/b". A '%' without two
// valid digits after it stays literal: "%zz" and a trailing "%4" are copied unchanged. The path is
// decoded with plusAsSpace false and query parts with true, so '+' is a space only in the query.
std::string percentDecoded(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>((high << 4) | low);
                i += 2;
                continue;
            }
        }
        out += plusAsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

// Splits on '&' and then on the first '=' of each pair, so "a=1&&flag&b=x%20y" gives (a,1),
// (flag,"") and (b,"x y"). Empty pairs are skipped and repeated keys are all kept in order. The
// loop runs while start <= size so that the last pair is read even without a trailing '&'.
HeaderList parseQueryString(std::string_view query)
{
    HeaderList params;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        params.emplace_back(percentDecoded(key, true), percentDecoded(value, true));
    }
    return params;
}

bool HttpRequest::hasHeader(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto &header) { return sameName(header.first, name); });
}

// Returns the first header with this name, or empty when there is none; only hasHeader can tell a
// missing header from an empty one.
std::string HttpRequest::header(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

std::vector<std::string> HttpRequest::headerValues(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto &[key, value] : headers) {
        if (sameName(key, name))
            values.push_back(value);
    }
    return values;
}

// Parameter names, unlike header names, must match exactly, case included.
bool HttpRequest::hasParam(std::string_view name) const
{
    return std::any_of(params.begin(), params.end(), [&](const auto &param) { return param.first == name; });
}

std::string HttpRequest::param(std::string_view name) const
{
    for (const auto &[key, value] : params) {
        if (key == name)
            return value;
    }
    return {};
}

bool HttpRequest::isMultipartForm() const
{
    // Matches by prefix on the lowered value, so "Multipart/Form-Data; boundary=x" counts as a
    // multipart form.
    return lowered(header("Content-Type")).rfind("multipart/form-data", 0) == 0;
}

// Replaces the first header with the same name (ignoring case), so a handler can overwrite a
// header it set earlier; otherwise the header is appended.
void HttpResponse::setHeader(std::string name, std::string value)
{
    for (auto &header : headers) {
        if (sameName(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

std::string HttpResponse::header(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

HttpResponse HttpResponse::json(int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = "application/json; charset=utf-8";
    return response;
}

namespace {

// An error becomes a JSON response with the error's own extra headers.
HttpResponse fromError(const HttpError &error)
{
    HttpResponse response = HttpResponse::json(error.status, error.body);
    response.headers = error.headers;
    return response;
}

} // namespace

// The literal text before the first regex character becomes a prefix used to skip routes cheaply
// before running the regex; for "/functions/v1/([A-Za-z0-9_-]{1,100})" it is "/functions/v1/".
void Router::add(std::string method, const std::string &pattern, ErrorStyle style, RouteHandler handler)
{
    const std::size_t special = pattern.find_first_of("()[]{}.*+?\\^$|");
    m_routes.push_back(Route{std::move(method), pattern.substr(0, special), std::regex(pattern), std::move(style),
                             std::move(handler)});
}

// HEAD is routed as GET. Routes are tried in the order they were added. A path that matches some
// route under another method gives 405, and a path no route matches gives 404. Because the loop
// stops at the first route that matches, match still holds that route's groups, which are copied
// into request.matches: index 0 is the whole path and 1 the first group.
HttpResponse Router::dispatch(HttpRequest &request) const
{
    const std::string method = request.method == "HEAD" ? std::string("GET") : request.method;
    const Route *found = nullptr;
    bool pathKnown = false;
    std::smatch match;
    for (const Route &route : m_routes) {
        if (request.path.rfind(route.prefix, 0) != 0 || !std::regex_match(request.path, match, route.pattern))
            continue;
        pathKnown = true;
        if (route.method == method) {
            found = &route;
            break;
        }
    }
    if (!found)
        return HttpResponse::json(pathKnown ? 405 : 404,
                                  errorJson(pathKnown ? "Method not allowed" : "no Route matched with those values"));
    request.matches.assign(match.begin(), match.end());
    // HttpError goes out as thrown, SqlFailure through the route's database mapping, and any other
    // exception is logged and answered with the route's internal error.
    try {
        return found->handler(request);
    } catch (const HttpError &error) {
        return fromError(error);
    } catch (const SqlFailure &failure) {
        return fromError(found->style.database(failure));
    } catch (const std::exception &error) {
        std::cerr << "error in " << request.method << " " << request.path << ": " << error.what() << std::endl;
        return fromError(found->style.internal());
    } catch (...) {
        std::cerr << "error in " << request.method << " " << request.path << std::endl;
        return fromError(found->style.internal());
    }
}

// ---- the server ----

namespace {

using Clock = std::chrono::steady_clock;

// Ticks of the steady clock; they are compared only with m_deadline, which is converted to the
// same tick unit.
std::int64_t nowTicks()
{
    return Clock::now().time_since_epoch().count();
}

// One open connection as the slow-client defence sees it.
struct TrackedConnection {
    // Our own duplicate of the socket: shutting it down reaches the connection's socket even while
    // libmicrohttpd is closing its descriptor, and can never hit a descriptor reused by a newer connection.
    int socket = -1;
    // Set by handleAccess when a request's headers have been read, and cleared by finishRequest,
    // so that only connections still waiting for headers can be closed for being late.
    std::atomic<bool> headersComplete{false};
    std::atomic<std::int64_t> waitingSince{0}; // the connection opened, or its previous request ended
    // Once true, m_active has already been decremented for this connection, so closed must not
    // decrement it again.
    bool closing = false; // guarded by the tracker's mutex
};

// The open connections, the deadline for their headers, and room made for a new connection when all
// are taken. A watch thread closes the connections whose headers are overdue.
class ConnectionTracker
{
public:
    explicit ConnectionTracker(const ServerLimits &limits)
        : m_limit(limits.connectionLimit)
        , m_deadline(
              std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(limits.headerDeadlineSeconds)).count())
    {
    }

    ~ConnectionTracker() { stopWatching(); }

    // Duplicates the descriptor with close-on-exec so it cannot leak into child processes. A
    // connection without a known socket gets -1, and admit and watch then never shut it down.
    TrackedConnection *opened(int socket)
    {
        auto *connection = new TrackedConnection;
        connection->socket = socket >= 0 ? ::fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1;
        connection->waitingSince = nowTicks();
        const std::lock_guard lock(m_mutex);
        m_open.insert(connection);
        ++m_active;
        return connection;
    }

    // Called when libmicrohttpd reports the connection ended, whether it ended normally or through
    // closeLocked. The entry is removed before its duplicate descriptor is closed and the object
    // freed, so watch and admit can no longer reach it.
    void closed(TrackedConnection *connection)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open.erase(connection);
            if (!connection->closing)
                --m_active;
        }
        if (connection->socket >= 0)
            ::close(connection->socket);
        delete connection;
    }

    // Whether a new connection may come in: there is room, or room was made by closing the connection
    // that has waited longest for its headers.
    bool admit()
    {
        const std::lock_guard lock(m_mutex);
        if (m_active < m_limit)
            return true;
        TrackedConnection *longestWaiting = nullptr;
        for (TrackedConnection *connection : m_open) {
            if (connection->closing || connection->headersComplete || connection->socket < 0)
                continue;
            if (!longestWaiting || connection->waitingSince < longestWaiting->waitingSince)
                longestWaiting = connection;
        }
        if (!longestWaiting)
            return false;
        closeLocked(*longestWaiting);
        return true;
    }

    void startWatching()
    {
        m_watch = std::thread([this] { watch(); });
    }

    // Safe to call more than once: after the first join the thread is no longer joinable.
    void stopWatching()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
    }

private:
    // Must be called with m_mutex held. The connection stays in m_open until closed runs on its
    // own thread.
    void closeLocked(TrackedConnection &connection)
    {
        connection.closing = true;
        --m_active;
        // The connection's own thread then reads the end of the stream and closes it.
        ::shutdown(connection.socket, SHUT_RDWR);
    }

    // Wakes every 200 ms, or early when stopping. With a deadline of 10 s, a connection still
    // without headers 10.2 s after it opened, or after its last request ended, is shut down on the
    // next pass.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            const std::int64_t overdue = nowTicks() - m_deadline;
            for (TrackedConnection *connection : m_open) {
                if (!connection->closing && !connection->headersComplete && connection->socket >= 0
                    && connection->waitingSince < overdue)
                    closeLocked(*connection);
            }
        }
    }

    const std::size_t m_limit;
    const std::int64_t m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_set<TrackedConnection *> m_open;
    // Can be lower than m_open.size(), because connections being closed no longer take up a place
    // for admit.
    std::size_t m_active = 0; // open and not being closed
    bool m_stopping = false;
    std::thread m_watch;
};

struct AccessContext {
    const Router *router;
    const ServerLimits *limits;
};

} // namespace

// The AccessContext lives here so that its address, handed to libmicrohttpd, stays valid for the
// daemon's whole life.
struct HttpServer::Daemon {
    MHD_Daemon *daemon = nullptr;
    AccessContext access;
    std::unique_ptr<ConnectionTracker> tracker;
};

// One request on its way in: what was read so far, and whether it has already been refused.
struct HttpServer::PendingRequest {
    std::string target;        // the request target as sent (path and query, still encoded)
    TrackedConnection *connection = nullptr;
    bool headersChecked = false;
    // Set when the body is to be read and thrown away; the refusal is sent only once the last of
    // the body has arrived.
    std::optional<HttpError> refusal;
    HttpRequest request;
};

namespace {

// The body moves into a heap string that the response owns and deletes through the free callback,
// and it is deleted here when the response cannot be created. Destroying our handle right after
// queueing is allowed because libmicrohttpd keeps its own reference until the reply is sent.
MHD_Result queue(MHD_Connection *connection, HttpResponse reply, bool close)
{
    auto *body = new std::string(std::move(reply.body));
    MHD_Response *response = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), body->data(), [](void *cls) { delete static_cast<std::string *>(cls); }, body);
    if (!response) {
        delete body;
        return MHD_NO;
    }
    if (!reply.contentType.empty())
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
    for (const auto &[name, value] : reply.headers) {
        // Framing is the server's own business.
        if (sameName(name, "Content-Length") || sameName(name, "Transfer-Encoding") || sameName(name, "Connection"))
            continue;
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    if (close)
        MHD_add_response_header(response, "Connection", "close");
    const MHD_Result result = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return result;
}

HttpError plainRefusal(int status, std::string_view message)
{
    return HttpError{status, errorJson(message), {}};
}

// Refuses framing that two parties could read two ways (request smuggling) and the headers beyond
// our limits. libmicrohttpd itself refuses a Content-Length that is not a plain number.
std::optional<HttpError> checkHeaders(const HttpRequest &request, const ServerLimits &limits)
{
    // The size is counted roughly as it looks on the wire: name, value and four bytes for colon,
    // space and line end per header.
    if (request.headers.size() > limits.maxHeaderCount)
        return plainRefusal(431, "Too many request headers");
    std::size_t bytes = 0;
    for (const auto &[name, value] : request.headers)
        bytes += name.size() + value.size() + 4;
    if (bytes > limits.maxHeaderBytes)
        return plainRefusal(431, "Request headers are too large");

    // Examples: two Content-Length headers, "12abc", "gzip, chunked", or chunked together with
    // Content-Length each give 400, because each could be read two ways.
    const std::vector<std::string> lengths = request.headerValues("Content-Length");
    const std::vector<std::string> encodings = request.headerValues("Transfer-Encoding");
    if (lengths.size() > 1)
        return plainRefusal(400, "Content-Length is given more than once");
    for (const std::string &length : lengths) {
        if (length.empty() || !std::all_of(length.begin(), length.end(), [](unsigned char c) { return std::isdigit(c); }))
            return plainRefusal(400, "Content-Length is not a number");
    }
    if (!encodings.empty()) {
        if (encodings.size() > 1 || lowered(encodings.front()) != "chunked")
            return plainRefusal(400, "Only the chunked transfer coding is accepted");
        if (!lengths.empty())
            return plainRefusal(400, "Content-Length and Transfer-Encoding are both given");
    }
    return std::nullopt;
}

// A declared body over the limit is read and dropped before the refusal, so that the client, still
// sending, hears 413 instead of a reset; past drainLimit it is cut off at once.
enum class Oversize { No, Drain, CutOff };

// A length over 12 digits is cut off without parsing, which also keeps stoull within range. With a
// limit of 1,000 bytes, a declared 3,000 is drained (it is within four times the limit) and 5,000
// is cut off at once.
Oversize declaredOversize(const HttpRequest &request, const ServerLimits &limits)
{
    const std::string length = request.header("Content-Length");
    if (length.empty())
        return Oversize::No;
    if (length.size() > 12)
        return Oversize::CutOff;
    const unsigned long long bytes = std::stoull(length);
    if (bytes <= limits.maxBodyBytes)
        return Oversize::No;
    return bytes <= 4 * static_cast<unsigned long long>(limits.maxBodyBytes) ? Oversize::Drain : Oversize::CutOff;
}

MHD_Result collectHeader(void *cls, MHD_ValueKind, const char *key, size_t keySize, const char *value,
                         size_t valueSize)
{
    auto *headers = static_cast<HeaderList *>(cls);
    // A header that has no value is stored with an empty value.
    headers->emplace_back(std::string(key, keySize), value ? std::string(value, valueSize) : std::string());
    return MHD_YES;
}

// Used as the URI log hook because libmicrohttpd calls it first for every request. The pointer it
// returns becomes the request context that handleAccess and finishRequest receive. The
// TrackedConnection comes from the socket context that noteConnection set.
void *startRequest(void *, const char *uri, MHD_Connection *connection)
{
    auto *state = new HttpServer::PendingRequest;
    state->target = uri ? uri : "";
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    state->connection = info ? static_cast<TrackedConnection *>(info->socket_context) : nullptr;
    return state;
}

// Only a request that completed normally starts a new wait for headers, which gives the next
// request on a kept-alive connection the full deadline again.
void finishRequest(void *, MHD_Connection *, void **context, MHD_RequestTerminationCode code)
{
    auto *state = static_cast<HttpServer::PendingRequest *>(*context);
    // Any other ending closes the connection.
    if (state && state->connection && code == MHD_REQUEST_TERMINATED_COMPLETED_OK) {
        // The wait for the next request's headers starts now.
        state->connection->waitingSince = nowTicks();
        state->connection->headersComplete = false;
    }
    delete state;
    *context = nullptr;
}

// STARTED registers the connection. Any other code is treated as its close, and the socket context
// is cleared so closed runs once.
void noteConnection(void *cls, MHD_Connection *connection, void **socketContext, MHD_ConnectionNotificationCode code)
{
    auto *tracker = static_cast<ConnectionTracker *>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        *socketContext = tracker->opened(info ? info->connect_fd : -1);
    } else if (*socketContext) {
        tracker->closed(static_cast<TrackedConnection *>(*socketContext));
        *socketContext = nullptr;
    }
}

MHD_Result admitConnection(void *cls, const sockaddr *, socklen_t)
{
    return static_cast<ConnectionTracker *>(cls)->admit() ? MHD_YES : MHD_NO;
}

// Each connection may hold two descriptors (its socket and the tracker's duplicate).
void raiseDescriptorLimit(unsigned connections)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = 2 * static_cast<rlim_t>(connections) + 256;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

HttpServer::HttpServer(const Router &router, ServerLimits limits)
    : m_router(router)
    , m_limits(limits)
    , m_daemon(std::make_unique<Daemon>())
{
}

HttpServer::~HttpServer()
{
    stop();
}

namespace {

// libmicrohttpd calls this several times per request: once when the headers are read, then once
// per piece of body, then a last time with nothing left. Returning MHD_YES without queueing a
// reply makes it keep reading, and MHD_NO ends the connection.
MHD_Result handleAccess(void *cls, MHD_Connection *connection, const char *, const char *method, const char *,
                        const char *uploadData, size_t *uploadSize, void **context)
{
    const auto *access = static_cast<const AccessContext *>(cls);
    auto *state = static_cast<HttpServer::PendingRequest *>(*context);
    if (!state)
        return MHD_NO;
    HttpRequest &request = state->request;

    // All header checks happen on the first call, before any body is read, so a refusal here never
    // buffers body bytes. A refusal queued on this call closes the connection, since the body that
    // may follow is never read.
    if (!state->headersChecked) {
        state->headersChecked = true;
        if (state->connection)
            state->connection->headersComplete = true;
        request.method = method;
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, collectHeader, &request.headers);
        const std::size_t question = state->target.find('?');
        request.path = percentDecoded(std::string_view(state->target).substr(0, question), false);
        if (question != std::string::npos)
            request.params = parseQueryString(std::string_view(state->target).substr(question + 1));
        if (auto refusal = checkHeaders(request, *access->limits))
            return queue(connection, fromError(*refusal), true);
        switch (declaredOversize(request, *access->limits)) {
        case Oversize::No:
            break;
        case Oversize::Drain:
            state->refusal = plainRefusal(413, "Request body is too large");
            break;
        case Oversize::CutOff:
            return queue(connection, fromError(plainRefusal(413, "Request body is too large")), true);
        }
        return MHD_YES;
    }

    // Setting *uploadSize to 0 marks the piece as consumed. Once a refusal is set, later pieces
    // are dropped, so a chunked body that grows past the limit costs no more memory than the
    // limit.
    if (*uploadSize > 0) {
        if (!state->refusal) {
            if (request.body.size() + *uploadSize > access->limits->maxBodyBytes) {
                state->refusal = plainRefusal(413, "Request body is too large");
                request.body.clear();
                request.body.shrink_to_fit();
            } else {
                request.body.append(uploadData, *uploadSize);
            }
        }
        *uploadSize = 0;
        return MHD_YES;
    }

    if (state->refusal)
        return queue(connection, fromError(*state->refusal), true);
    return queue(connection, access->router->dispatch(request), false);
}

} // namespace

// host must be an IPv4 literal. Port 0 binds any free port, and the bound port is returned.
int HttpServer::start(const std::string &host, int port, const TlsIdentity *tls)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + host);

    m_daemon->access = AccessContext{&m_router, &m_limits};
    // The tracker must exist before the daemon starts, since its address is passed as the context
    // of the accept and connection callbacks.
    m_daemon->tracker = std::make_unique<ConnectionTracker>(m_limits);
    // Connections closed to make room still count for libmicrohttpd until their threads end.
    const unsigned hardLimit = m_limits.connectionLimit + m_limits.connectionLimit / 4 + 16;
    raiseDescriptorLimit(hardLimit);
    unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ITC;
    // Without TLS, the array starts with MHD_OPTION_END, so MHD_OPTION_ARRAY adds nothing.
    MHD_OptionItem tlsOptions[] = {{MHD_OPTION_END, 0, nullptr},
                                   {MHD_OPTION_END, 0, nullptr},
                                   {MHD_OPTION_END, 0, nullptr}};
    if (tls) {
        flags |= MHD_USE_TLS;
        tlsOptions[0] = {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char *>(tls->certificatePem.c_str())};
        tlsOptions[1] = {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char *>(tls->privateKeyPem.c_str())};
    }
    // One option and its values per line.
    // clang-format off
    m_daemon->daemon = MHD_start_daemon(
        flags, static_cast<uint16_t>(port), admitConnection, m_daemon->tracker.get(), handleAccess, &m_daemon->access,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr *>(&address),
        MHD_OPTION_URI_LOG_CALLBACK, startRequest, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, finishRequest, nullptr,
        MHD_OPTION_NOTIFY_CONNECTION, noteConnection, m_daemon->tracker.get(),
        MHD_OPTION_CONNECTION_LIMIT, hardLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, m_limits.idleTimeoutSeconds,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, m_limits.listenBacklog,
        // Headers live in this pool: a request whose headers outgrow it is refused (431) without growing memory.
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(2 * m_limits.maxHeaderBytes + 16 * 1024),
        MHD_OPTION_ARRAY, tlsOptions, MHD_OPTION_END);
    // clang-format on
    if (!m_daemon->daemon)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    m_daemon->tracker->startWatching();
    const MHD_DaemonInfo *info = MHD_get_daemon_info(m_daemon->daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : port;
}

// The daemon is stopped first because stopping it ends its connections, which calls closed on the
// tracker; resetting the tracker before that would leave those calls without it. The null checks
// make a second call, such as the one from the destructor, do nothing.
void HttpServer::stop()
{
    if (m_daemon && m_daemon->daemon) {
        MHD_stop_daemon(m_daemon->daemon);
        m_daemon->daemon = nullptr;
    }
    if (m_daemon && m_daemon->tracker) {
        m_daemon->tracker->stopWatching();
        m_daemon->tracker.reset();
    }
}
