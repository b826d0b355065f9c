#pragma once

#include "features/updates/domain/update_check_result.h"
#include "features/updates/domain/update_download.h"
#include "features/updates/domain/update_manifest.h"

#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// How long the service waits and how much it reads.
struct UpdateServiceLimits {
    // Until the request is sent: the connection and the secure handshake.
    std::chrono::milliseconds connect{std::chrono::seconds(15)};
    // Then until the response's status and headers.
    std::chrono::milliseconds manifestHeaders{std::chrono::seconds(15)};
    std::chrono::milliseconds packageHeaders{std::chrono::seconds(30)};
    // Then between two pieces of the body: a server that stops sending mid-body ends the request.
    std::chrono::milliseconds bodyIdle{std::chrono::seconds(30)};
    qint64 manifestMaxBytes = 1024 * 1024;
    // A package whose size neither the manifest nor the server gives.
    qint64 unsizedPackageMaxBytes = qint64(2) * 1024 * 1024 * 1024;
};

// Checks the maker's manifest for a newer build and downloads and verifies its package. It has its own network access
// manager; every request goes over HTTPS to the manifest's host (checked before each one) and follows no redirect.
// Keeps no state between operations; one service may run several at once, and must outlive them.
//
// Every failure reaches the caller as UpdateException with the Arabic sentence the prompts show, except a working
// folder that cannot be created.
class UpdateService
{
public:
    using ProgressCallback = std::function<void(const UpdateDownloadProgress &)>;

    // trustedAuthorities: certificate authorities trusted besides the system's (a development backend's own).
    explicit UpdateService(QUrl manifestUri, QList<QSslCertificate> trustedAuthorities = {},
                           UpdateServiceLimits limits = {});
    ~UpdateService();

    UpdateService(const UpdateService &) = delete;
    UpdateService &operator=(const UpdateService &) = delete;

    // The program's own: the build's manifest address, authorities and build number.
    static std::unique_ptr<UpdateService> forThisBuild();

    const QUrl &manifestUri() const { return m_manifestUri; }

    QCoro::Task<UpdateCheckResult> checkForUpdate();

    // Streams the package into a new folder zelvora_update_* in the system's temporary folder, reporting progress after
    // every piece written, then compares its size and SHA-256 digest with the manifest's. Any failure removes the
    // folder first. The staged package's folder is the caller's: it hands it to the installer or removes it.
    QCoro::Task<StagedUpdatePackage> downloadAndVerify(UpdateManifest manifest, ProgressCallback onProgress);

    // Throws UpdateException unless the package lies on the manifest's host over HTTPS and is a .zip.
    void validateManifestPackageUri(const UpdateManifest &manifest) const;

    // Removes the folder with everything in it; ignores every failure.
    static QCoro::Task<> deleteWorkingDirectoryQuietly(QString folder);

private:
    // The system's authorities with the trusted ones; none when nothing is added to the system's.
    const std::optional<QSslConfiguration> &tlsConfiguration();

    QUrl m_manifestUri;
    QList<QSslCertificate> m_trustedAuthorities;
    std::optional<QSslConfiguration> m_tls;
    UpdateServiceLimits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
