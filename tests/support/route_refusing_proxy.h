#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <memory>

// A local HTTP proxy in front of the test backend that passes every request through, except those to the listed
// paths (e.g. "/rest/v1/rpc/list_my_admin_notifications", or "GET /rest/v1/question_sources" for one method of a
// path), which it answers with 503: one route of the real backend failing while the rest keep working.
class RouteRefusingProxy
{
public:
    // Throws std::runtime_error when it cannot listen.
    RouteRefusingProxy(const QUrl &target, QStringList refusedPaths);
    ~RouteRefusingProxy();

    QUrl url() const;
    // Refuses one more path (or method and path) from now on.
    void refuse(const QString &path);
    // Answers the path with this status and JSON body from now on, as a backend without that route would.
    void answer(const QString &path, int status, const QByteArray &body);
    // How many requests it has refused so far.
    int refusedCount() const;

private:
    void stopAndJoin();

    struct Server;
    std::unique_ptr<Server> m_server;
};
