/*
 * Reads the self-update settings compiled into the build settings header and hands them on,
 * leaving the manifest address rules to UpdateRules.
 */
#include "features/updates/data/update_source_config.h"

#include "features/updates/domain/update_rules.h"

#include <build_settings.h>

namespace UpdateSourceConfig {

QUrl manifestUri()
{
    return UpdateRules::manifestUriFor(QString::fromUtf8(BuildSettings::manifestUrl),
                                       QString::fromUtf8(BuildSettings::backendUrl));
}

bool isAllowedUri(const QUrl &uri, const std::optional<QUrl> &manifestUri)
{
    return UpdateRules::isAllowedUri(uri, manifestUri);
}

int runningBuild()
{
    return BuildSettings::buildNumber;
}

QString runningVersion()
{
    return QString::fromUtf8(BuildSettings::versionText);
}

QList<QSslCertificate> trustedAuthorities()
{
    // The PEM text may hold several certificate blocks, and each one found becomes one authority
    // in the list.
    return QSslCertificate::fromData(QByteArray(BuildSettings::updateTrustedCaPem), QSsl::Pem);
}

} // namespace UpdateSourceConfig
