/*
 * Maps question-source rows and subject-catalog rows between the backend's JSON and the domain
 * structs, and runs every read and write on them through BackendClient. Each public method of
 * QuestionSourcesAdminRepository hands its backend reference and by-value arguments to a free
 * coroutine in run, so the request keeps no pointer to the repository. Updates, switches and
 * deletes ask the backend to return the touched ids and treat an empty answer as a refused write.
 * The read-back checks query single rows with administrator sight.
 */
#include "features/admin/data/question_sources_admin_repository.h"

#include "features/admin/data/admin_write_refused.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A write that reached no row: the source went meanwhile, or the rights did.
const QString sourceUnchanged =
    u"لم يُحفظ شيء: لم يعد هذا المصدر موجودًا أو لم تعد لديك صلاحية تعديله. حدّث القائمة ثم حاول مرة أخرى."_s;
const QString sourceNotDeleted = u"لم يُحذف شيء: لم يعد هذا المصدر موجودًا أو لم تعد لديك صلاحية حذفه. حدّث القائمة."_s;

} // namespace

namespace AdminQuestionSourceRows {

// Every field is filled even for an empty object, through the fallbacks passed to text: a missing
// source_type reads as "custom", forced_board_type as "none" and sort_order as 100.
AdminQuestionSource fromMap(const QJsonObject &row)
{
    using LenientJson::text;
    AdminQuestionSource source;
    source.id = text(row.value(u"id"));
    source.code = text(row.value(u"code"));
    source.nameAr = text(row.value(u"name_ar"));
    source.nameEn = text(row.value(u"name_en"));
    source.sourceType = text(row.value(u"source_type"), u"custom"_s);
    // A blank or whitespace-only subject id leaves subjectCatalogId unset rather than holding an
    // empty string, so toWriteMap sends null for it.
    const QString subject = text(row.value(u"subject_catalog_id")).trimmed();
    if (!subject.isEmpty())
        source.subjectCatalogId = subject;
    source.scopeStage = text(row.value(u"scope_stage"));
    source.scopeGrade = text(row.value(u"scope_grade"));
    source.scopePeriod = text(row.value(u"scope_period"));
    source.enabled = LenientJson::trueUnlessFalse(row.value(u"enabled"));
    source.lockUnits = LenientJson::exactTrue(row.value(u"lock_units"));
    source.forcedBoardType = text(row.value(u"forced_board_type"), u"none"_s);
    source.isSystem = LenientJson::exactTrue(row.value(u"is_system"));
    // A whole number only: a fraction such as 12.5 is no order number and gives the default.
    bool ok = false;
    // A missing value goes through the "100" fallback text and parses; ok catches any text that
    // does not.
    const qint64 order = text(row.value(u"sort_order"), u"100"_s).toLongLong(&ok);
    source.sortOrder = ok ? order : 100;
    return source;
}

// Aggregate and other sources write opposite halves. An aggregate sends its trimmed scope texts
// with a null subject, and any other sends its subject id (or null) with empty scope texts, so
// switching kinds clears the other half on save.
QJsonObject toWriteMap(const AdminQuestionSource &source)
{
    const bool aggregate = source.isAggregate();
    QJsonObject map;
    map.insert(u"code"_s, source.code);
    // Only the two names and the scope texts are trimmed; code, source type and board type go as
    // held.
    map.insert(u"name_ar"_s, source.nameAr.trimmed());
    map.insert(u"name_en"_s, source.nameEn.trimmed());
    map.insert(u"source_type"_s, source.sourceType);
    map.insert(u"subject_catalog_id"_s,
               !aggregate && source.subjectCatalogId ? QJsonValue(*source.subjectCatalogId)
                                                     : QJsonValue(QJsonValue::Null));
    map.insert(u"scope_stage"_s, aggregate ? source.scopeStage.trimmed() : QString());
    map.insert(u"scope_grade"_s, aggregate ? source.scopeGrade.trimmed() : QString());
    map.insert(u"scope_period"_s, aggregate ? source.scopePeriod.trimmed() : QString());
    map.insert(u"enabled"_s, source.enabled);
    map.insert(u"lock_units"_s, source.lockUnits);
    map.insert(u"forced_board_type"_s, source.forcedBoardType);
    map.insert(u"is_system"_s, source.isSystem);
    // Sent as a JSON double, which stays exact for whole numbers up to 2^53.
    map.insert(u"sort_order"_s, static_cast<double>(source.sortOrder));
    return map;
}

AdminSubjectCatalogItem subjectFromMap(const QJsonObject &row)
{
    using LenientJson::text;
    AdminSubjectCatalogItem item;
    item.id = text(row.value(u"id"));
    // The stage is kept in the form canonicalStage returns, not as the row spells it.
    item.stage = AdminQuestionSources::canonicalStage(text(row.value(u"stage")));
    item.grade = text(row.value(u"grade"));
    item.period = text(row.value(u"period"));
    item.subject = text(row.value(u"subject"));
    return item;
}

} // namespace AdminQuestionSourceRows

