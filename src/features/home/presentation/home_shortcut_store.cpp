#include "features/home/presentation/home_shortcut_store.h"

#include "features/home/presentation/home_shortcut_catalog.h"
#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

HomeShortcutStore::HomeShortcutStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString HomeShortcutStore::keyForUser(const QString &userId)
{
    return u"home_shortcuts_user_"_s + userId;
}

QCoro::Task<QStringList> HomeShortcutStore::loadForUser(QString userId)
{
    PreferencesStore &preferences = m_preferences;
    co_await settingsStoreTurn();
    const std::optional<QStringList> stored = preferences.optionalValue<QStringList>(keyForUser(userId));
    if (!stored)
        co_return homeShortcutNames(defaultHomeShortcuts());
    co_return *stored;
}

QCoro::Task<> HomeShortcutStore::saveForUser(QString userId, QStringList sectionNames)
{
    PreferencesStore &preferences = m_preferences;
    co_await settingsStoreTurn();
    preferences.setValue(keyForUser(userId), sectionNames);
}
