#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

class TestBackend;
struct TestEnvironment;

// Another gateway on the test backend's database, started with extra settings (e.g. {"--jwt-expiry", "3"} or
// {"--max-rows", "2"}) for a test that needs them. It listens on a free port and is killed when this object goes
// away, or by stop().
class SecondGateway
{
public:
    // Throws std::runtime_error when the gateway does not start.
    SecondGateway(const TestEnvironment &environment, const QStringList &extraArguments);
    SecondGateway(const TestBackend &backend, const QStringList &extraArguments);
    ~SecondGateway();

    const QUrl &url() const { return m_url; }
    int port() const { return m_url.port(); }
    // Ends the gateway: its address stops answering (connections are refused).
    void stop();

private:
    QProcess m_process;
    QUrl m_url;
};
