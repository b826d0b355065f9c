/*
 * Reads and writes question moderator assignments and the users and subjects offered with them.
 * The QuestionModeratorRows helpers join the moderator rows to their subject rows by user id and
 * turn profiles into user summaries. Each repository method forwards to a free coroutine in run
 * that holds only the BackendClient reference. saveAssignment upserts the moderator row, then
 * upserts the deduplicated subject rows, then deletes the user's other subject rows.
 * removeAssignment and setEnabled ask for the touched rows back and throw AdminWriteRefused when
 * none return.
 */
#include "features/admin/data/question_moderators_admin_repository.h"

#include "features/admin/data/question_sources_admin_repository.h"
#include "features/admin/data/admin_write_refused.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/write_outcome.h"
#include "platform/json/lenient_json.h"

#include <QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A write that reached no row: the assignment went meanwhile, or the rights did.
const QString moderatorUnchanged =
    u"لم يتغير شيء: لم يعد هذا المشرف معيّنًا أو لم تعد لديك صلاحية تعديله. حدّث القائمة ثم حاول مرة أخرى."_s;
// Thrown by removeAssignment. moderatorUnchanged is thrown by setEnabled.
const QString moderatorNotRemoved =
    u"لم يُحذف شيء: لم يعد هذا المشرف معيّنًا أو لم تعد لديك صلاحية إزالته. حدّث القائمة."_s;

} // namespace

namespace QuestionModeratorRows {

QuestionModeratorAssignment assignmentFromMap(const QJsonObject &row, QStringList subjectIds)
{
    using LenientJson::text;
    QuestionModeratorAssignment assignment;
    assignment.userId = text(row.value(u"user_id"));
    // A null or missing role reads as "subject". The subject ids come from the caller and are
    // never read from this row.
    assignment.role = text(row.value(u"role"), u"subject"_s);
    assignment.enabled = LenientJson::exactTrue(row.value(u"enabled"));
    assignment.note = text(row.value(u"note"));
    assignment.subjectIds = std::move(subjectIds);
    return assignment;
}

QList<QuestionModeratorAssignment> assignments(const QJsonArray &moderators, const QJsonArray &subjects)
{
    // Groups the subject ids by user in read order. For example, rows (u1,s1), (u2,s3), (u1,s2)
    // give u1 → [s1,s2] and u2 → [s3].
    QHash<QString, QStringList> subjectsByUser;
    for (const QJsonValue &entry : subjects) {
        const QJsonObject row = entry.toObject();
        const QString userId = LenientJson::text(row.value(u"user_id"));
        const QString subjectId = LenientJson::text(row.value(u"subject_catalog_id"));
        if (userId.isEmpty() || subjectId.isEmpty())
            continue;
        subjectsByUser[userId].append(subjectId);
    }
    QList<QuestionModeratorAssignment> list;
    list.reserve(moderators.size());
    for (const QJsonValue &entry : moderators) {
        const QJsonObject row = entry.toObject();
        // QHash::value gives an empty list for a moderator without subject rows. Subject rows
        // whose user has no moderator row are never looked up.
        list.append(assignmentFromMap(row, subjectsByUser.value(LenientJson::text(row.value(u"user_id")))));
    }
    return list;
}

QList<AdminUserSummary> users(const QJsonArray &profiles)
{
    QList<AdminUserSummary> list;
    list.reserve(profiles.size());
    for (const QJsonValue &entry : profiles) {
        const QJsonObject row = entry.toObject();
        AdminUserSummary user;
        user.id = LenientJson::text(row.value(u"id"));
        user.email = LenientJson::text(row.value(u"email"));
        user.fullName = LenientJson::text(row.value(u"full_name")).trimmed();
        // Only the exact status "suspended" counts. A missing or any other status reads as not
        // suspended.
        user.suspended = LenientJson::text(row.value(u"status")) == u"suspended";
        if (!user.id.isEmpty())
            list.append(std::move(user));
    }
    return list;
}

} // namespace QuestionModeratorRows

QuestionModeratorsAdminRepository::QuestionModeratorsAdminRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<QuestionModeratorAssignment>> getAssignments(BackendClient &backend)
{
    RestQuery moderators(u"question_moderators"_s);
    // user_id breaks ties between rows with the same created_at, so the order stays the same from
    // read to read.
    moderators.select(u"user_id,role,enabled,note,assigned_by"_s).order(u"created_at"_s).order(u"user_id"_s);
    const QJsonArray moderatorRows = co_await backend.selectAll(std::move(moderators));
    RestQuery subjects(u"question_moderator_subjects"_s);
    subjects.select(u"user_id,subject_catalog_id"_s);
    // Two separate reads, one after the other. A subject row changed between them is seen as it
    // stands at the second read.
    const QJsonArray subjectRows = co_await backend.selectAll(std::move(subjects));
    co_return QuestionModeratorRows::assignments(moderatorRows, subjectRows);
}

QCoro::Task<QList<AdminUserSummary>> getUsers(BackendClient &backend)
{
    RestQuery query(u"profiles"_s);
    query.select(u"id,email,full_name,status"_s).order(u"full_name"_s).order(u"email"_s).order(u"id"_s);
    const QJsonArray rows = co_await backend.selectAll(std::move(query));
    co_return QuestionModeratorRows::users(rows);
}

