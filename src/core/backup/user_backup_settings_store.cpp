/*
 * Loads, saves and resets each user's backup settings as preference entries, with keys built by
 * UserPreferenceKey::forUser from a shared prefix, a field name and the user id. Each operation
 * first awaits settingsStoreTurn before touching preferences. The member functions forward to free
 * coroutines that hold only the preferences reference and by-value copies of the id and settings.
 * A missing entry reads back as its key's default, so restoring defaults only has to remove the
 * five entries.
 */
#include "core/backup/user_backup_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/json/iso_date_time.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

// A default-constructed UserBackupSettings supplies each key's fallback. Changing a member
// initializer therefore changes what a missing entry reads as.
const UserBackupSettings defaults;
constexpr auto prefix = "backup_settings_user_"_L1;
const UserPreferenceKey<bool> autoBeforeImportKey{prefix, "auto_before_import"_L1, defaults.autoBackupBeforeImport};
const UserPreferenceKey<bool> includeQuestionCardsKey{prefix, "include_question_cards"_L1,
                                                      defaults.includeQuestionCards};
const UserPreferenceKey<QString> backupDirectoryKey{prefix, "backup_directory"_L1, defaults.backupDirectory};
const UserPreferenceKey<QString> lastBackupPathKey{prefix, "last_backup_path"_L1, defaults.lastBackupPath};
// ISO 8601 text; missing while no backup has been made.
const UserPreferenceKey<QString> lastBackupAtKey{prefix, "last_backup_at"_L1, {}};

} // namespace

UserBackupSettingsStore::UserBackupSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<UserBackupSettings> loadForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    UserBackupSettings settings;
    settings.autoBackupBeforeImport = preferences.value(autoBeforeImportKey.forUser(userId));
    settings.includeQuestionCards = preferences.value(includeQuestionCardsKey.forUser(userId));
    settings.backupDirectory = preferences.value(backupDirectoryKey.forUser(userId));
    settings.lastBackupPath = preferences.value(lastBackupPathKey.forUser(userId));
    // The stored text goes through IsoDateTime::parse. A missing entry yields the key's empty
    // default.
    settings.lastBackupAt = IsoDateTime::parse(preferences.value(lastBackupAtKey.forUser(userId)));
    co_return settings;
}

QCoro::Task<> saveForUser(PreferencesStore &preferences, QString userId, UserBackupSettings settings)
{
    co_await settingsStoreTurn();
    std::optional<QString> lastBackupAt;
    // The time is converted before writing. An empty optional then removes the entry through
    // setOrRemove, and a set one is stored as ISO text with milliseconds.
    if (settings.lastBackupAt)
        lastBackupAt = settings.lastBackupAt->toString(Qt::ISODateWithMs);
    // Together: a folder that cannot be written still leaves every value held for this run, the last backup's too.
    preferences.writeTogether([&] {
        preferences.setValue(autoBeforeImportKey.forUser(userId), settings.autoBackupBeforeImport);
        preferences.setValue(includeQuestionCardsKey.forUser(userId), settings.includeQuestionCards);
        // The folder and path are trimmed on save, so a value of only spaces is stored empty, and
        // backupFolder then falls back to its default locations.
        preferences.setValue(backupDirectoryKey.forUser(userId), settings.backupDirectory.trimmed());
        preferences.setValue(lastBackupPathKey.forUser(userId), settings.lastBackupPath.trimmed());
        preferences.setOrRemove(lastBackupAtKey.forUser(userId), lastBackupAt);
    });
}

// Entries are removed rather than overwritten with default values, so the next load reads each
// key's current default.
QCoro::Task<> restoreDefaultsForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    preferences.remove(autoBeforeImportKey.forUser(userId));
    preferences.remove(includeQuestionCardsKey.forUser(userId));
    preferences.remove(backupDirectoryKey.forUser(userId));
    preferences.remove(lastBackupPathKey.forUser(userId));
    preferences.remove(lastBackupAtKey.forUser(userId));
}

} // namespace run
} // namespace

QCoro::Task<UserBackupSettings> UserBackupSettingsStore::loadForUser(QString userId)
{
    return run::loadForUser(m_preferences, std::move(userId));
}

QCoro::Task<> UserBackupSettingsStore::saveForUser(QString userId, UserBackupSettings settings)
{
    return run::saveForUser(m_preferences, std::move(userId), std::move(settings));
}

QCoro::Task<> UserBackupSettingsStore::restoreDefaultsForUser(QString userId)
{
    return run::restoreDefaultsForUser(m_preferences, std::move(userId));
}
