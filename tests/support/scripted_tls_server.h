#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QSslServer;
class QSslSocket;
struct TestEnvironment;

// An HTTPS server on 127.0.0.1 that answers each path as a test scripts it: a status, headers and a body, sent whole,
// cut short, stalled or never. It serves the certificate that the local authority of ./dev test signed for 127.0.0.1
// and localhost, so a client trusts it through that authority (certificateAuthorities()).
//
//   ScriptedTlsServer server(environment);
//   server.serve(u"/latest.json"_s, ScriptedReply::ok(manifestBytes));
//   UpdateService service(server.url(u"/latest.json"_s), server.certificateAuthorities());
class ScriptedReply
{
public:
    enum class Ending {
        close, // the connection closes after what was sent
        stall, // the connection stays open and nothing more comes
    };

    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The Content-Length announced: the body's size unless set; none announces no length (the body ends at the close).
    std::optional<std::optional<qint64>> contentLength;
    // Only this much of the body is sent, then the ending; all of it when not set.
    std::optional<qint64> sentBytes;
    Ending ending = Ending::close;
    // No answer at all: the request is read and the connection stays open.
    bool withholdHead = false;

    static ScriptedReply ok(QByteArray body);
    static ScriptedReply withStatus(int code, QByteArray body = {});
    static ScriptedReply redirect(const QUrl &location);
    static ScriptedReply never();
};

class ScriptedTlsServer : public QObject
{
    Q_OBJECT

public:
    // Listens at once; isListening() tells whether the environment named the certificate and the port was free.
    explicit ScriptedTlsServer(const TestEnvironment &environment, QObject *parent = nullptr);
    ~ScriptedTlsServer() override;

    bool isListening() const;
    QString problem() const { return m_problem; }

    // Unscripted paths answer 404.
    void serve(const QString &path, ScriptedReply reply);
    // The address of a path here; host: "127.0.0.1" or "localhost" (both in the certificate).
    QUrl url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;
    QList<QSslCertificate> certificateAuthorities() const { return m_authorities; }

    // Closes every connection still open (a withheld answer, a stalled body).
    void dropConnections();

    int requestCount(const QString &path) const { return m_requests.value(path).size(); }
    // The request heads received for a path (request line and headers), in order.
    QList<QByteArray> requests(const QString &path) const { return m_requests.value(path); }

private:
    void accept();
    void readRequest(QSslSocket *socket);
    void answer(QSslSocket *socket, const ScriptedReply &reply);

    QSslServer *m_server;
    QList<QSslCertificate> m_authorities;
    QString m_problem;
    QHash<QString, ScriptedReply> m_replies;
    QHash<QString, QList<QByteArray>> m_requests;
    QHash<QSslSocket *, QByteArray> m_pending; // every open connection, with what it sent so far
};
