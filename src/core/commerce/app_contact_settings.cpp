/*
 * Supplies the support address: the build's default from BuildSettings, or the stored address,
 * with the default shown in place of an empty one.
 */
#include "core/commerce/app_contact_settings.h"

#include <build_settings.h>

AppContactSettings AppContactSettings::defaults()
{
    return AppContactSettings{defaultSupportEmail()};
}

QString AppContactSettings::defaultSupportEmail()
{
    return QString::fromUtf8(BuildSettings::defaultSupportEmail);
}

QString AppContactSettings::shownSupportEmail() const
{
    return supportEmail.isEmpty() ? defaultSupportEmail() : supportEmail;
}
