#pragma once

#include <QString>

#include <functional>
#include <optional>

class AppThemeController;
class AuthDiagnosticsStore;
class BackendClient;
class DialogPresenter;
class PreferencesStore;
class QWidget;
class SecureStore;
class TimerClock;

// The screens that hand over to one another on sign-in and sign-out, so the sign-in, access check and home screens
// need not include one another. The program fills them; tests put stand-ins in. Each may be empty.
struct SessionScreens {
    std::function<QWidget *()> login;
    std::function<QWidget *()> accessCheck;
    // Given the notice of the academic-term sync, when it emptied the teacher's subjects.
    std::function<QWidget *(std::optional<QString> resetNotice)> home;
};

// What the sign-in, sign-up, password-reset and access-check screens take from the program. Its references are to
// process-wide objects that outlive every screen, so a flow may go on with a copy after its screen has gone.
struct SessionPagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    SecureStore &secureStore;
    AppThemeController &themeController;
    AuthDiagnosticsStore &authDiagnostics;
    DialogPresenter &dialogs;
    SessionScreens sessionScreens;
    TimerClock &clock;
};