QCoro::Task<> saveAssignment(BackendClient &backend, QString userId, QString role, bool enabled, QString note,
                             QStringList subjectIds)
{
    // With no session, assigned_by is written as null.
    const std::optional<AuthUser> signedIn = backend.currentUser();
    QJsonObject moderator;
    moderator.insert(u"user_id"_s, userId);
    moderator.insert(u"role"_s, role);
    moderator.insert(u"enabled"_s, enabled);
    moderator.insert(u"note"_s, note.trimmed());
    moderator.insert(u"assigned_by"_s, signedIn ? QJsonValue(signedIn->id) : QJsonValue(QJsonValue::Null));
    co_await backend.upsert(RestQuery(u"question_moderators"_s), moderator);

    QStringList kept;
    // Only the role "subject" keeps subject ids, each sent once: [s1,s2,s1] becomes [s1,s2]. Any
    // other role leaves kept empty, so the delete below removes every subject row of the user.
    if (role == u"subject") {
        for (const QString &id : std::as_const(subjectIds)) {
            if (!kept.contains(id))
                kept.append(id);
        }
    }
    if (!kept.isEmpty()) {
        QJsonArray rows;
        for (const QString &id : std::as_const(kept)) {
            QJsonObject row;
            row.insert(u"user_id"_s, userId);
            row.insert(u"subject_catalog_id"_s, id);
            rows.append(row);
        }
        QStringList conflict;
        // Conflicting on both columns merges a pair the user already holds into its existing row.
        conflict << u"user_id"_s << u"subject_catalog_id"_s;
        co_await backend.upsert(RestQuery(u"question_moderator_subjects"_s), rows, conflict);
    }

    // Only once the new subjects are stored do the others go: a failure above keeps the old ones.
    RestQuery stale(u"question_moderator_subjects"_s);
    stale.eq(u"user_id"_s, userId);
    // For example, with kept [s1,s2], a held s3 is deleted and s1 and s2 stay. With kept empty, no
    // notIn filter is added.
    if (!kept.isEmpty()) {
        QList<RestValue> values;
        for (const QString &id : std::as_const(kept))
            values.append(id);
        stale.notIn(u"subject_catalog_id"_s, values);
    }
    co_await backend.deleteRows(std::move(stale));
}

QCoro::Task<> removeAssignment(BackendClient &backend, QString userId)
{
    RestQuery target(u"question_moderators"_s);
    // Selecting user_id makes the delete return the removed rows. An empty answer means no row was
    // removed.
    target.eq(u"user_id"_s, userId).select(u"user_id"_s);
    const QJsonArray deleted = co_await backend.deleteRows(std::move(target));
    if (deleted.isEmpty())
        throw AdminWriteRefused(moderatorNotRemoved);
}

QCoro::Task<> setEnabled(BackendClient &backend, QString userId, bool enabled)
{
    RestQuery target(u"question_moderators"_s);
    target.eq(u"user_id"_s, userId).select(u"user_id"_s);
    QJsonObject values;
    values.insert(u"enabled"_s, enabled);
    // An empty answer means no row was updated: no assignment matched, or the write was not
    // allowed.
    const QJsonArray written = co_await backend.update(std::move(target), std::move(values));
    if (written.isEmpty())
        throw AdminWriteRefused(moderatorUnchanged);
}

} // namespace run
} // namespace

QCoro::Task<QList<QuestionModeratorAssignment>> QuestionModeratorsAdminRepository::getAssignments()
{
    return run::getAssignments(m_backend);
}

QCoro::Task<QList<AdminUserSummary>> QuestionModeratorsAdminRepository::getUsers()
{
    return run::getUsers(m_backend);
}

QCoro::Task<QList<AdminSubjectCatalogItem>> QuestionModeratorsAdminRepository::getSubjects()
{
    // The same active-subject list that QuestionSourcesAdminRepository uses, read through the same
    // backend.
    return QuestionSourcesAdminRepository::activeSubjects(m_backend);
}

QCoro::Task<> QuestionModeratorsAdminRepository::saveAssignment(QString userId, QString role, bool enabled,
                                                                QString note, QStringList subjectIds)
{
    return run::saveAssignment(m_backend, std::move(userId), std::move(role), enabled, std::move(note),
                               std::move(subjectIds));
}

QCoro::Task<> QuestionModeratorsAdminRepository::removeAssignment(QString userId)
{
    return run::removeAssignment(m_backend, std::move(userId));
}

QCoro::Task<bool> QuestionModeratorsAdminRepository::isAssignmentGone(QString userId)
{
    return rowIsGone(m_backend, u"question_moderators"_s, u"user_id"_s, std::move(userId), RowSight::administrator);
}

QCoro::Task<> QuestionModeratorsAdminRepository::setEnabled(QString userId, bool enabled)
{
    return run::setEnabled(m_backend, std::move(userId), enabled);
}

QCoro::Task<bool> QuestionModeratorsAdminRepository::isStoredEnabled(QString userId, bool enabled)
{
    RestQuery query(u"question_moderators"_s);
    // The filter matches the user and the asked value together, so a missing assignment matches
    // neither true nor false.
    query.select(u"user_id"_s).eq(u"user_id"_s, std::move(userId)).eq(u"enabled"_s, enabled);
    return rowIsThere(m_backend, std::move(query), RowSight::administrator);
}
