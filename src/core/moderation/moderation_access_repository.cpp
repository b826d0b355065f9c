/*
 * Works out what the signed-in user may do in question review: an administrator check first, then
 * the user's question_moderators row, and for the yes-or-no question a backend RPC with that
 * snapshot as the fallback. The public methods hand their work to free coroutines that hold only a
 * copy of the admin repository and the backend reference, so nothing reads this object after a
 * suspension.
 */
#include "core/moderation/moderation_access_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

ModerationAccessRepository::ModerationAccessRepository(BackendClient &backend)
    : m_backend(backend)
    , m_adminAccess(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<ModerationAccessSnapshot> getCurrentAccess(AdminAccessRepository adminAccess, BackendClient &backend)
{
    const AdminAccessSnapshot admin = co_await adminAccess.getCurrentAccess();
    // An administrator returns at once, with isModerator false even if a moderator row exists, and
    // no moderator query is sent.
    if (admin.isAdmin)
        co_return ModerationAccessSnapshot{true, admin.isSuperAdmin, false, admin.userId};

    const std::optional<AuthUser> user = backend.currentUser();
    // With nobody signed in the snapshot is all false, with an empty user id.
    if (!user)
        co_return ModerationAccessSnapshot();

    bool isModerator = false;
    try {
        RestQuery query(u"question_moderators"_s);
        query.select(u"role,enabled"_s).eq(u"user_id"_s, user->id);
        const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
        // A missing row gives false; a present row counts only when exactTrue accepts its enabled
        // value.
        isModerator = row && LenientJson::exactTrue(row->value(u"enabled"));
    } catch (const std::exception &) {
        isModerator = false;
    }
    co_return ModerationAccessSnapshot{false, false, isModerator, user->id};
}

QCoro::Task<bool> canReviewAnyQuestions(BackendClient &backend)
{
    std::optional<bool> answer;
    try {
        const QJsonValue result = co_await backend.rpc(u"can_review_any_questions"_s);
        // A reply that is not a boolean counts as a definite false; only a thrown exception falls
        // through to the snapshot below.
        answer = result.isBool() && result.toBool();
    } catch (const std::exception &) {
        answer.reset();
    }
    if (answer)
        co_return *answer;

    // The fallback builds a fresh repository over the same backend, and review is allowed for
    // administrators or moderators.
    ModerationAccessRepository repository(backend);
    const ModerationAccessSnapshot access = co_await repository.getCurrentAccess();
    co_return access.isAdmin || access.isModerator;
}

} // namespace run
} // namespace

QCoro::Task<ModerationAccessSnapshot> ModerationAccessRepository::getCurrentAccess()
{
    return run::getCurrentAccess(m_adminAccess, m_backend);
}

QCoro::Task<bool> ModerationAccessRepository::canReviewAnyQuestions()
{
    return run::canReviewAnyQuestions(m_backend);
}
