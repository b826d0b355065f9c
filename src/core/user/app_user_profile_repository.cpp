#include "core/user/app_user_profile_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

AppUserProfileRepository::AppUserProfileRepository(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<std::optional<AppUserProfile>> AppUserProfileRepository::getCurrentUserProfile()
{
    const std::optional<AuthUser> user = m_backend.currentUser();
    if (!user)
        co_return std::nullopt;

    RestQuery query(u"profiles"_s);
    query.select(u"id,email,status"_s).eq(u"id"_s, user->id);
    const std::optional<QJsonObject> row = co_await m_backend.maybeSingle(std::move(query));
    if (!row)
        co_return std::nullopt;
    co_return AppUserProfile{LenientJson::text(row->value(u"id"))};
}

QCoro::Task<std::optional<ActiveUserSubject>> AppUserProfileRepository::getActiveSubject()
{
    const std::optional<AuthUser> user = m_backend.currentUser();
    if (!user)
        co_return std::nullopt;

    RestQuery query(u"user_subjects"_s);
    query.select().eq(u"user_id"_s, user->id).eq(u"is_active"_s, true).limit(1);
    const std::optional<QJsonObject> row = co_await m_backend.maybeSingle(std::move(query));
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
    if (!subject.isValid())
        co_return std::nullopt;
    co_return subject;
}