QuestionSourcesAdminRepository::QuestionSourcesAdminRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<AdminQuestionSource>> getSources(BackendClient &backend)
{
    // No filter, so this reads every row the backend lets this account see. Ordering ends on id,
    // so rows equal in order number and name still come back in a fixed order.
    RestQuery query(u"question_sources"_s);
    query.select().order(u"sort_order"_s).order(u"name_ar"_s).order(u"id"_s);
    const QJsonArray rows = co_await backend.selectAll(std::move(query));
    QList<AdminQuestionSource> sources;
    sources.reserve(rows.size());
    for (const QJsonValue &row : rows)
        sources.append(AdminQuestionSourceRows::fromMap(row.toObject()));
    co_return sources;
}

QCoro::Task<QList<AdminSubjectCatalogItem>> activeSubjects(BackendClient &backend)
{
    RestQuery query(u"subjects_catalog"_s);
    query.select(u"id,stage,grade,period,subject"_s)
        .eq(u"is_active"_s, true)
        .order(u"stage"_s)
        .order(u"grade"_s)
        .order(u"period"_s)
        .order(u"subject"_s)
        .order(u"id"_s);
    const QJsonArray rows = co_await backend.selectAll(std::move(query));
    QList<AdminSubjectCatalogItem> subjects;
    for (const QJsonValue &row : rows) {
        AdminSubjectCatalogItem item = AdminQuestionSourceRows::subjectFromMap(row.toObject());
        // A row missing id gets an empty text from subjectFromMap and is skipped.
        if (!item.id.isEmpty())
            subjects.append(std::move(item));
    }
    co_return subjects;
}

// source and requestId are taken by value, so the coroutine frame holds its own copies while the
// call is out.
QCoro::Task<QString> addSource(BackendClient &backend, AdminQuestionSource source, QString requestId)
{
    // The id is fixed before the first send so every repeat inside rpcOrReadBack carries the same
    // one.
    if (requestId.isEmpty())
        requestId = RepeatableWrite::newRequestId();
    QJsonObject parameters{{u"p_source"_s, AdminQuestionSourceRows::toWriteMap(source)},
                           {u"p_request_id"_s, requestId}};
    const QJsonValue answer = co_await RepeatableWrite::rpcOrReadBack(backend, u"admin_add_question_source"_s,
                                                                      std::move(parameters));
    co_return RepeatableWrite::answeredText(answer, u"code"_s);
}

QCoro::Task<> updateSource(BackendClient &backend, AdminQuestionSource source)
{
    // Starts from the full write map and drops the two unchanging columns, so the update rewrites
    // every other column, including both scope and subject halves.
    QJsonObject values = AdminQuestionSourceRows::toWriteMap(source);
    values.remove(u"code"_s);
    values.remove(u"is_system"_s);
    RestQuery target(u"question_sources"_s);
    // Selecting id makes the backend return the rows it changed; none come back when the source is
    // gone or the row rules hide it.
    target.eq(u"id"_s, source.id).select(u"id"_s);
    const QJsonArray written = co_await backend.update(std::move(target), std::move(values));
    if (written.isEmpty())
        throw AdminWriteRefused(sourceUnchanged);
}

