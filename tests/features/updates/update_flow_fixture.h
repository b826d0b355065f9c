#pragma once

#include "features/updates/data/update_installer.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_available_dialog_controller.h"
#include "features/updates/update_test_manifests.h"
#include "platform/async/manual_timer_clock.h"
#include "support/recording_process_launcher.h"
#include "support/scripted_tls_server.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// One update dialog's flow for a test: a scripted HTTPS server with the package, the system's temporary folder moved
// into a folder of the test's own (so that leftover working folders are seen), an installed program whose folder the
// user may write, a launcher that records instead of starting, a clock that moves when told, and the exits asked for.
class UpdateFlowFixture
{
public:
    static constexpr const char *packagePath = "/storage/v1/object/public/app-updates/zelvora/windows/zelvora_62.zip";
    static constexpr const char *manifestPath = "/storage/v1/object/public/app-updates/zelvora/windows/latest.json";

    UpdateFlowFixture()
        : server(TestEnvironment::fromProcess())
        , m_previousTemp(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        QDir(install.path()).mkpath(QStringLiteral("Zelvora"));
        QFile executable(executablePath());
        if (executable.open(QIODevice::WriteOnly))
            executable.write("MZ");
        // Long enough that a loaded machine never turns a slow local answer into a time-out; the cases about
        // time-outs set short limits themselves (useQuickLimits).
        limits.packageHeaders = std::chrono::seconds(20);
        limits.manifestHeaders = std::chrono::seconds(20);
        limits.bodyIdle = std::chrono::seconds(20);
    }
    ~UpdateFlowFixture() { qputenv("TMPDIR", m_previousTemp); }

    void useQuickLimits()
    {
        limits.packageHeaders = std::chrono::milliseconds(300);
        limits.manifestHeaders = std::chrono::milliseconds(300);
        limits.bodyIdle = std::chrono::milliseconds(300);
    }

    bool ready() const { return server.isListening() && temp.isValid() && install.isValid(); }

    QString executablePath() const
    {
        return QDir::toNativeSeparators(install.filePath(QStringLiteral("Zelvora/zelvora.exe")));
    }
    UpdateInstallerHost host() const
    {
        return UpdateInstallerHost{executablePath(), 4242, QStringLiteral("C:\\Windows")};
    }

    // Working folders the downloads left in the system's temporary folder.
    QStringList workingFolders() const
    {
        return QDir(temp.path()).entryList({QStringLiteral("zelvora_update_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // A manifest whose package is served here (unless the test serves something else at packagePath).
    UpdateManifest manifest(const QByteArray &package, qint64 sizeBytes, bool mandatory = false) const
    {
        UpdateManifest manifest;
        manifest.version = QStringLiteral("1.0.1");
        manifest.build = 62;
        manifest.mandatory = mandatory;
        manifest.packageUri = server.url(QString::fromLatin1(packagePath));
        manifest.sha256 = QString::fromLatin1(UpdateTestManifests::sha256Hex(package));
        manifest.sizeBytes = sizeBytes;
        return manifest;
    }

    std::unique_ptr<UpdateService> makeService() const
    {
        return std::make_unique<UpdateService>(server.url(QString::fromLatin1(manifestPath)),
                                               server.certificateAuthorities(), limits);
    }

    // The dialog's controller over the given service, with an installer on this fixture's launcher and program.
    std::unique_ptr<UpdateAvailableDialogController> makeDialog(const UpdateManifest &offered, UpdateService &service)
    {
        return std::make_unique<UpdateAvailableDialogController>(offered, service,
                                                                 std::make_shared<UpdateInstaller>(launcher, host()),
                                                                 clock, [this](int code) { exits.append(code); });
    }

    QTemporaryDir temp;
    QTemporaryDir install;
    ScriptedTlsServer server;
    UpdateServiceLimits limits;
    RecordingProcessLauncher launcher;
    ManualTimerClock clock;
    QList<int> exits;

private:
    QByteArray m_previousTemp;
};
