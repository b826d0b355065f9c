#pragma once

#include "platform/errors/app_error.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// A program could not be started, or ended without an exit code of its own (it crashed or was killed).
class ProcessStartError : public AppError
{
public:
    explicit ProcessStartError(QString detail);
};

// Starts other programs. The one seam between the program and the operating system's processes, so that the few
// flows that start one (the update installer) are tested by recording what they would start.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher();

    // Starts the program on its own, without waiting for it; it may outlive this process. False when it could not be
    // started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;

    // Runs the program to its end and gives its exit code. Throws ProcessStartError when it cannot be started or
    // ends without an exit code.
    virtual QCoro::Task<int> run(QString program, QStringList arguments) = 0;
};

// The operating system's processes, through QProcess (whose Windows quoting follows the command-line rules).
class SystemProcessLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    QCoro::Task<int> run(QString program, QStringList arguments) override;
};