// Writes the enabled column alone, so other columns stay as stored even if source holds edited
// values.
QCoro::Task<> setEnabled(BackendClient &backend, AdminQuestionSource source, bool enabled)
{
    RestQuery target(u"question_sources"_s);
    target.eq(u"id"_s, source.id);
    target.select(u"id"_s);
    QJsonObject values;
    values.insert(u"enabled"_s, enabled);
    const QJsonArray written = co_await backend.update(std::move(target), std::move(values));
    if (written.isEmpty())
        throw AdminWriteRefused(sourceUnchanged);
}

QCoro::Task<> deleteSource(BackendClient &backend, AdminQuestionSource source)
{
    // The refusal rests on the isSystem flag in the caller's copy.
    if (source.isSystem)
        throw AdminWriteRefused(u"لا يمكن حذف مصدر أساسي"_s);
    RestQuery target(u"question_sources"_s);
    target.eq(u"id"_s, source.id).select(u"id"_s);
    // As with the updates, the id select makes the delete return the removed rows, so an empty
    // answer means nothing was deleted.
    const QJsonArray deleted = co_await backend.deleteRows(std::move(target));
    if (deleted.isEmpty())
        throw AdminWriteRefused(sourceNotDeleted);
}

QCoro::Task<qint64> countCuratedQuestions(BackendClient &backend, QString sourceCode)
{
    const QJsonValue counted
        = co_await backend.rpc(u"admin_count_source_questions"_s, QJsonObject{{u"p_source_code"_s, sourceCode}});
    // An answer that integer cannot read raises AppError instead of passing as a count of zero.
    const std::optional<qint64> count = LenientJson::integer(counted);
    if (!count)
        throw AppError(u"تعذر قراءة عدد أسئلة المصدر"_s);
    co_return *count;
}

} // namespace run
} // namespace

QCoro::Task<QList<AdminQuestionSource>> QuestionSourcesAdminRepository::getSources()
{
    // Each wrapper passes m_backend and moves its arguments on, so the returned task refers to the
    // client, not to this object.
    return run::getSources(m_backend);
}

QCoro::Task<QList<AdminSubjectCatalogItem>> QuestionSourcesAdminRepository::getSubjects()
{
    return activeSubjects(m_backend);
}

QCoro::Task<QList<AdminSubjectCatalogItem>> QuestionSourcesAdminRepository::activeSubjects(BackendClient &backend)
{
    return run::activeSubjects(backend);
}

QCoro::Task<QString> QuestionSourcesAdminRepository::addSource(AdminQuestionSource source, QString requestId)
{
    return run::addSource(m_backend, std::move(source), std::move(requestId));
}

QCoro::Task<> QuestionSourcesAdminRepository::updateSource(AdminQuestionSource source)
{
    return run::updateSource(m_backend, std::move(source));
}

QCoro::Task<> QuestionSourcesAdminRepository::setEnabled(AdminQuestionSource source, bool enabled)
{
    return run::setEnabled(m_backend, std::move(source), enabled);
}

QCoro::Task<> QuestionSourcesAdminRepository::deleteSource(AdminQuestionSource source)
{
    return run::deleteSource(m_backend, std::move(source));
}

QCoro::Task<bool> QuestionSourcesAdminRepository::isStoredEnabled(QString id, bool enabled)
{
    RestQuery query(u"question_sources"_s);
    query.select(u"id"_s).eq(u"id"_s, std::move(id)).eq(u"enabled"_s, enabled);
    // Filtering on id and enabled together finds the row only when its stored flag equals enabled.
    return rowIsThere(m_backend, std::move(query), RowSight::administrator);
}

QCoro::Task<bool> QuestionSourcesAdminRepository::hasSourceCoded(QString code)
{
    RestQuery query(u"question_sources"_s);
    query.select(u"id"_s).eq(u"code"_s, std::move(code));
    return rowIsThere(m_backend, std::move(query), RowSight::administrator);
}

QCoro::Task<bool> QuestionSourcesAdminRepository::isSourceGone(QString id)
{
    return rowIsGone(m_backend, u"question_sources"_s, u"id"_s, std::move(id), RowSight::administrator);
}

QCoro::Task<qint64> QuestionSourcesAdminRepository::countCuratedQuestions(QString sourceCode)
{
    return run::countCuratedQuestions(m_backend, std::move(sourceCode));
}
