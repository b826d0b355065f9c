#pragma once

#include "platform/process/process_launcher.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A ProcessLauncher that starts nothing: it notes what it was asked to start and answers as the test sets it.
class RecordingProcessLauncher final : public ProcessLauncher
{
public:
    struct Launch {
        QString program;
        QStringList arguments;
        bool detached = false;
    };

    bool startDetached(const QString &program, const QStringList &arguments) override;
    QCoro::Task<int> run(QString program, QStringList arguments) override;

    const QList<Launch> &launches() const { return m_launches; }

    // What startDetached answers.
    bool detachedStarts = true;
    // What run() yields; none: it cannot start the program.
    std::optional<int> runExitCode = 0;

private:
    QList<Launch> m_launches;
};
