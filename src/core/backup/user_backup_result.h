#pragma once

#include <QDateTime>
#include <QString>

struct UserBackupResult {
    QString file; // full path of the written file
    int questionCount = 0;
    int cardCount = 0;
    QDateTime takenAt; // the local time the backup holds and its file is named after
    friend bool operator==(const UserBackupResult &, const UserBackupResult &) = default;
};
