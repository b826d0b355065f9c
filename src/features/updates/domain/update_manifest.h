#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A newer build as the maker's manifest describes it. Only a manifest that passed every rule of fromJson becomes one.
struct UpdateManifest {
    QString version; // shown to the teacher, handed to the installer and part of a folder name
    int build = 0; // at least 1
    int minimumSupportedBuild = 0; // from 0 up to build
    bool mandatory = false;
    QUrl packageUri;
    QString sha256; // 64 lower-case hexadecimal digits
    qint64 sizeBytes = 0; // 0: the manifest gives no size
    QStringList releaseNotes; // non-empty, in the manifest's order

    // The running build must install it: the maker says so, or it is older than the oldest build still allowed.
    bool isRequiredFor(int runningBuild) const { return mandatory || minimumSupportedBuild > runningBuild; }

    // The manifest file as it was downloaded: UTF-8 (malformed bytes refused), a leading byte-order mark allowed, one
    // JSON object. Throws UpdateManifestFormatError with the English reason of the first rule it breaks.
    static UpdateManifest fromJson(QByteArrayView text);

    friend bool operator==(const UpdateManifest &, const UpdateManifest &) = default;
};

namespace UpdateManifestRules {
// What a version may look like: it reaches a command line and the name of a backup folder, so letters, digits and
// ". + _ -" only, at most 64 characters, not starting with a sign or a dot.
bool isValidVersion(QStringView version);
} // namespace UpdateManifestRules
