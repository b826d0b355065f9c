/*
 * Records every launch together with whether it was detached, and answers from the public fields
 * detachedStarts and runExitCode.
 */
#include "support/recording_process_launcher.h"

using namespace Qt::StringLiterals;

bool RecordingProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    m_launches.append(Launch{program, arguments, true});
    return detachedStarts;
}

QCoro::Task<int> RecordingProcessLauncher::run(QString program, QStringList arguments)
{
    m_launches.append(Launch{program, arguments, false});
    // An empty runExitCode throws, as if the program could not be found.
    if (!runExitCode)
        throw ProcessStartError(program + u": no such program"_s);
    co_return *runExitCode;
}
