#pragma once

#include "core/commerce/app_contact_settings.h"

#include <QCoroTask>
#include <QJsonObject>

class BackendClient;

// The public contact settings, readable by any signed-in user. Failures reach the caller as the backend client's
// errors.
class AppContactSettingsRepository
{
public:
    explicit AppContactSettingsRepository(BackendClient &backend);

    // The defaults unless the procedure answers a list whose first entry is a record.
    QCoro::Task<AppContactSettings> getSettings();

    // support_email trimmed; missing or null gives the default, an empty text stays empty.
    static AppContactSettings fromRow(const QJsonObject &row);

private:
    BackendClient &m_backend;
};
