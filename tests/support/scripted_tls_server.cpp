/*
 * A local HTTPS server whose answers are scripted per request path. The constructor loads the key,
 * certificate chain and authorities named by the environment. Any failure is stored in m_problem
 * and the server is left not listening. Each accepted socket gets a receive buffer in m_pending,
 * and readRequest fills it until the header ends. It then records the head under the request path
 * and answers with the reply served for that path, or 404 when there is none. answer writes the
 * head and body and can withhold the head, cut the body short or leave the socket open.
 */
#include "support/scripted_tls_server.h"

#include "support/test_environment.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

using namespace Qt::StringLiterals;

namespace {

// Only 200, 302 and 404 get their usual phrase; every other code gets the same generic word.
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

ScriptedReply ScriptedReply::ok(QByteArray body)
{
    ScriptedReply reply;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::withStatus(int code, QByteArray body)
{
    ScriptedReply reply;
    reply.status = code;
    reply.body = std::move(body);
    return reply;
}

// The reply carries no body; the client finds the target in the encoded Location header.
ScriptedReply ScriptedReply::redirect(const QUrl &location)
{
    ScriptedReply reply;
    reply.status = 302;
    reply.headers.append({"Location", location.toEncoded()});
    return reply;
}

// answer writes nothing for this reply, so the client waits until it gives up or dropConnections
// aborts the socket.
ScriptedReply ScriptedReply::never()
{
    ScriptedReply reply;
    reply.withholdHead = true;
    return reply;
}

ScriptedTlsServer::ScriptedTlsServer(const TestEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_server(new QSslServer(this))
{
    // Each early return leaves m_problem non-empty, which makes isListening false even though the
    // server object exists.
    if (!environment.missingTls().isEmpty()) {
        m_problem = u"not set: "_s + environment.missingTls().join(u", "_s) + u" (run through ./dev test)"_s;
        return;
    }
    QFile keyFile(environment.tlsKeyFile);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        m_problem = u"cannot read "_s + environment.tlsKeyFile;
        return;
    }
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(environment.tlsCertificateFile);
    m_authorities = QSslCertificate::fromPath(environment.tlsCaFile);
    if (key.isNull() || chain.isEmpty() || m_authorities.isEmpty()) {
        m_problem = u"unreadable certificate, key or authority"_s;
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // The server asks the client for no certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(tls);
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, &ScriptedTlsServer::accept);
    // Port 0 lets the system pick a free port; url() reads the chosen one back.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        m_problem = m_server->errorString();
}

ScriptedTlsServer::~ScriptedTlsServer() = default;

bool ScriptedTlsServer::isListening() const
{
    return m_problem.isEmpty() && m_server->isListening();
}

void ScriptedTlsServer::serve(const QString &path, ScriptedReply reply)
{
    // Serving a path again replaces its earlier reply.
    m_replies.insert(path, std::move(reply));
}

QUrl ScriptedTlsServer::url(const QString &path, const QString &host) const
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(host);
    // If listening failed, serverPort is 0.
    url.setPort(m_server->serverPort());
    url.setPath(path);
    return url;
}

void ScriptedTlsServer::accept()
{
    // Drains every waiting connection in one signal. Sockets are parented to the server so they
    // end with it at the latest.
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(this);
        m_pending.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedTlsServer::dropConnections()
{
    // The keys are copied first because abort can emit disconnected, and that handler removes
    // entries from m_pending.
    const QList<QSslSocket *> sockets = m_pending.keys();
    for (QSslSocket *socket : sockets)
        socket->abort();
}

void ScriptedTlsServer::readRequest(QSslSocket *socket)
{
    QByteArray &received = m_pending[socket];
    received += socket->readAll();
    // Waits for more data until the blank line ending the head has arrived. Anything after it in
    // the buffer, such as a body, is cleared with the head.
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = received.left(end);
    received.clear();
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // For "GET /a.png HTTP/1.1" the path is "/a.png", including any query. That string must match
    // a path passed to serve exactly.
    const QString path = requestLine.size() >= 2 ? QString::fromUtf8(requestLine.at(1)) : QString();
    m_requests[path].append(head);
    answer(socket, m_replies.value(path, ScriptedReply::withStatus(404, "no such object")));
}

void ScriptedTlsServer::answer(QSslSocket *socket, const ScriptedReply &reply)
{
    if (reply.withholdHead)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    // contentLength left unset sends the body size, set to an empty value sends no header, and set
    // to a number sends that number. For example, a 10-byte body with sentBytes 4 declares 10 but
    // sends only 4 bytes.
    const std::optional<qint64> length = reply.contentLength.value_or(std::optional<qint64>(reply.body.size()));
    if (length)
        head += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(reply.sentBytes ? reply.body.left(*reply.sentBytes) : reply.body);
    // With any other ending the socket stays open after the write.
    if (reply.ending == ScriptedReply::Ending::close)
        socket->disconnectFromHost();
}
