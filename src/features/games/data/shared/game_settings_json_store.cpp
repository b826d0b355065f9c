/*
 * Reads and writes one game's per-user settings JSON in the preferences, under the prefix followed
 * by the user id; each call first waits for settingsStoreTurn.
 */
#include "features/games/data/shared/game_settings_json_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preference_key.h"
#include "platform/preferences/preferences_store.h"
#include "platform/preferences/stored_json.h"

namespace GameSettingsJsonStore {

namespace {

PreferenceKey<StoredJson> entryFor(const QString &prefix, const QString &userId)
{
    // The name is plain concatenation: prefix "card_" and id "u1" give "card_u1".
    return {prefix + userId, StoredJson()};
}

} // namespace

QString key(const QString &prefix, const QString &userId)
{
    return entryFor(prefix, userId).name;
}

QCoro::Task<QByteArray> load(PreferencesStore &preferences, QString prefix, QString userId)
{
    co_await settingsStoreTurn();
    // Only this blank test trims: " u1" is stored under its own key, apart from "u1".
    if (userId.trimmed().isEmpty())
        co_return QByteArray();
    const StoredJson stored = preferences.value(entryFor(prefix, userId));
    co_return stored.text().toUtf8();
}

QCoro::Task<> save(PreferencesStore &preferences, QString prefix, QString userId, QByteArray json)
{
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return;
    preferences.setValue(entryFor(prefix, userId), StoredJson(QString::fromUtf8(json)));
}

} // namespace GameSettingsJsonStore
