#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

class PreferencesStore;

// The shortcuts each user of this machine chose for the home screen, as section names. Keeps no state.
class HomeShortcutStore
{
public:
    explicit HomeShortcutStore(PreferencesStore &preferences);

    static QString keyForUser(const QString &userId);

    // The default list when the user never saved one; a saved empty list stays empty.
    QCoro::Task<QStringList> loadForUser(QString userId);
    // Throws AppError when the preferences cannot be written.
    QCoro::Task<> saveForUser(QString userId, QStringList sectionNames);

private:
    PreferencesStore &m_preferences; // owned by AppServices, outlives every store
};
