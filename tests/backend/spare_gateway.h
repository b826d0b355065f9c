#pragma once

// A second gateway process for tests that need other settings than the shared one (a short token
// lifetime, a database that is not there): same settings file, any free port, stopped on destruction.

#include "backend/gateway_test_env.h"

#include <QProcess>
#include <QStringList>
#include <QTest>

#include <httplib.h>

class SpareGateway
{
public:
    ~SpareGateway()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

    // Starts it with --env, --port 0 and extraArguments; false with *error set when it does not listen.
    bool start(const GatewayTestEnv &env, const QStringList &extraArguments, QString *error)
    {
        if (env.gatewayBinary().isEmpty() || env.envFile().isEmpty()) {
            *error = QStringLiteral("ZELVORA_TEST_GATEWAY and ZELVORA_TEST_ENV_FILE are needed: run the tests through ./dev test");
            return false;
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(env.gatewayBinary(),
                        QStringList{QStringLiteral("--env"), env.envFile(), QStringLiteral("--port"), QStringLiteral("0")}
                            + extraArguments);
        if (!m_process.waitForStarted()) {
            *error = m_process.errorString();
            return false;
        }
        QDeadlineTimer deadline(10000);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_process.waitForReadyRead(100);
        const QString firstLine = QString::fromUtf8(m_process.readLine()).trimmed();
        if (!firstLine.startsWith(QStringLiteral("listening on 127.0.0.1:"))) {
            *error = QStringLiteral("the spare gateway did not start: ") + firstLine;
            return false;
        }
        m_port = firstLine.section(QLatin1Char(':'), -1).toInt();
        return m_port > 0;
    }

    int port() const { return m_port; }
    httplib::Client client() const { return GatewayTestEnv::client("127.0.0.1", m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};
