#include "core/user_settings/user_question_io_settings_store.h"

#include "core/user_settings/settings_store_turn.h"
#include "core/user_settings/user_settings_key.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto prefix = "question_io_settings_user_"_L1;
constexpr auto duplicatePolicyName = "duplicate_policy"_L1;
constexpr auto exportDirectoryName = "export_directory"_L1;

} // namespace

UserQuestionIoSettingsStore::UserQuestionIoSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<UserQuestionIoSettings> UserQuestionIoSettingsStore::loadForUser(QString userId)
{
    co_await settingsStoreTurn();
    UserQuestionIoSettings settings;
    settings.duplicatePolicy = duplicateQuestionPolicyFromName(
        m_preferences.value(userSettingsKey(prefix, userId, duplicatePolicyName), QString()));
    settings.exportDirectory = m_preferences.value(userSettingsKey(prefix, userId, exportDirectoryName), QString());
    co_return settings;
}

QCoro::Task<> UserQuestionIoSettingsStore::saveForUser(QString userId, UserQuestionIoSettings settings)
{
    co_await settingsStoreTurn();
    m_preferences.setValue(userSettingsKey(prefix, userId, duplicatePolicyName),
                           duplicateQuestionPolicyName(settings.duplicatePolicy));
    m_preferences.setValue(userSettingsKey(prefix, userId, exportDirectoryName), settings.exportDirectory.trimmed());
}

QCoro::Task<> UserQuestionIoSettingsStore::restoreDefaultsForUser(QString userId)
{
    co_await settingsStoreTurn();
    for (const QLatin1StringView name : {duplicatePolicyName, exportDirectoryName})
        m_preferences.remove(userSettingsKey(prefix, userId, name));
}
