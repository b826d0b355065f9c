#include "features/settings/data/subject_settings_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/json/lenient_json.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QSet>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr int pageSize = 1000;

QList<QJsonObject> records(const QJsonArray &rows)
{
    QList<QJsonObject> result;
    result.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            throw AppError(u"a row of an unexpected shape"_s);
        result.append(row.toObject());
    }
    return result;
}

// What is left of the shared limit for the next request; none left is a timeout of the whole load.
std::chrono::milliseconds remainingOf(const QDeadlineTimer &deadline, std::chrono::milliseconds limit)
{
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    if (remaining <= std::chrono::milliseconds::zero())
        throw TimeoutError(limit);
    return remaining;
}

// Free functions over the process-wide client: a read keeps running to its end (within the limit) even when the
// repository that started it is gone.
QCoro::Task<QList<QJsonObject>> readCatalog(BackendClient &backend, QDeadlineTimer deadline,
                                            std::chrono::milliseconds limit)
{
    RestQuery query(u"subjects_catalog"_s);
    query.select(u"id,stage,grade,period,subject,academic_track,catalog_version"_s)
        .eq(u"is_active"_s, true)
        .order(u"stage"_s)
        .order(u"grade"_s)
        .order(u"period"_s)
        .order(u"subject"_s)
        .order(u"id"_s); // a total order, so the pages neither skip nor repeat entries
    QList<QJsonObject> rows;
    QSet<QString> seen;
    int offset = 0;
    // A short page does not mean the end: the service may cap an answer below the page size asked for.
    while (true) {
        RestQuery page = query;
        page.range(offset, offset + pageSize - 1).timeLimit(remainingOf(deadline, limit));
        const QJsonArray pageRows = co_await backend.select(std::move(page));
        if (pageRows.isEmpty())
            break;
        offset += int(pageRows.size());
        // An entry added meanwhile shifts the later pages by one: its neighbour would come twice.
        for (const QJsonObject &row : records(pageRows)) {
            const QString id = LenientJson::text(row.value(u"id"));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            rows.append(row);
        }
    }
    co_return rows;
}

QCoro::Task<QList<QJsonObject>> readUserRows(BackendClient &backend, QString userId, QDeadlineTimer deadline,
                                             std::chrono::milliseconds limit)
{
    RestQuery query(u"user_subjects"_s);
    query.select(u"id,subject_catalog_id,is_active"_s).eq(u"user_id"_s, userId).timeLimit(remainingOf(deadline, limit));
    const QJsonArray rows = co_await backend.select(std::move(query));
    co_return records(rows);
}

QJsonArray jsonArrayOf(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

} // namespace

SubjectSettingsRepository::SubjectSettingsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<SubjectSettingsRows> load(BackendClient &backend, QString userId, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    QCoro::Task<QList<QJsonObject>> catalogRead = readCatalog(backend, deadline, limit);
    QCoro::Task<QList<QJsonObject>> userRead = readUserRows(backend, std::move(userId), deadline, limit);

    // Both are awaited, also after one has failed, so no read outlives the load.
    SubjectSettingsRows rows;
    std::exception_ptr failure;
    try {
        rows.catalogRows = co_await std::move(catalogRead);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        rows.userRows = co_await std::move(userRead);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return rows;
}

QCoro::Task<> replaceSubjects(BackendClient &backend, QStringList catalogIds, QString activeCatalogId,
                             QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_subject_catalog_ids"_s, jsonArrayOf(catalogIds));
    parameters.insert(u"p_active_subject_catalog_id"_s, activeCatalogId);
    if (!requestId.isEmpty())
        parameters.insert(u"p_request_id"_s, requestId);
    co_await backend.rpc(u"replace_my_subjects"_s, parameters);
}

QCoro::Task<bool> holdsSubjects(BackendClient &backend, QString userId, QStringList catalogIds, QString activeCatalogId,
                                std::chrono::milliseconds limit)
{
    const QList<QJsonObject> rows = co_await readUserRows(backend, std::move(userId), QDeadlineTimer(limit), limit);
    QSet<QString> saved;
    QString active;
    for (const QJsonObject &row : rows) {
        const QString catalogId = LenientJson::text(row.value(u"subject_catalog_id"));
        saved.insert(catalogId);
        if (LenientJson::exactTrue(row.value(u"is_active")))
            active = catalogId;
    }
    const QSet<QString> wanted(catalogIds.cbegin(), catalogIds.cend());
    co_return rows.size() == catalogIds.size() && saved == wanted &&active == activeCatalogId;
}

QCoro::Task<> setActiveSubject(BackendClient &backend, QString userSubjectId, QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_user_subject_id"_s, userSubjectId);
    if (!requestId.isEmpty())
        parameters.insert(u"p_request_id"_s, requestId);
    co_await backend.rpc(u"set_my_active_subject"_s, parameters);
}

QCoro::Task<bool> isActiveSubject(BackendClient &backend, QString userId, QString userSubjectId,
                                  std::chrono::milliseconds limit)
{
    const QList<QJsonObject> rows = co_await readUserRows(backend, std::move(userId), QDeadlineTimer(limit), limit);
    for (const QJsonObject &row : rows) {
        if (LenientJson::text(row.value(u"id")) == userSubjectId)
            co_return LenientJson::exactTrue(row.value(u"is_active"));
    }
    co_return false;
}

} // namespace run
} // namespace

QCoro::Task<SubjectSettingsRows> SubjectSettingsRepository::load(QString userId, std::chrono::milliseconds limit)
{
    return run::load(m_backend, std::move(userId), limit);
}

QCoro::Task<> SubjectSettingsRepository::replaceSubjects(QStringList catalogIds, QString activeCatalogId,
                                                         QString requestId)
{
    return run::replaceSubjects(m_backend, std::move(catalogIds), std::move(activeCatalogId), std::move(requestId));
}

QCoro::Task<bool> SubjectSettingsRepository::holdsSubjects(QString userId, QStringList catalogIds,
                                                           QString activeCatalogId, std::chrono::milliseconds limit)
{
    return run::holdsSubjects(m_backend, std::move(userId), std::move(catalogIds), std::move(activeCatalogId), limit);
}

QCoro::Task<> SubjectSettingsRepository::setActiveSubject(QString userSubjectId, QString requestId)
{
    return run::setActiveSubject(m_backend, std::move(userSubjectId), std::move(requestId));
}

QCoro::Task<bool> SubjectSettingsRepository::isActiveSubject(QString userId, QString userSubjectId,
                                                             std::chrono::milliseconds limit)
{
    return run::isActiveSubject(m_backend, std::move(userId), std::move(userSubjectId), limit);
}
