#include "core/academic_calendar/academic_term_service.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/rpc_result.h"

using namespace Qt::StringLiterals;

AcademicTermService::AcademicTermService(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<std::optional<AcademicTermSyncResult>> AcademicTermService::syncCurrentUser()
{
    const QJsonValue result = co_await m_backend.rpc(u"sync_my_academic_term"_s);
    co_return resultFromJson(result);
}

std::optional<AcademicTermSyncResult> AcademicTermService::resultFromJson(const QJsonValue &result)
{
    const std::optional<QJsonObject> row = RpcResult::firstRecord(result);
    if (!row)
        return std::nullopt;
    AcademicTermSyncResult sync;
    sync.currentTermId = LenientJson::text(row->value(u"current_term_id"));
    sync.termName = LenientJson::text(row->value(u"term_name"));
    sync.subjectsWereReset = LenientJson::exactTrue(row->value(u"subjects_were_reset"));
    return sync;
}
