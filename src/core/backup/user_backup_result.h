#pragma once

#include <QString>

struct UserBackupResult {
    QString file; // full path of the written file
    int questionCount = 0;
    int cardCount = 0;
    friend bool operator==(const UserBackupResult &, const UserBackupResult &) = default;
};
