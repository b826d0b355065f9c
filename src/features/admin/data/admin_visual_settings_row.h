#pragma once

#include "features/admin/domain/admin_visual_settings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The visual settings as the backend row "global" of app_visual_settings, as the local cache keeps them, and as the
// parameters of admin_save_visual_settings.
namespace AdminVisualSettingsRow {

// Lenient: a missing or unreadable value takes its default; colours normalised, opacity kept within 0.2 to 0.82.
// Other columns (id, updated_at, updated_by) are ignored.
AdminVisualSettings fromMap(const QJsonObject &row);
// The whole row as the cache keeps it, stamped with the time it was written.
QJsonObject toDatabaseMap(const AdminVisualSettings &settings, const QDateTime &now);

// The default record when the text is missing, blank, not JSON or not a record.
AdminVisualSettings fromCacheText(const std::optional<QString> &text);
QString toCacheText(const AdminVisualSettings &settings, const QDateTime &now);

// The twelve p_ parameters of admin_save_visual_settings.
QJsonObject toSaveParameters(const AdminVisualSettings &settings);

} // namespace AdminVisualSettingsRow
