/*
 * Reads and writes one user's row in user_visual_preferences, each request bounded by
 * requestLimit. The member functions only build the query or the row and pass it, together with
 * the backend reference, to free coroutines; the running request therefore holds no reference to
 * the repository object itself. Failures from the backend propagate to the caller unchanged.
 */
#include "theme/data/user_theme_preference_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
const QString table = u"user_visual_preferences"_s;
} // namespace

UserThemePreferenceRepository::UserThemePreferenceRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the object's owner may delete it while a request is out.
namespace {
namespace themePreferenceRun {

QCoro::Task<std::optional<ThemeChoice>> readPreference(BackendClient &backend, QString userId)
{
    RestQuery query(table);
    query.select(u"theme_id,occasion_override_marker"_s)
        .eq(u"user_id"_s, userId)
        .timeLimit(UserThemePreferenceRepository::requestLimit);
    // maybeSingle yields nothing when the user has never saved a choice; that case is returned as
    // nullopt, distinct from a row whose columns are null.
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(query));
    if (!row)
        co_return std::nullopt;
    co_return ThemeChoice{
        LenientJson::optionalText(row->value(u"theme_id")),
        LenientJson::optionalText(row->value(u"occasion_override_marker")),
    };
}

QCoro::Task<> writePreference(BackendClient &backend, QJsonObject row)
{
    RestQuery target(table);
    target.timeLimit(UserThemePreferenceRepository::requestLimit);
    // Conflict on user_id turns the insert into a replacement of the existing row, so repeated
    // writes keep one row per user.
    QStringList conflictColumns{u"user_id"_s};
    co_await backend.upsert(std::move(target), row, std::move(conflictColumns));
}

} // namespace themePreferenceRun
} // namespace

QCoro::Task<std::optional<ThemeChoice>> UserThemePreferenceRepository::read(QString userId)
{
    return themePreferenceRun::readPreference(m_backend, std::move(userId));
}

QCoro::Task<> UserThemePreferenceRepository::write(QString userId, QString themeKey,
                                                   std::optional<QString> occasionMarker)
{
    // A missing marker is sent as an explicit JSON null, so the upsert clears any marker stored
    // earlier instead of leaving it in place.
    QJsonObject row{
        {u"user_id"_s, userId},
        {u"theme_id"_s, themeKey},
        {u"occasion_override_marker"_s, occasionMarker ? QJsonValue(*occasionMarker) : QJsonValue(QJsonValue::Null)},
    };
    return themePreferenceRun::writePreference(m_backend, std::move(row));
}
