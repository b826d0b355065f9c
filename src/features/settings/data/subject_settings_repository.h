#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

class BackendClient;

// The rows the subject section starts from: every active catalog entry (id, stage, grade, period, subject) in the
// catalog's order, and the signed-in teacher's saved subjects (id, subject_catalog_id, is_active).
struct SubjectSettingsRows {
    QList<QJsonObject> catalogRows;
    QList<QJsonObject> userRows;
};

// The teacher's subject choice on the backend: the catalog, their saved subjects, and the two procedures that
// replace them or move the active mark in one step each.
class SubjectSettingsRepository
{
public:
    static constexpr std::chrono::milliseconds loadLimit{std::chrono::seconds(15)};

    explicit SubjectSettingsRepository(BackendClient &backend);

    // Both reads run together and share one limit, counted from this call. The catalog is read page by page, so
    // a service that caps its answers still delivers every entry. Throws TimeoutError when the limit runs out,
    // AppError for an answer that is not a list of records, and the backend's errors.
    QCoro::Task<SubjectSettingsRows> load(QString userId, std::chrono::milliseconds limit = loadLimit);

    // The saved subjects become exactly these catalog entries, in this order; activeCatalogId is the active one.
    // requestId (uuid text; none when empty) names the save: the backend carries one id out once, so a late copy of
    // it can never undo a later save.
    QCoro::Task<> replaceSubjects(QStringList catalogIds, QString activeCatalogId, QString requestId = {});
    // Whether the saved subjects are exactly these catalog entries with this one active: after a replacement whose
    // answer never came, it tells whether the replacement took effect. Throws as load() does.
    QCoro::Task<bool> holdsSubjects(QString userId, QStringList catalogIds, QString activeCatalogId,
                                    std::chrono::milliseconds limit = loadLimit);
    // The saved subject with this row id becomes the only active one; requestId as for replaceSubjects.
    QCoro::Task<> setActiveSubject(QString userSubjectId, QString requestId = {});
    // Whether the saved subject with this row id is the active one: after an activation whose answer never came, it
    // tells whether the activation took effect. Throws as load() does.
    QCoro::Task<bool> isActiveSubject(QString userId, QString userSubjectId, std::chrono::milliseconds limit = loadLimit);

private:
    BackendClient &m_backend; // process-wide; outlives every repository and the reads they start
};
