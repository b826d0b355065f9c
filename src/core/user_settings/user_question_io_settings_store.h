#pragma once

#include "core/user_settings/user_question_io_settings.h"

#include <QCoroTask>
#include <QString>

class PreferencesStore;

// The question import and export settings of each user of this machine. Keeps no state; a missing entry reads as its default.
class UserQuestionIoSettingsStore
{
public:
    explicit UserQuestionIoSettingsStore(PreferencesStore &preferences);

    QCoro::Task<UserQuestionIoSettings> loadForUser(QString userId);
    QCoro::Task<> saveForUser(QString userId, UserQuestionIoSettings settings);
    // Removes the group's entries of that user, so that the next load gives the defaults.
    QCoro::Task<> restoreDefaultsForUser(QString userId);

private:
    PreferencesStore &m_preferences;      // owned by AppServices, outlives every store
};
