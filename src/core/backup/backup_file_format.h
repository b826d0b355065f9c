#pragma once

#include <QDateTime>
#include <QString>

// Names and stamps of a backup file, both from the one local time the backup was taken at.
namespace BackupFileFormat {
// zelvora_backup_YYYYMMDD_HHMMSS.json
QString fileName(const QDateTime &localTime);
// ISO-8601 local time without offset, with milliseconds: 2025-03-05T14:07:09.250
QString createdAtText(const QDateTime &localTime);
} // namespace BackupFileFormat
