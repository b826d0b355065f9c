#pragma once

#include "core/moderation/moderation_access_snapshot.h"

#include <functional>

class BackendClient;
class DialogPresenter;
class QWidget;
class TimerClock;

// What the admin panel takes from the program: the backend, the dialogs its sections open, the clock of the users
// search, and the review queue of the moderation area, which app/ fills (empty: the section is still being
// prepared).
struct AdminPagesServices {
    BackendClient &backend;
    DialogPresenter &dialogs;
    TimerClock &clock;
    std::function<QWidget *(ModerationAccessSnapshot access)> questionReviewPanel;
};
