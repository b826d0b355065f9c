/*
 * Runs an httplib server on its own thread in front of a target gateway. Each request first takes
 * any pending fault, then is checked against the refusals, and otherwise is forwarded with its
 * headers and body; the target's answer is then copied back. A fault either loses the answer after
 * the target has carried the request out, or resets the connection half-way through the body. The
 * test's thread and the server's handler threads share the lists under refusedLock.
 */
#include "support/route_refusing_proxy.h"

#include <httplib.h>

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool entryMatches(const std::string &entry, const std::string &method, const std::string &path)
{
    // "GET /rest/v1/x" names one method of the path; a bare path names every method.
    const std::size_t space = entry.find(' ');
    // With no space the method is not checked; otherwise the text before the space must equal the
    // method exactly.
    const bool methodMatches = space == std::string::npos || entry.compare(0, space, method) == 0;
    // The path is compared whole, so "/rest/v1/x" does not match /rest/v1/x/y.
    return methodMatches && path == (space == std::string::npos ? entry : entry.substr(space + 1));
}

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// The server's socket of the connection a request came on: httplib hands its handlers no socket, but the two ports
// name the connection.
int connectionSocket(int localPort, int remotePort)
{
    // Every descriptor of this process is tried, and names that are not numbers are skipped.
    const QStringList descriptors = QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QString &name : descriptors) {
        bool number = false;
        const int fd = name.toInt(&number);
        if (!number)
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Descriptors that are not connected sockets fail one of the two calls and are skipped.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        // The first descriptor whose local and peer ports both match is taken; the addresses are
        // not compared.
        if (portOf(local) == localPort && portOf(peer) == remotePort)
            return fd;
    }
    return -1;
}

// The client sees its connection closed with nothing of the answer.
void closeWithoutAnswer(const httplib::Request &request)
{
    const int fd = connectionSocket(request.local_port, request.remote_port);
    // Shutting down both directions makes the client read end-of-stream with nothing of the
    // answer, while httplib keeps its descriptor. When no descriptor matches, nothing happens.
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
}

// The client sees its connection reset. The descriptor stays httplib's (it closes it later): an unconnected socket
// takes its place, and closing the connection's last descriptor with a zero linger sends the reset.
void resetConnection(const httplib::Request &request)
{
    const int fd = connectionSocket(request.local_port, request.remote_port);
    if (fd < 0)
        return;
    // Linger on with a zero timeout makes the final close drop any unsent data and send a reset.
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    const int standIn = socket(AF_INET, SOCK_STREAM, 0);
    if (standIn < 0) {
        shutdown(fd, SHUT_RDWR);
        return;
    }
    // dup2 closes the connection's last descriptor, which sends the reset; fd now names the
    // unconnected socket that httplib closes later.
    dup2(standIn, fd);
    close(standIn);
}

} // namespace

