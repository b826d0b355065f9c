/*
 * Each user's backup choices and the record of the last backup. By default, automatic backup
 * before import and including question cards are both on.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct UserBackupSettings {
    bool autoBackupBeforeImport = true;
    bool includeQuestionCards = true;
    QString backupDirectory;
    QString lastBackupPath;
    std::optional<QDateTime> lastBackupAt;
    friend bool operator==(const UserBackupSettings &, const UserBackupSettings &) = default;
};
