/*
 * Reads, writes and clears one user's backup settings in the preferences store, under keys built
 * from the group prefix, the user id and the setting's name. Each method first yields to the event
 * loop through settingsStoreTurn, then touches the store. These are member coroutines that read
 * m_preferences after that suspension, so the store object must stay alive until a call completes.
 */
#include "core/user_settings/user_backup_settings_store.h"

#include "core/user_settings/settings_store_turn.h"
#include "core/user_settings/user_settings_key.h"
#include "platform/json/iso_date_time.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

// Keys read, for example, backup_settings_user_<id>_auto_before_import.
constexpr auto prefix = "backup_settings_user_"_L1;
constexpr auto autoBeforeImportName = "auto_before_import"_L1;
constexpr auto includeQuestionCardsName = "include_question_cards"_L1;
constexpr auto backupDirectoryName = "backup_directory"_L1;
constexpr auto lastBackupPathName = "last_backup_path"_L1;
constexpr auto lastBackupAtName = "last_backup_at"_L1;

} // namespace

UserBackupSettingsStore::UserBackupSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<UserBackupSettings> UserBackupSettingsStore::loadForUser(QString userId)
{
    co_await settingsStoreTurn();
    UserBackupSettings settings;
    // A missing boolean entry reads as true, and a missing text entry as empty.
    settings.autoBackupBeforeImport = m_preferences.value(userSettingsKey(prefix, userId, autoBeforeImportName), true);
    settings.includeQuestionCards = m_preferences.value(userSettingsKey(prefix, userId, includeQuestionCardsName),
                                                        true);
    settings.backupDirectory = m_preferences.value(userSettingsKey(prefix, userId, backupDirectoryName), QString());
    settings.lastBackupPath = m_preferences.value(userSettingsKey(prefix, userId, lastBackupPathName), QString());
    // The stored text goes through IsoDateTime::parse; the save below writes it in ISO form with
    // milliseconds.
    settings.lastBackupAt = IsoDateTime::parse(
        m_preferences.value(userSettingsKey(prefix, userId, lastBackupAtName), QString()));
    co_return settings;
}

QCoro::Task<> UserBackupSettingsStore::saveForUser(QString userId, UserBackupSettings settings)
{
    co_await settingsStoreTurn();
    m_preferences.setValue(userSettingsKey(prefix, userId, autoBeforeImportName), settings.autoBackupBeforeImport);
    m_preferences.setValue(userSettingsKey(prefix, userId, includeQuestionCardsName), settings.includeQuestionCards);
    // Directories and paths are stored trimmed, so "  /backups  " loads back as "/backups".
    m_preferences.setValue(userSettingsKey(prefix, userId, backupDirectoryName), settings.backupDirectory.trimmed());
    m_preferences.setValue(userSettingsKey(prefix, userId, lastBackupPathName), settings.lastBackupPath.trimmed());
    const QString lastBackupAtKey = userSettingsKey(prefix, userId, lastBackupAtName);
    // With no time set, the entry is removed rather than written as empty text.
    if (settings.lastBackupAt)
        m_preferences.setValue(lastBackupAtKey, settings.lastBackupAt->toString(Qt::ISODateWithMs));
    else
        m_preferences.remove(lastBackupAtKey);
}

QCoro::Task<> UserBackupSettingsStore::restoreDefaultsForUser(QString userId)
{
    co_await settingsStoreTurn();
    // Removing all five keys means the next load sees only missing entries and gives their
    // defaults.
    for (const QLatin1StringView name :
         {autoBeforeImportName, includeQuestionCardsName, backupDirectoryName, lastBackupPathName, lastBackupAtName})
        m_preferences.remove(userSettingsKey(prefix, userId, name));
}
