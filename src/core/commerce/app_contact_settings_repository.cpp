#include "core/commerce/app_contact_settings_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/rpc_result.h"

using namespace Qt::StringLiterals;

AppContactSettingsRepository::AppContactSettingsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<AppContactSettings> AppContactSettingsRepository::getSettings()
{
    const QJsonValue result = co_await m_backend.rpc(u"get_app_contact_settings"_s);
    const std::optional<QJsonObject> row = RpcResult::firstRecord(result);
    if (!row)
        co_return AppContactSettings::defaults();
    co_return fromRow(*row);
}

AppContactSettings AppContactSettingsRepository::fromRow(const QJsonObject &row)
{
    const std::optional<QString> email = LenientJson::optionalText(row.value(u"support_email"));
    if (!email)
        return AppContactSettings::defaults();
    return AppContactSettings{email->trimmed()};
}
