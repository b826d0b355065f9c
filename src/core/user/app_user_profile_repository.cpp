/*
 * Reads the signed-in user's profiles row and active user_subjects row through the backend,
 * turning each into a value type or nothing. Each public method forwards to a free coroutine that
 * holds only the backend reference. No exception is caught here, so query failures reach the
 * caller.
 */
#include "core/user/app_user_profile_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

AppUserProfileRepository::AppUserProfileRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<std::optional<AppUserProfile>> getCurrentUserProfile(BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user)
        co_return std::nullopt;

    RestQuery query(u"profiles"_s);
    query.select(u"id,email,status"_s).eq(u"id"_s, user->id);
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
    // With no profile row the result is nothing; otherwise the id is taken from the row, not from
    // the authentication user.
    if (!row)
        co_return std::nullopt;
    co_return AppUserProfile{LenientJson::text(row->value(u"id"))};
}

QCoro::Task<std::optional<ActiveUserSubject>> getActiveSubject(BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user)
        co_return std::nullopt;

    RestQuery query(u"user_subjects"_s);
    // limit(1) makes the query return at most one row, even when more than one row is marked
    // active.
    query.select().eq(u"user_id"_s, user->id).eq(u"is_active"_s, true).limit(1);
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
    if (!row)
        co_return std::nullopt;

    using LenientJson::text;
    ActiveUserSubject subject;
    subject.id = text(row->value(u"id"));
    subject.subjectCatalogId = text(row->value(u"subject_catalog_id"));
    subject.stage = text(row->value(u"stage"));
    subject.grade = text(row->value(u"grade"));
    subject.period = text(row->value(u"period"));
    subject.subject = text(row->value(u"subject"));
    // A row with any of its six texts empty, for example a blank period, counts as no active
    // subject.
    if (!subject.isValid())
        co_return std::nullopt;
    co_return subject;
}

} // namespace run
} // namespace

QCoro::Task<std::optional<AppUserProfile>> AppUserProfileRepository::getCurrentUserProfile()
{
    return run::getCurrentUserProfile(m_backend);
}

QCoro::Task<std::optional<ActiveUserSubject>> AppUserProfileRepository::getActiveSubject()
{
    return run::getActiveSubject(m_backend);
}
