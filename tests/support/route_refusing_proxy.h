#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <memory>

// A local HTTP proxy in front of the test backend that passes every request through, except those to the listed
// paths (e.g. "/rest/v1/rpc/list_my_admin_notifications", or "GET /rest/v1/question_sources" for one method of a
// path), which it answers with 503: one route of the real backend failing while the rest keep working. It also
// breaks connections as a poor link does, for the next few requests to a path: after the backend has carried a
// request out (its answer is lost), or before the backend has seen it (reset part-way through the body).
class RouteRefusingProxy
{
public:
    // Throws std::runtime_error when it cannot listen.
    RouteRefusingProxy(const QUrl &target, QStringList refusedPaths);
    ~RouteRefusingProxy();

    QUrl url() const;
    // Refuses one more path (or method and path) from now on.
    void refuse(const QString &path);
    // Refuses the path (or method and path) with 503 once the first fault below has been dealt, and from then on:
    // the reads that follow a broken write failing too, while the reads before it work.
    void refuseAfterFirstFault(const QString &path);
    // Answers the path with this status and JSON body from now on, as a backend without that route would.
    void answer(const QString &path, int status, const QByteArray &body);
    // How many requests it has refused so far.
    int refusedCount() const;

    // How many of the following requests a fault takes; the rest pass again.
    static constexpr int everyRequest = -1;
    // The next `times` requests to the path reach the backend, which carries them out; then the connection closes
    // without a byte of the answer, as when a link drops. (Qt's HTTP stack sends such a request again at once, on
    // a new connection, which counts as the next request.)
    void loseAnswers(const QString &path, int times = 1);
    // The next `times` requests to the path are cut off with a reset once half their body has arrived (a request
    // without a body at once): the backend never sees them. The first `afterPassing` requests pass untouched.
    void resetMidBody(const QString &path, int times = 1, int afterPassing = 0);
    // Passes every request from now on: no more refusals, answers or faults.
    void heal();
    // How many requests to the path (or method and path) have arrived so far, the broken ones included.
    int requestsTo(const QString &path) const;

private:
    void stopAndJoin();

    struct Server;
    std::unique_ptr<Server> m_server;
};