// State shared by the proxy's methods and the server's handler threads; the atomics are read
// without the lock.
struct RouteRefusingProxy::Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::string targetHost;
    int targetPort = 0;
    std::mutex refusedLock;
    struct Refusal {
        std::string entry;
        // These defaults are what refuse() gives: a 503 with a JSON message.
        int status = 503;
        std::string body = R"({"message":"refused by the test proxy"})";
        // A refusal marked this way applies only once faulted is set.
        bool afterFirstFault = false;
    };
    std::vector<Refusal> refused;
    std::atomic<int> refusedCount{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> faulted{false}; // a fault has been dealt
    // loseAnswer forwards the request and drops the answer; resetMidBody cuts the connection while
    // the body is being read.
    enum class Fault { loseAnswer, resetMidBody };
    struct PendingFault {
        std::string entry;
        Fault fault;
        int remaining; // everyRequest: no end
        int passing = 0; // requests let through untouched before the fault starts
    };
    std::vector<PendingFault> faults; // under refusedLock, as is `arrived`
    std::vector<std::pair<std::string, std::string>> arrived; // method and path of every request

    // The fault the request takes, if any, counted off.
    std::optional<Fault> takeFault(const httplib::Request &request)
    {
        // Every request is recorded for requestsTo(), whether or not it takes a fault. The first
        // matching fault with requests left wins, in the order the faults were added.
        const std::lock_guard lock(refusedLock);
        arrived.emplace_back(request.method, request.path);
        for (PendingFault &pending : faults) {
            // A spent fault (remaining 0) is skipped. A negative remaining is never counted down,
            // so it hits every matching request.
            if (pending.remaining == 0 || !entryMatches(pending.entry, request.method, request.path))
                continue;
            // Example: resetMidBody(path, 1, 2) lets the first two matching requests through and
            // resets the third.
            if (pending.passing > 0) {
                --pending.passing;
                continue;
            }
            if (pending.remaining > 0)
                --pending.remaining;
            // Setting this arms every refusal added with refuseAfterFirstFault(). It is never
            // cleared, not even by heal().
            faulted = true;
            return pending.fault;
        }
        return std::nullopt;
    }

    // Reads the body as it comes; a request due to be reset loses its connection half-way through.
    void handleWithBody(const httplib::Request &request, httplib::Response &response,
                        const httplib::ContentReader &reader)
    {
        const std::optional<Fault> fault = takeFault(request);
        const std::size_t length = request.get_header_value<std::size_t>("Content-Length");
        std::string body;
        bool whole = true;
        // Without a length or chunks there is no body (a DELETE): reading would wait for the connection to end.
        if (request.has_header("Content-Length") || request.get_header_value("Transfer-Encoding") == "chunked") {
            whole = reader([&](const char *data, std::size_t size) {
                body.append(data, size);
                // Returning false stops the read once half of the declared length has arrived; for
                // example, with Content-Length 1000 it stops at 500 bytes or more.
                return !(fault == Fault::resetMidBody && body.size() * 2 >= length);
            });
        }
        // A read that stopped early, whether from the fault or a broken client, leaves a half-read
        // request. The connection is reset, and the status set here only completes the handler.
        if (fault == Fault::resetMidBody || !whole) {
            resetConnection(request);
            response.status = 400;
            return;
        }
        // The body read in pieces is put on a copy of the request, so handle() sees it as if
        // httplib had read it.
        httplib::Request complete = request;
        complete.body = std::move(body);
        handle(complete, response, fault);
    }

    void handle(const httplib::Request &request, httplib::Response &response, std::optional<Fault> fault)
    {
        std::vector<Refusal> entries;
        {
            const std::lock_guard lock(refusedLock);
            // Working on a copy taken under the lock lets matching run while setters add entries.
            entries = refused;
        }
        // Refusals are tried in the order they were added, and the first match decides. A refused
        // request never reaches the target, and a fault it took stays counted.
        for (const auto &[entry, status, body, afterFirstFault] : entries) {
            if (afterFirstFault && !faulted)
                continue;
            if (entryMatches(entry, request.method, request.path)) {
                ++refusedCount;
                response.status = status;
                response.set_content(body, "application/json");
                return;
            }
        }
        // A request without a body reader, such as a GET, takes a reset fault here, before
        // anything is forwarded.
        if (fault == Fault::resetMidBody) {
            resetConnection(request);
            response.status = 400;
            return;
        }
        // A new client per request connects to the target, and reads may take up to 60 seconds.
        httplib::Client client(targetHost, targetPort);
        client.set_read_timeout(60, 0);
        httplib::Request forwarded;
        forwarded.method = request.method;
        // target keeps the query string, which path lacks.
        forwarded.path = request.target;
        forwarded.body = request.body;
        for (const auto &[name, value] : request.headers) {
            // Host and Content-Length are set anew for the target. The other excluded names are
            // entries httplib adds for the connection's addresses, not headers the client sent.
            if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" && name != "REMOTE_PORT"
                && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                forwarded.headers.emplace(name, value);
        }
        const httplib::Result result = client.send(forwarded);
        // The target has carried the request out by now; only the client's connection is closed,
        // whatever the result.
        if (fault == Fault::loseAnswer) {
            closeWithoutAnswer(request);
            response.status = 502;
            return;
        }
        if (!result) {
            response.status = 502;
            return;
        }
        response.status = result->status;
        response.body = result->body;
        for (const auto &[name, value] : result->headers) {
            // These three headers describe the target's connection; httplib sets its own for the
            // copied body.
            if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Connection")
                response.headers.emplace(name, value);
        }
    }
};

