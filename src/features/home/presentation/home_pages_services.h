#pragma once

#include "features/home/presentation/home_pages.h"

#include <functional>

class BackendClient;
class DialogPresenter;
class PreferencesStore;
class QWidget;
class TimerClock;

// What the home screen takes from the program: the backend, the preferences its shortcuts live in, the dialogs, the
// page of each area it opens, the sign-in screen it returns to after signing out (either may be empty in tests) and
// the clock its polling runs on.
struct HomePagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    DialogPresenter &dialogs;
    HomePages pages;
    std::function<QWidget *()> login;
    TimerClock &clock;
    // The settings screen open on its subject section, for the subject card's button; empty: the settings page.
    std::function<QWidget *()> subjectSettings = {};
};
