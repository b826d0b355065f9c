/*
 * Lists academic terms and saves one through backend RPCs, and checks whether a term row is
 * stored. getTerms and saveTerm forward to free coroutines that hold only the backend reference.
 * isStored builds its query in the member itself and passes it on to rowIsThere. A save goes
 * through RepeatableWrite::rpcOrReadBack with a request id, so a repeated save can carry the same
 * id.
 */
#include "features/admin/data/admin_academic_calendar_repository.h"

#include "features/admin/data/admin_config_rows.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/rest_query.h"
#include "platform/backend/write_outcome.h"
#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

AdminAcademicCalendarRepository::AdminAcademicCalendarRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<AdminAcademicTerm>> getTerms(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"admin_list_academic_terms"_s);
    // Turning the RPC result into terms is left to AdminConfigRows::termsFromResult.
    co_return AdminConfigRows::termsFromResult(result);
}

QCoro::Task<QString> saveTerm(BackendClient &backend, std::optional<QString> id, AdminAcademicTermInput input,
                              QString requestId)
{
    // An empty request id gets a fresh one; a caller that repeats a save with the same non-empty
    // id sends the same p_request_id.
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    QJsonObject parameters;
    // A new term sends p_id as an explicit JSON null rather than leaving the parameter out.
    QJsonValue idValue(QJsonValue::Null);
    if (id)
        idValue = *id;
    parameters.insert(u"p_id"_s, idValue);
    // The label and name are sent trimmed, and both dates go through dateOnly.
    parameters.insert(u"p_academic_year_label"_s, input.academicYearLabel.trimmed());
    parameters.insert(u"p_term_name"_s, input.termName.trimmed());
    parameters.insert(u"p_starts_on"_s, AdminAcademicCalendar::dateOnly(input.startsOn));
    parameters.insert(u"p_ends_on"_s, AdminAcademicCalendar::dateOnly(input.endsOn));
    parameters.insert(u"p_is_enabled"_s, input.isEnabled);
    parameters.insert(u"p_request_id"_s, requestId);
    const QJsonValue result
        = co_await RepeatableWrite::rpcOrReadBack(backend, u"admin_save_academic_term"_s, std::move(parameters));
    // The saved term's id is read from the result's id field.
    co_return RepeatableWrite::answeredText(result, u"id"_s);
}

} // namespace run
} // namespace

QCoro::Task<QList<AdminAcademicTerm>> AdminAcademicCalendarRepository::getTerms()
{
    return run::getTerms(m_backend);
}

QCoro::Task<QString> AdminAcademicCalendarRepository::saveTerm(std::optional<QString> id, AdminAcademicTermInput input,
                                                               QString requestId)
{
    return run::saveTerm(m_backend, std::move(id), std::move(input), std::move(requestId));
}

QCoro::Task<bool> AdminAcademicCalendarRepository::isStored(QString id)
{
    // Asks only for the id column of the row with that id, read as an administrator.
    RestQuery query(u"academic_terms"_s);
    query.select(u"id"_s).eq(u"id"_s, std::move(id));
    return rowIsThere(m_backend, std::move(query), RowSight::administrator);
}