RouteRefusingProxy::RouteRefusingProxy(const QUrl &target, QStringList refusedPaths)
    : m_server(std::make_unique<Server>())
{
    m_server->targetHost = target.host().toStdString();
    m_server->targetPort = target.port(80);
    // Each path given here is refused from the start with the default 503.
    for (const QString &path : refusedPaths)
        m_server->refused.push_back({path.toStdString()});
    // The handlers capture the raw Server pointer; the destructor's stopAndJoin() ends the thread
    // before m_server is destroyed.
    const auto handler = [server = m_server.get()](const httplib::Request &request, httplib::Response &response) {
        server->handle(request, response, server->takeFault(request));
    };
    // Methods that may carry a body get a content reader, so the handler reads the body itself and
    // a reset can fall mid-body.
    const httplib::Server::HandlerWithContentReader bodyHandler
        = [server = m_server.get()](const httplib::Request &request, httplib::Response &response,
                                    const httplib::ContentReader &reader) {
              server->handleWithBody(request, response, reader);
          };
    // The pattern matches every path, so each request of a registered method reaches a handler.
    const std::string any = R"(/.*)";
    m_server->http.Get(any, handler);
    m_server->http.Post(any, bodyHandler);
    m_server->http.Patch(any, bodyHandler);
    m_server->http.Put(any, bodyHandler);
    m_server->http.Delete(any, bodyHandler);
    // Binds to a free port on the loopback address; a non-positive result means the bind failed.
    m_server->port = m_server->http.bind_to_any_port("127.0.0.1");
    if (m_server->port <= 0)
        throw std::runtime_error("the test proxy could not listen");
    m_server->thread = std::thread([server = m_server.get()] {
        server->http.listen_after_bind();
        server->finished = true;
    });
    // httplib's stop() does nothing until the loop runs, so a proxy destroyed at once would never end: the
    // constructor returns only once it is listening.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->http.is_running() && !m_server->finished) {
        if (std::chrono::steady_clock::now() > deadline) {
            stopAndJoin();
            throw std::runtime_error("the test proxy did not start listening within 10 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

RouteRefusingProxy::~RouteRefusingProxy()
{
    stopAndJoin();
}

void RouteRefusingProxy::stopAndJoin()
{
    // Repeated, since a stop() that lands before the loop starts is lost.
    while (!m_server->finished) {
        m_server->http.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (m_server->thread.joinable())
        m_server->thread.join();
}

QUrl RouteRefusingProxy::url() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server->port));
}

void RouteRefusingProxy::refuse(const QString &path)
{
    const std::lock_guard lock(m_server->refusedLock);
    m_server->refused.push_back({path.toStdString()});
}

void RouteRefusingProxy::refuseAfterFirstFault(const QString &path)
{
    const std::lock_guard lock(m_server->refusedLock);
    Server::Refusal refusal{path.toStdString()};
    refusal.afterFirstFault = true;
    m_server->refused.push_back(std::move(refusal));
}

void RouteRefusingProxy::answer(const QString &path, int status, const QByteArray &body)
{
    const std::lock_guard lock(m_server->refusedLock);
    // Goes into the same list as the refusals, but with the given status and body, so it follows
    // the same first-match order and is never forwarded.
    m_server->refused.push_back({path.toStdString(), status, body.toStdString()});
}

int RouteRefusingProxy::refusedCount() const
{
    return m_server->refusedCount.load();
}

void RouteRefusingProxy::loseAnswers(const QString &path, int times)
{
    const std::lock_guard lock(m_server->refusedLock);
    // Example: loseAnswers(path, 2) drops the answers of the next two matching requests, and later
    // ones pass.
    m_server->faults.push_back({path.toStdString(), Server::Fault::loseAnswer, times});
}

void RouteRefusingProxy::resetMidBody(const QString &path, int times, int afterPassing)
{
    const std::lock_guard lock(m_server->refusedLock);
    m_server->faults.push_back({path.toStdString(), Server::Fault::resetMidBody, times, afterPassing});
}

void RouteRefusingProxy::heal()
{
    const std::lock_guard lock(m_server->refusedLock);
    // Also clears the refusals given to the constructor, but not faulted, the recorded arrivals or
    // refusedCount.
    m_server->refused.clear();
    m_server->faults.clear();
}

int RouteRefusingProxy::requestsTo(const QString &path) const
{
    const std::string entry = path.toStdString();
    const std::lock_guard lock(m_server->refusedLock);
    // Counts with the same matching as the refusals, so a bare path counts requests of every
    // method.
    return int(std::count_if(m_server->arrived.cbegin(), m_server->arrived.cend(),
                             [&entry](const auto &request) { return entryMatches(entry, request.first, request.second); }));
}
