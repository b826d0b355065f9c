#pragma once

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <optional>

// The settings of this build that self-update reads: where the manifest lies, the running build and version, and the
// certificate authority a development build also trusts.
namespace UpdateSourceConfig {

// The build's manifest override when it is not blank, else latest.json in the backend's public app-updates bucket.
// Read from the build settings at every call.
QUrl manifestUri();
// See UpdateRules::isAllowedUri.
bool isAllowedUri(const QUrl &uri, const std::optional<QUrl> &manifestUri = std::nullopt);

int runningBuild();
QString runningVersion();

// The authorities the build adds to the system's for update downloads; none in a release build.
QList<QSslCertificate> trustedAuthorities();

} // namespace UpdateSourceConfig
