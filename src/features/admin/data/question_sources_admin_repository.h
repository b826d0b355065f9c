#pragma once

#include "features/admin/domain/admin_question_source.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class BackendClient;

namespace AdminQuestionSourceRows {
// Reading never fails on a row's content: a missing, null or mistyped value takes the field's default.
AdminQuestionSource fromMap(const QJsonObject &row);
// The columns written on insert and update: an aggregate source without a subject link, every other source with
// empty scope texts. The id is never written.
QJsonObject toWriteMap(const AdminQuestionSource &source);
AdminSubjectCatalogItem subjectFromMap(const QJsonObject &row);
} // namespace AdminQuestionSourceRows

// The question sources, written with plain table writes that the backend's row rules allow to administrators only,
// and the active subjects of the catalog. Backend failures reach the caller unchanged.
class QuestionSourcesAdminRepository
{
public:
    explicit QuestionSourcesAdminRepository(BackendClient &backend);

    // Every row, the largest order number first, then by Arabic name descending.
    QCoro::Task<QList<AdminQuestionSource>> getSources();
    QCoro::Task<QList<AdminSubjectCatalogItem>> getSubjects();
    // A new source.
    // The backend carries a request id out once and answers its repeat with the first call's result, so the call is
    // sent again when its answer was lost, and when every answer was, the backend's record of the id tells
    // (RepeatableWrite::OutcomeUnknown when that read fails too). A blank id takes a new one. The code of the source
    // the id made: a repeat's is that of the first call's source, which may be gone since.
    QCoro::Task<QString> addSource(AdminQuestionSource source, QString requestId = {});
    // Never sends the code or the system flag: neither changes once written. These three throw an AppError that says
    // nothing changed when the write reached no row (the source is gone, or the rights are).
    QCoro::Task<> updateSource(AdminQuestionSource source);
    QCoro::Task<> setEnabled(AdminQuestionSource source, bool enabled);
    // Throws AppError "لا يمكن حذف مصدر أساسي" for a system source, before any request.
    QCoro::Task<> deleteSource(AdminQuestionSource source);
    // Whether a source with the code is stored.
    QCoro::Task<bool> hasSourceCoded(QString code);
    // Whether the source is no longer stored (a delete's read-back).
    QCoro::Task<bool> isSourceGone(QString id);
    // Whether the source is stored switched on (enabled) or off: a switch's read-back.
    QCoro::Task<bool> isStoredEnabled(QString id, bool enabled);
    // How many curated questions carry the source's code: they go with the source when it is deleted.
    QCoro::Task<qint64> countCuratedQuestions(QString sourceCode);

    // The active catalog entries, by stage, grade, period and subject descending; entries without an id are dropped.
    static QCoro::Task<QList<AdminSubjectCatalogItem>> activeSubjects(BackendClient &backend);

private:
    BackendClient &m_backend; // owned by AppServices, outlives every repository
};
