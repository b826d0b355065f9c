#include "core/backup/backup_file_format.h"

using namespace Qt::StringLiterals;

namespace BackupFileFormat {

QString fileName(const QDateTime &localTime)
{
    return u"zelvora_backup_"_s + localTime.toString(u"yyyyMMdd_HHmmss"_s) + u".json"_s;
}

QString createdAtText(const QDateTime &localTime)
{
    // QDateTime keeps milliseconds only, so the microsecond digits never apply.
    return localTime.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

} // namespace BackupFileFormat
