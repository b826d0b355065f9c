#pragma once

class AppServices;
class QWidget;

// The session's first screen, chosen once per process from the session start-up restored: the sign-in screen
// without one, the access check with one (even if its tokens turn out to be stale).
class AuthGate
{
public:
    static QWidget *chooseFirstScreen(AppServices &services);
};
