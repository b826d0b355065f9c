#include "support/route_refusing_proxy.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

struct RouteRefusingProxy::Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::string targetHost;
    int targetPort = 0;
    std::mutex refusedLock;
    struct Refusal {
        std::string entry;
        int status = 503;
        std::string body = R"({"message":"refused by the test proxy"})";
    };
    std::vector<Refusal> refused;
    std::atomic<int> refusedCount{0};
    std::atomic<bool> finished{false};

    void handle(const httplib::Request &request, httplib::Response &response)
    {
        std::vector<Refusal> entries;
        {
            const std::lock_guard lock(refusedLock);
            entries = refused;
        }
        for (const auto &[entry, status, body] : entries) {
            // "GET /rest/v1/x" refuses one method of the path; a bare path refuses every method.
            const std::size_t space = entry.find(' ');
            const bool methodMatches = space == std::string::npos || entry.compare(0, space, request.method) == 0;
            const std::string path = space == std::string::npos ? entry : entry.substr(space + 1);
            if (methodMatches && request.path == path) {
                ++refusedCount;
                response.status = status;
                response.set_content(body, "application/json");
                return;
            }
        }
        httplib::Client client(targetHost, targetPort);
        client.set_read_timeout(60, 0);
        httplib::Request forwarded;
        forwarded.method = request.method;
        forwarded.path = request.target;
        forwarded.body = request.body;
        for (const auto &[name, value] : request.headers) {
            if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" && name != "REMOTE_PORT"
                && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                forwarded.headers.emplace(name, value);
        }
        const httplib::Result result = client.send(forwarded);
        if (!result) {
            response.status = 502;
            return;
        }
        response.status = result->status;
        response.body = result->body;
        for (const auto &[name, value] : result->headers) {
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
    for (const QString &path : refusedPaths)
        m_server->refused.push_back({path.toStdString()});
    const auto handler = [server = m_server.get()](const httplib::Request &request, httplib::Response &response) {
        server->handle(request, response);
    };
    const std::string any = R"(/.*)";
    m_server->http.Get(any, handler);
    m_server->http.Post(any, handler);
    m_server->http.Patch(any, handler);
    m_server->http.Put(any, handler);
    m_server->http.Delete(any, handler);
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

void RouteRefusingProxy::answer(const QString &path, int status, const QByteArray &body)
{
    const std::lock_guard lock(m_server->refusedLock);
    m_server->refused.push_back({path.toStdString(), status, body.toStdString()});
}

int RouteRefusingProxy::refusedCount() const
{
    return m_server->refusedCount.load();
}
