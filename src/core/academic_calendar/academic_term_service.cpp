#include "core/academic_calendar/academic_term_service.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/rpc_result.h"

using namespace Qt::StringLiterals;

AcademicTermService::AcademicTermService(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<std::optional<AcademicTermSyncResult>> syncCurrentUser(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"sync_my_academic_term"_s);
    co_return AcademicTermService::resultFromJson(result);
}

} // namespace run
} // namespace

QCoro::Task<std::optional<AcademicTermSyncResult>> AcademicTermService::syncCurrentUser()
{
    return run::syncCurrentUser(m_backend);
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
