#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <chrono>
#include <optional>

// The pure rules of self-update: which addresses may be fetched, when an automatic check is due, and the texts the
// prompts derive from sizes and progress.
namespace UpdateRules {

// Where the manifest lies: the build's override when it is not blank, else the object zelvora/windows/latest.json of
// the public bucket app-updates under the backend's address.
QUrl manifestUriFor(QStringView overrideText, QStringView backendUrl);

// HTTPS with a host; and, given the manifest's address, on the manifest's own host (letter case, ports and paths
// aside).
bool isAllowedUri(const QUrl &uri, const std::optional<QUrl> &manifestUri = std::nullopt);

inline constexpr std::chrono::hours automaticCheckInterval{12};

// A pending required build always checks; otherwise only with automatic checks on, and 12 hours after the last
// recorded check (or when none was recorded).
bool shouldRunAutomaticCheck(std::optional<int> pendingMandatoryBuild, bool autoCheckEnabled,
                             const std::optional<QDateTime> &lastCheckAt, const QDateTime &now);

// "غير محدد", "1023 B", "1 KB", "1024 KB", "1.0 MB".
QString formatBytes(qint64 bytes);

// "الإصدار الحالي 1.0.0 (61)": the running program's version text and build.
QString currentVersionText(const QString &version, int build);

// The status line under the download's bar: with a fraction, its percentage rounded half up.
QString downloadStatus(std::optional<double> fraction);

} // namespace UpdateRules
