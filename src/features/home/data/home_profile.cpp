/*
 * Reads the signed-in user's home data from the backend: the profile row, the admin and review
 * rights, and the active subject row. Every field is read with LenientJson::text. Both loaders are
 * coroutines: they return nothing when there is no user, no profile row or no active subject, and
 * an exception from any awaited read leaves them without a result.
 */
#include "features/home/data/home_profile.h"

#include "core/admin/admin_access_repository.h"
#include "core/moderation/moderation_access_repository.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

HomeActiveSubject HomeActiveSubject::fromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    HomeActiveSubject subject;
    // Texts are kept exactly as stored, untrimmed; the checks below do the trimming.
    subject.id = text(row.value(u"id"));
    subject.subjectCatalogId = text(row.value(u"subject_catalog_id"));
    subject.stage = text(row.value(u"stage"));
    subject.grade = text(row.value(u"grade"));
    subject.period = text(row.value(u"period"));
    subject.subject = text(row.value(u"subject"));
    return subject;
}

bool HomeActiveSubject::isSetForCard() const
{
    return !subject.trimmed().isEmpty() && !stage.trimmed().isEmpty() && !grade.trimmed().isEmpty()
        && !period.trimmed().isEmpty();
}

bool HomeActiveSubject::isValidForGate() const
{
    // The ids are tested untrimmed for emptiness, unlike the four texts.
    return !id.isEmpty() && !subjectCatalogId.isEmpty() && isSetForCard();
}

bool HomeProfileRecord::isActive() const
{
    return status == u"active"_s;
}

QCoro::Task<std::optional<HomeProfileRecord>> loadHomeProfileRecord(BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    // Without a signed-in user nothing is queried.
    if (!user)
        co_return std::nullopt;

    RestQuery query(u"profiles"_s);
    // One row at most, matched on the user's id; maybeSingle gives nothing when there is none.
    query.select(u"full_name,status"_s).eq(u"id"_s, user->id);
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
    if (!row)
        co_return std::nullopt;

    // The rights and the subject are read one after another, each awaited before the next starts.
    AdminAccessRepository adminAccess(backend);
    const AdminAccessSnapshot access = co_await adminAccess.getCurrentAccess();
    ModerationAccessRepository moderationAccess(backend);
    const bool canReview = co_await moderationAccess.canReviewAnyQuestions();
    // A missing active subject still gives a record, with an empty activeSubject.
    const std::optional<HomeActiveSubject> subject = co_await readHomeActiveSubject(backend, user->id);

    HomeProfileRecord record;
    record.fullName = LenientJson::text(row->value(u"full_name"));
    record.status = LenientJson::text(row->value(u"status"));
    record.isAdmin = access.isAdmin;
    record.canReviewQuestions = canReview;
    record.activeSubject = subject;
    co_return record;
}

QCoro::Task<std::optional<HomeActiveSubject>> readHomeActiveSubject(BackendClient &backend, QString userId)
{
    RestQuery query(u"user_subjects"_s);
    query.select(u"id,subject_catalog_id,stage,grade,period,subject"_s)
        .eq(u"user_id"_s, userId)
        .eq(u"is_active"_s, true)
        .limit(1);
    const QJsonArray rows = co_await backend.select(std::move(query));
    // An empty result, or a first element that is not an object, counts as no active subject.
    if (rows.isEmpty() || !rows.first().isObject())
        co_return std::nullopt;
    co_return HomeActiveSubject::fromRow(rows.first().toObject());
}
