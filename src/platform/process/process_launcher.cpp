#include "platform/process/process_launcher.h"

#include "platform/async/delete_later.h"

#include <QCoroProcess>
#include <QProcess>

using namespace Qt::StringLiterals;

ProcessStartError::ProcessStartError(QString detail)
    : AppError(std::move(detail))
{
}

ProcessLauncher::~ProcessLauncher() = default;

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QCoro::Task<int> SystemProcessLauncher::run(QString program, QStringList arguments)
{
    // Released from the event loop: QCoro resumes us from the process's own signals.
    const DeleteLaterPointer<QProcess> process(new QProcess);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Starting is quick, and a program that does not exist must fail at once, not after a waiting time.
    process->start();
    if (!process->waitForStarted())
        throw ProcessStartError(u"%1: %2"_s.arg(program, process->errorString()));
    process->closeWriteChannel();
    // The elevated installer's PowerShell ends once the user has answered the system's prompt, however long that takes.
    co_await qCoro(*process).waitForFinished(std::chrono::milliseconds(-1));
    if (process->state() != QProcess::NotRunning || process->exitStatus() != QProcess::NormalExit)
        throw ProcessStartError(u"%1: %2"_s.arg(program, process->errorString()));
    co_return process->exitCode();
}
