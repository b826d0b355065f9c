#pragma once

#include "features/updates/domain/update_manifest.h"

#include <QString>

#include <algorithm>
#include <optional>

// One report of a package download, after every piece of the body that was written.
struct UpdateDownloadProgress {
    qint64 received = 0;
    std::optional<qint64> total; // the expected size; none when neither the server nor the manifest gives one

    // received / total within 0 to 1; none without a total above 0.
    std::optional<double> fraction() const
    {
        if (!total || *total <= 0)
            return std::nullopt;
        return std::clamp(double(received) / double(*total), 0.0, 1.0);
    }

    friend bool operator==(const UpdateDownloadProgress &, const UpdateDownloadProgress &) = default;
};

// A downloaded package whose size and SHA-256 digest matched its manifest: the only thing the installer accepts.
struct StagedUpdatePackage {
    UpdateManifest manifest;
    QString zipFile; // native separators
    QString workingDirectory; // the download's own folder, which holds the package and later the script
};

// Whether the installer's script was started; message only when it was not.
struct UpdateInstallLaunchResult {
    bool started = false;
    std::optional<QString> message;
};
