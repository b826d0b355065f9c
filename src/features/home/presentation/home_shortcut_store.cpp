/*
 * Loads and saves each user's home shortcuts as a list of section names in the preferences, under
 * a key built from the user id. Both operations first await settingsStoreTurn and only then read
 * or write.
 */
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
    // One key per user id: the id abc maps to home_shortcuts_user_abc.
    return u"home_shortcuts_user_"_s + userId;
}

// Each call runs as a free coroutine over the process-wide preferences, so that the store's owner may go meanwhile.
namespace {
namespace homeShortcutRun {

// The key arrives by value, so the coroutine owns it after the caller's frame is gone.
QCoro::Task<QStringList> loadShortcuts(PreferencesStore &preferences, QString key)
{
    co_await settingsStoreTurn();
    const std::optional<QStringList> stored = preferences.optionalValue<QStringList>(key);
    // optionalValue tells an absent value from a stored one. Only absence falls back to the
    // defaults, which are converted to names so both paths return the same form.
    if (!stored)
        co_return homeShortcutNames(defaultHomeShortcuts());
    co_return *stored;
}

QCoro::Task<> saveShortcuts(PreferencesStore &preferences, QString key, QStringList sectionNames)
{
    co_await settingsStoreTurn();
    preferences.setValue(key, sectionNames);
}

} // namespace homeShortcutRun
} // namespace

QCoro::Task<QStringList> HomeShortcutStore::loadForUser(QString userId)
{
    // The key is built before the coroutine starts, so the coroutine needs only the preferences
    // reference from this object.
    return homeShortcutRun::loadShortcuts(m_preferences, keyForUser(userId));
}

QCoro::Task<> HomeShortcutStore::saveForUser(QString userId, QStringList sectionNames)
{
    return homeShortcutRun::saveShortcuts(m_preferences, keyForUser(userId), std::move(sectionNames));
}
