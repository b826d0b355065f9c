/*
 * Starts a separate gateway process on the test environment's settings file, with both its
 * listeners on port 0 and the caller's arguments appended, then reads its standard output line by
 * line until a "listening on host:port" line gives the plain HTTP address it serves. A start that
 * fails, an exit, or silence past the deadline ends in stop() and a thrown std::runtime_error
 * carrying what the process printed. The destructor and stop() both kill the process.
 */
#include "support/second_gateway.h"

#include "support/test_backend.h"
#include "support/test_environment.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

SecondGateway::SecondGateway(const TestBackend &backend, const QStringList &extraArguments)
    : SecondGateway(backend.environment(), extraArguments)
{
}

SecondGateway::SecondGateway(const TestEnvironment &environment, const QStringList &extraArguments)
{
    // Both are needed: the program to run and the settings file passed after --env.
    if (environment.gatewayProgram.isEmpty() || environment.environmentFile.isEmpty())
        throw std::runtime_error("ZELVORA_TEST_GATEWAY and ZELVORA_TEST_ENV_FILE are not set: run through ./dev test");

    // With separate channels, readLine sees only standard output, so only that is scanned for the
    // listening line; standard error is read just for the failure message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProgram(environment.gatewayProgram);
    // Its HTTPS listener on a free port too: the first gateway holds the one the settings name.
    m_process.setArguments(QStringList{u"--env"_s, environment.environmentFile, u"--port"_s, u"0"_s, u"--tls-port"_s,
                                       u"0"_s}
                           + extraArguments);
    m_process.start();
    if (!m_process.waitForStarted(15'000))
        throw std::runtime_error("the second gateway did not start: " + m_process.errorString().toStdString());

    static const QRegularExpression listening(uR"(listening on ([0-9.]+):(\d+))"_s);
    QByteArray output;
    // One deadline for the whole start: a gateway that keeps talking without ever listening must not hold the test.
    const QDeadlineTimer deadline(30'000);
    while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        // When no whole line is buffered and nothing arrives before the shared deadline, the loop
        // gives up rather than spinning.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            output += line;
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                m_url = QUrl(u"http://%1:%2"_s.arg(match.captured(1), match.captured(2)));
                return;
            }
        }
    }
    // A throwing constructor runs no destructor of this class, so the process is killed here
    // before the throw.
    const QByteArray errors = m_process.readAllStandardError();
    stop();
    throw std::runtime_error("the second gateway did not report its port: " + output.toStdString()
                             + errors.toStdString());
}

SecondGateway::~SecondGateway()
{
    stop();
}

void SecondGateway::stop()
{
    // A process that already ended needs nothing, so stop() may run again, as it does from the
    // destructor after an explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Killed at once, with no graceful shutdown; it then waits up to 10 s for the process to end.
    m_process.kill();
    m_process.waitForFinished(10'000);
}
