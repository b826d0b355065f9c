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

QCoro::Task<std::optional<ThemeChoice>> UserThemePreferenceRepository::read(QString userId)
{
    RestQuery query(table);
    query.select(u"theme_id,occasion_override_marker"_s).eq(u"user_id"_s, userId).timeLimit(requestLimit);
    const std::optional<QJsonObject> row = co_await m_backend.maybeSingle(std::move(query));
    if (!row)
        co_return std::nullopt;
    co_return ThemeChoice{
        LenientJson::optionalText(row->value(u"theme_id")),
        LenientJson::optionalText(row->value(u"occasion_override_marker")),
    };
}

QCoro::Task<> UserThemePreferenceRepository::write(QString userId, QString themeKey,
                                                   std::optional<QString> occasionMarker)
{
    const QJsonObject row{
        {u"user_id"_s, userId},
        {u"theme_id"_s, themeKey},
        {u"occasion_override_marker"_s, occasionMarker ? QJsonValue(*occasionMarker) : QJsonValue(QJsonValue::Null)},
    };
    RestQuery target(table);
    target.timeLimit(requestLimit);
    QStringList conflictColumns{u"user_id"_s};
    co_await m_backend.upsert(std::move(target), row, std::move(conflictColumns));
}
