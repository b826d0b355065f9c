/*
 * Starts the update script for a staged package. It chooses a plain detached start or an elevated
 * one by probing whether the running program's folder accepts a new file. The public method
 * forwards to a free coroutine that holds a copy of the host description and a reference to the
 * launcher, so it can carry on after the installer object is deleted. The script is written into
 * the package's working folder first, and a failure there is thrown. Failures of the probe or the
 * launch come back as a not-started result with a message.
 */
#include "features/updates/data/update_installer.h"

#include "features/updates/domain/update_installer_command.h"
#include "features/updates/domain/update_installer_script.h"
#include "platform/errors/app_error.h"
#include "platform/process/process_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString noExecutableText = u"تعذر تحديد ملف تشغيل البرنامج الحالي."_s;
const QString elevationRefusedText = u"لم يتم منح الإذن المطلوب لتثبيت التحديث."_s;
const QString launchFailedText = u"تعذر تشغيل أداة تثبيت التحديث."_s;

QString inFolder(const QString &folder, const QString &name)
{
    // The path is joined in Qt's form and converted back, so a folder given with backslashes gets
    // the name appended with a backslash too.
    return QDir::toNativeSeparators(QDir(QDir::fromNativeSeparators(folder)).filePath(name));
}

void writeScript(const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial script behind.
    QSaveFile file(path);
    const QByteArray script = updateInstallerScript();
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() || !file.commit())
        throw AppError(u"تعذر كتابة أداة تثبيت التحديث: %1"_s.arg(file.errorString()));
}

UpdateInstallLaunchResult notStarted(const QString &message)
{
    return UpdateInstallLaunchResult{false, message};
}

} // namespace

UpdateInstallerHost UpdateInstallerHost::current()
{
    // An unset SystemRoot yields an empty string here.
    return UpdateInstallerHost{QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                               QCoreApplication::applicationPid(), qEnvironmentVariable("SystemRoot")};
}

UpdateInstaller::UpdateInstaller(ProcessLauncher &launcher, UpdateInstallerHost host)
    : m_launcher(launcher)
    , m_host(std::move(host))
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<UpdateInstallLaunchResult> launchInstaller(UpdateInstallerHost host, ProcessLauncher &launcher,
                                                       StagedUpdatePackage staged)
{
    // Taken before the first suspension: the installer may be gone when the launch resumes.

    const QFileInfo executable(QDir::fromNativeSeparators(host.executablePath));
    // An empty path and a path that is not a regular file both stop here, before anything is
    // written.
    if (host.executablePath.isEmpty() || !executable.isFile())
        co_return notStarted(noExecutableText);
    const QString installDir = QDir::toNativeSeparators(executable.absolutePath());

    const QString scriptPath = inFolder(staged.workingDirectory, u"install_update.ps1"_s);
    // Called outside the try below, so an AppError from writing the script reaches the caller
    // instead of becoming the launch failure message.
    writeScript(scriptPath);

    const QString powerShell = UpdateInstallerCommand::powerShellPath(host.systemRoot);
    UpdateInstallerCommand::ScriptArguments script;
    script.scriptPath = scriptPath;
    script.parentPid = host.processId;
    script.installDir = installDir;
    script.packagePath = staged.zipFile;
    script.exeName = executable.fileName();
    script.targetVersion = staged.manifest.version;
    script.packageSha256 = staged.manifest.sha256;
    const QStringList arguments = UpdateInstallerCommand::argumentList(script);

    std::optional<UpdateInstallLaunchResult> result;
    try {
        // A folder that refuses the probe takes the elevated branch instead of failing.
        const bool writable = co_await UpdateInstaller::canWriteDirectory(installDir, host.processId);
        if (writable) {
            const bool started = launcher.startDetached(powerShell, arguments);
            result = started ? UpdateInstallLaunchResult{true, std::nullopt} : notStarted(launchFailedText);
        } else {
            const QString command = UpdateInstallerCommand::elevatedCommand(powerShell, scriptPath, arguments.mid(5));
            const QStringList elevation{u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-Command"_s, command};
            // Unlike the detached start above, this run is awaited for its exit code, so the
            // result reflects whether the elevated start went through.
            const int exitCode = co_await launcher.run(powerShell, elevation);
            // Not 0: the user declined the prompt, or it could not be shown.
            result = exitCode == 0 ? UpdateInstallLaunchResult{true, std::nullopt} : notStarted(elevationRefusedText);
        }
    } catch (const std::exception &) {
        // Any standard exception from the probe or the launcher becomes the launch failure message
        // instead of escaping the coroutine.
        result = notStarted(launchFailedText);
    }
    // Every branch above sets the result, so it is engaged here.
    co_return *result;
}

} // namespace run
} // namespace

QCoro::Task<UpdateInstallLaunchResult> UpdateInstaller::launchInstaller(StagedUpdatePackage staged)
{
    return run::launchInstaller(m_host, m_launcher, std::move(staged));
}

QCoro::Task<bool> UpdateInstaller::canWriteDirectory(QString folder, qint64 processId)
{
    // The process id in the name keeps two running copies from probing with the same file.
    const QString probe = inFolder(folder, u".update_write_test_%1.tmp"_s.arg(processId));
    QFile file(probe);
    const bool written = file.open(QIODevice::WriteOnly) && file.write("test") == 4 && file.flush();
    file.close();
    // The folder counts as writable only if both the write and the removal succeed; a folder that
    // allows creating a file but not deleting it counts as not writable. Any probe left behind is
    // removed on the way out.
    if (written && QFile::remove(probe))
        co_return true;
    if (QFile::exists(probe))
        QFile::remove(probe);
    co_return false;
}
