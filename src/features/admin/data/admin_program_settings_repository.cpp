#include "features/admin/data/admin_program_settings_repository.h"

#include "features/admin/data/admin_config_rows.h"
#include "platform/backend/backend_client.h"

using namespace Qt::StringLiterals;

AdminProgramSettingsRepository::AdminProgramSettingsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AdminProgramSettings> getSettings(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"admin_get_program_settings_v3"_s);
    co_return AdminConfigRows::settingsFromResult(result);
}

QCoro::Task<> saveSettings(BackendClient &backend, QString supportEmail)
{
    QJsonObject parameters;
    parameters.insert(u"p_support_email"_s, supportEmail.trimmed());
    co_await backend.rpc(u"admin_save_program_settings_v3"_s, std::move(parameters));
}

} // namespace run
} // namespace

QCoro::Task<AdminProgramSettings> AdminProgramSettingsRepository::getSettings()
{
    return run::getSettings(m_backend);
}

QCoro::Task<> AdminProgramSettingsRepository::saveSettings(QString supportEmail)
{
    return run::saveSettings(m_backend, std::move(supportEmail));
}
