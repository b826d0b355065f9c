/*
 * Implements the update rules that the prompts and checks rely on: the manifest address, which
 * download addresses pass, when an automatic check is due, and the Arabic texts for sizes, the
 * current version and download progress.
 */
#include "features/updates/domain/update_rules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace UpdateRules {

QUrl manifestUriFor(QStringView overrideText, QStringView backendUrl)
{
    const QStringView override = overrideText.trimmed();
    if (!override.isEmpty())
        return QUrl(override.toString());
    QString base = backendUrl.trimmed().toString();
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + u"/storage/v1/object/public/app-updates/zelvora/windows/latest.json"_s);
}

bool isAllowedUri(const QUrl &uri, const std::optional<QUrl> &manifestUri)
{
    if (uri.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0 || uri.host().isEmpty())
        return false;
    if (!manifestUri)
        return true;
    return uri.host().toLower() == manifestUri->host().toLower();
}

bool shouldRunAutomaticCheck(std::optional<int> pendingMandatoryBuild, bool autoCheckEnabled,
                             const std::optional<QDateTime> &lastCheckAt, const QDateTime &now)
{
    if (pendingMandatoryBuild)
        return true;
    if (!autoCheckEnabled)
        return false;
    if (!lastCheckAt)
        return true;
    // The comparison is inclusive: a last check at 08:00 makes the next one due at exactly 20:00
    // the same day.
    return now
        >= lastCheckAt->addSecs(std::chrono::duration_cast<std::chrono::seconds>(automaticCheckInterval).count());
}

QString formatBytes(qint64 bytes)
{
    constexpr qint64 kibibyte = 1024;
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes < 1)
        return u"غير محدد"_s;
    // Megabytes are tested before kibibytes: 1048576 bytes give "1.0 MB", while 1048575 bytes
    // round to "1024 KB".
    if (bytes >= mebibyte)
        return QString::number(double(bytes) / double(mebibyte), 'f', 1) + u" MB"_s;
    if (bytes < kibibyte)
        return QString::number(bytes) + u" B"_s;
    return QString::number(double(bytes) / double(kibibyte), 'f', 0) + u" KB"_s;
}

QString currentVersionText(const QString &version, int build)
{
    return u"الإصدار الحالي "_s + version + u" ("_s + QString::number(build) + u')';
}

QString downloadStatus(std::optional<double> fraction)
{
    if (!fraction)
        return u"جاري تنزيل التحديث..."_s;
    // A fraction of 0.125 gives 12.5, which lround takes to 13.
    return u"جاري تنزيل التحديث "_s + QString::number(std::lround(*fraction * 100.0)) + u"٪"_s;
}

} // namespace UpdateRules
