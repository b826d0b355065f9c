#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class PreferencesStore;

// A game's last saved settings for each user of this machine, kept whole as one JSON text under a prefix and the
// user's id (so that a reader can tell 60 from 60.0); never sent to the backend. Both games' settings stores keep
// theirs through it. The preferences store is the process-wide one and outlives every call.
namespace GameSettingsJsonStore {

// The prefix and the id as given, untrimmed.
QString key(const QString &prefix, const QString &userId);

// The saved text; empty for a blank user id (nothing is read) or a missing entry. Only the preferences store's own
// failure reaches the caller.
QCoro::Task<QByteArray> load(PreferencesStore &preferences, QString prefix, QString userId);

// Does nothing for a blank user id. A failure of the preferences store reaches the caller.
QCoro::Task<> save(PreferencesStore &preferences, QString prefix, QString userId, QByteArray json);

} // namespace GameSettingsJsonStore
