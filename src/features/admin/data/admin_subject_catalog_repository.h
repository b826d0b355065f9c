#pragma once

#include "features/admin/domain/admin_subject_catalog_entry.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <optional>

class BackendClient;

namespace AdminSubjectCatalogRow {
// Lenient: texts trimmed (the id as it is), the flag only for JSON true, link counts from a number or its text
// ("2"), 0 otherwise.
AdminSubjectCatalogEntry fromMap(const QJsonObject &row);
// A page from the procedure's raw answer: what is not a list is an empty page, entries that are not records and
// entries without an id are skipped (a row without an id may still carry the total), and the total is the first
// row's total_count. Throws RowFormatError when the first element is not a record.
AdminSubjectCatalogPageResult pageFromResult(const QByteArray &json);
} // namespace AdminSubjectCatalogRow

// The administrators' subject catalog, by its four procedures. Failures reach the caller.
class AdminSubjectCatalogRepository
{
public:
    explicit AdminSubjectCatalogRepository(BackendClient &backend);

    // 30 entries from offset on, matching the search text and the status filter ("", "active" or "inactive").
    QCoro::Task<AdminSubjectCatalogPageResult> getEntries(QString search, QString status, qint64 offset);
    // A new entry without an id. The saved entry's id (empty when the answer is null).
    // The backend carries a request id out once and answers its repeat with the first call's result, so the call is
    // sent again when its answer was lost, and when every answer was, the backend's record of the id tells
    // (RepeatableWrite::OutcomeUnknown when that read fails too). A blank id takes a new one.
    QCoro::Task<QString> save(std::optional<QString> id, AdminSubjectCatalogDraft draft, QString requestId = {});
    QCoro::Task<> setActive(QString id, bool isActive);
    QCoro::Task<> remove(QString id);
    // Whether the entry is in the catalog.
    QCoro::Task<bool> isStored(QString id);
    // Whether the entry is no longer in the catalog (a delete's read-back).
    QCoro::Task<bool> isGone(QString id);
    // Whether the entry is stored switched on (isActive) or off: a switch's read-back.
    QCoro::Task<bool> isStoredActive(QString id, bool isActive);

private:
    BackendClient &m_backend;
};
