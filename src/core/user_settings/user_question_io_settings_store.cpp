/*
 * Reads, writes and clears one user's question import and export settings. The duplicate policy is
 * kept as its name text, converted on the way in and out by the duplicate_question_policy
 * functions. The export directory is kept as plain text. The public methods forward to free
 * coroutines that hold only the preferences reference, and each coroutine yields through
 * settingsStoreTurn before touching the store.
 */
#include "core/user_settings/user_question_io_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

const UserQuestionIoSettings questionIoDefaults;
constexpr auto questionIoPrefix = "question_io_settings_user_"_L1;
// The default is held as the name of the struct's default policy, "skip", so a missing entry
// parses back to skip.
const UserPreferenceKey<QString> duplicatePolicyKey{questionIoPrefix, "duplicate_policy"_L1,
                                                    duplicateQuestionPolicyName(questionIoDefaults.duplicatePolicy)};
const UserPreferenceKey<QString> exportDirectoryKey{questionIoPrefix, "export_directory"_L1, questionIoDefaults.exportDirectory};

} // namespace

UserQuestionIoSettingsStore::UserQuestionIoSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<UserQuestionIoSettings> loadQuestionIoForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    UserQuestionIoSettings settings;
    // Any unknown or differently cased stored text, such as "Ask", reads as skip.
    settings.duplicatePolicy = duplicateQuestionPolicyFromName(preferences.value(duplicatePolicyKey.forUser(userId)));
    settings.exportDirectory = preferences.value(exportDirectoryKey.forUser(userId));
    co_return settings;
}

QCoro::Task<> saveForUser(PreferencesStore &preferences, QString userId, UserQuestionIoSettings settings)
{
    co_await settingsStoreTurn();
    preferences.setValue(duplicatePolicyKey.forUser(userId), duplicateQuestionPolicyName(settings.duplicatePolicy));
    // The export directory is stored trimmed, so surrounding spaces never come back on load.
    preferences.setValue(exportDirectoryKey.forUser(userId), settings.exportDirectory.trimmed());
}

QCoro::Task<> restoreQuestionIoDefaultsForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    // Removing both entries makes the next load give skip and an empty directory.
    preferences.remove(duplicatePolicyKey.forUser(userId));
    preferences.remove(exportDirectoryKey.forUser(userId));
}

} // namespace run
} // namespace

QCoro::Task<UserQuestionIoSettings> UserQuestionIoSettingsStore::loadForUser(QString userId)
{
    return run::loadQuestionIoForUser(m_preferences, std::move(userId));
}

QCoro::Task<> UserQuestionIoSettingsStore::saveForUser(QString userId, UserQuestionIoSettings settings)
{
    return run::saveForUser(m_preferences, std::move(userId), std::move(settings));
}

QCoro::Task<> UserQuestionIoSettingsStore::restoreDefaultsForUser(QString userId)
{
    return run::restoreQuestionIoDefaultsForUser(m_preferences, std::move(userId));
}
