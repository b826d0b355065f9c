#pragma once

#include "features/admin/domain/admin_program_settings.h"

#include <QCoroTask>
#include <QString>

class BackendClient;

// The program settings' one record. Failures reach the caller.
class AdminProgramSettingsRepository
{
public:
    explicit AdminProgramSettingsRepository(BackendClient &backend);

    QCoro::Task<AdminProgramSettings> getSettings();
    QCoro::Task<> saveSettings(QString supportEmail);

private:
    BackendClient &m_backend;
};
