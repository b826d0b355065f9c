#pragma once

#include "core/moderation/moderation_access_snapshot.h"
#include "core/moderation/review_message_kind.h"
#include "features/admin/domain/admin_question_source.h"
#include "platform/async/clock.h"

#include <QString>

#include <functional>

class AdminVisualSettingsRepository;
class AppThemeController;
class BackendClient;
class DialogPresenter;
class FilePicker;
class PreferencesStore;
class QWidget;
class TimerClock;

using ReviewMessageSink = std::function<void(const QString &text, ReviewMessageKind kind)>;

// What the admin panel takes from the program: the backend, the dialogs its sections open, the clock of the users
// search, the review queue of the moderation area, which app/ fills (required), and the page of a managed source's
// curated questions (empty: the button opens nothing).
struct AdminPagesServices {
    BackendClient &backend;
    DialogPresenter &dialogs;
    TimerClock &clock;
    // The queue's action results go to `messages` (failed: it says what went wrong), the panel's one message routine.
    std::function<QWidget *(ModerationAccessSnapshot access, ReviewMessageSink messages)> questionReviewPanel;
    std::function<QWidget *(AdminQuestionSource source)> sourceQuestionsPage;
    // The theme section's: the process's one visual settings repository (it holds the occasion timer), the theme
    // controller, the preferences the theme catalog is cached in, and the image chooser. All required.
    AdminVisualSettingsRepository *visualSettings = nullptr;
    AppThemeController *themeController = nullptr;
    PreferencesStore *preferences = nullptr;
    FilePicker *files = nullptr;
    // What time it is: the day the theme's date pickers and the audit log's range open on.
    Clock now = systemClock();
};
