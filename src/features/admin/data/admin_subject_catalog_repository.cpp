/*
 * Moves the administrators' subject catalog to and from the backend. A page is read from the list
 * procedure's raw answer text and turned into entries. A save goes through RepeatableWrite under a
 * request id, and the switch and the delete are plain calls by id. Three REST reads check a row
 * directly, so a caller can confirm a write whose answer was lost. Each public method hands its
 * arguments to a free coroutine that keeps only the backend reference.
 */
#include "features/admin/data/admin_subject_catalog_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/rest_query.h"
#include "platform/backend/write_outcome.h"
#include "platform/json/lenient_json.h"
#include "platform/json/raw_json.h"
#include "platform/json/rpc_result.h"

using namespace Qt::StringLiterals;

namespace {

// Qt's JSON reader makes 2 and 2.0 the same double, so both count as 2 here. For 2.5 the cast
// truncates to 2, which differs from 2.5, so the count is 0. Text goes through RawJson's
// whole-number reading ("2" gives 2), and null, flags, lists and records give 0.
qint64 linkCount(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? qint64(number) : 0;
    }
    if (value.isString())
        return RawJson::wholeNumberFromText(value.toString()).value_or(0);
    return 0;
}

} // namespace

namespace AdminSubjectCatalogRow {

AdminSubjectCatalogEntry fromMap(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminSubjectCatalogEntry entry;
    // The id alone keeps its surrounding blanks; every other text is trimmed.
    entry.id = text(row.value(u"id"));
    entry.stage = text(row.value(u"stage")).trimmed();
    entry.grade = text(row.value(u"grade")).trimmed();
    entry.period = text(row.value(u"period")).trimmed();
    entry.subject = text(row.value(u"subject")).trimmed();
    entry.academicTrack = text(row.value(u"academic_track")).trimmed();
    entry.catalogVersion = text(row.value(u"catalog_version")).trimmed();
    entry.isActive = exactTrue(row.value(u"is_active"));
    entry.sourceLinks = linkCount(row.value(u"source_links"));
    entry.userLinks = linkCount(row.value(u"user_links"));
    entry.moderatorLinks = linkCount(row.value(u"moderator_links"));
    return entry;
}

AdminSubjectCatalogPageResult pageFromResult(const QByteArray &json)
{
    // decodeRpcAnswer runs first, so an unreadable or failed answer throws as it would for any
    // procedure. RpcResult::page gets the decoded value, the raw text and the procedure's name,
    // and returns the rows and the total.
    const RpcList list
        = RpcResult::page(BackendClient::decodeRpcAnswer(json), json, u"admin_list_subject_catalog"_s);
    AdminSubjectCatalogPageResult page;
    for (const QJsonObject &row : list.rows)
        page.entries.append(fromMap(row));
    page.totalCount = list.totalCount;
    return page;
}

} // namespace AdminSubjectCatalogRow

AdminSubjectCatalogRepository::AdminSubjectCatalogRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AdminSubjectCatalogPageResult> getEntries(BackendClient &backend, QString search, QString status,
                                                      qint64 offset)
{
    QJsonObject parameters;
    parameters.insert(u"p_search"_s, search.trimmed());
    parameters.insert(u"p_active"_s, status.trimmed());
    // The limit is always the catalog's page size. The offset is passed on as given, so paging is
    // the caller's job.
    parameters.insert(u"p_limit"_s, AdminSubjectCatalog::pageSize);
    parameters.insert(u"p_offset"_s, offset);
    const QByteArray json = co_await backend.rpcRaw(u"admin_list_subject_catalog"_s, std::move(parameters));
    co_return AdminSubjectCatalogRow::pageFromResult(json);
}

QCoro::Task<QString> save(BackendClient &backend, std::optional<QString> id, AdminSubjectCatalogDraft draft,
                          QString requestId)
{
    // A blank request id is replaced by a new one. A caller that repeats a save passes the first
    // id again, so the backend carries the save out once.
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    QJsonObject parameters;
    // A null p_id is sent for a new entry; an existing entry sends its id.
    parameters.insert(u"p_id"_s, id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null));
    parameters.insert(u"p_stage"_s, draft.stage.trimmed());
    parameters.insert(u"p_grade"_s, draft.grade.trimmed());
    parameters.insert(u"p_period"_s, draft.period.trimmed());
    parameters.insert(u"p_subject"_s, draft.subject.trimmed());
    parameters.insert(u"p_academic_track"_s, draft.academicTrack.trimmed());
    parameters.insert(u"p_catalog_version"_s, draft.catalogVersion.trimmed());
    parameters.insert(u"p_is_active"_s, draft.isActive);
    parameters.insert(u"p_request_id"_s, requestId);
    const QJsonValue result
        = co_await RepeatableWrite::rpcOrReadBack(backend, u"admin_save_subject_catalog"_s, std::move(parameters));
    // Reads the id out of the write's answer, whether it came from the call itself or from the
    // read-back.
    co_return RepeatableWrite::answeredText(result, u"id"_s);
}

QCoro::Task<> setActive(BackendClient &backend, QString id, bool isActive)
{
    QJsonObject parameters;
    parameters.insert(u"p_id"_s, id);
    parameters.insert(u"p_is_active"_s, isActive);
    co_await backend.rpc(u"admin_set_subject_catalog_active"_s, std::move(parameters));
}

QCoro::Task<> removeEntry(BackendClient &backend, QString id)
{
    QJsonObject parameters;
    parameters.insert(u"p_id"_s, id);
    co_await backend.rpc(u"admin_delete_subject_catalog"_s, std::move(parameters));
}

} // namespace run
} // namespace

QCoro::Task<AdminSubjectCatalogPageResult> AdminSubjectCatalogRepository::getEntries(QString search, QString status,
                                                                                     qint64 offset)
{
    return run::getEntries(m_backend, std::move(search), std::move(status), offset);
}

QCoro::Task<QString> AdminSubjectCatalogRepository::save(std::optional<QString> id, AdminSubjectCatalogDraft draft,
                                                         QString requestId)
{
    return run::save(m_backend, std::move(id), std::move(draft), std::move(requestId));
}

QCoro::Task<> AdminSubjectCatalogRepository::setActive(QString id, bool isActive)
{
    return run::setActive(m_backend, std::move(id), isActive);
}

QCoro::Task<> AdminSubjectCatalogRepository::remove(QString id)
{
    return run::removeEntry(m_backend, std::move(id));
}

QCoro::Task<bool> AdminSubjectCatalogRepository::isStored(QString id)
{
    // Read-back through a REST query instead of a procedure: it selects only the id column,
    // matched exactly on id, with administrator sight.
    RestQuery query(u"subjects_catalog"_s);
    query.select(u"id"_s).eq(u"id"_s, std::move(id));
    return rowIsThere(m_backend, std::move(query), RowSight::administrator);
}

QCoro::Task<bool> AdminSubjectCatalogRepository::isGone(QString id)
{
    // Confirms a delete by finding no subjects_catalog row whose id column equals id.
    return rowIsGone(m_backend, u"subjects_catalog"_s, u"id"_s, std::move(id), RowSight::administrator);
}

QCoro::Task<bool> AdminSubjectCatalogRepository::isStoredActive(QString id, bool isActive)
{
    RestQuery query(u"subjects_catalog"_s);
    // Both filters must match. A row that is stored with the other flag reads as false, just like
    // a missing row.
    query.select(u"id"_s).eq(u"id"_s, std::move(id)).eq(u"is_active"_s, isActive);
    return rowIsThere(m_backend, std::move(query), RowSight::administrator);
}
