#include "core/commerce/app_contact_settings_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/rpc_result.h"

using namespace Qt::StringLiterals;

AppContactSettingsRepository::AppContactSettingsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AppContactSettings> getSettings(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"get_app_contact_settings"_s);
    const std::optional<QJsonObject> row = RpcResult::firstRecord(result);
    if (!row)
        co_return AppContactSettings::defaults();
    co_return AppContactSettingsRepository::fromRow(*row);
}

} // namespace run
} // namespace

QCoro::Task<AppContactSettings> AppContactSettingsRepository::getSettings()
{
    return run::getSettings(m_backend);
}

AppContactSettings AppContactSettingsRepository::fromRow(const QJsonObject &row)
{
    const std::optional<QString> email = LenientJson::optionalText(row.value(u"support_email"));
    if (!email)
        return AppContactSettings::defaults();
    return AppContactSettings{email->trimmed()};
}
