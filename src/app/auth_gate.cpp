/*
 * Opens the access check when the backend holds a session, and the sign-in screen otherwise.
 */
#include "app/auth_gate.h"

#include "app/app_services.h"
#include "platform/backend/backend_client.h"

QWidget *AuthGate::chooseFirstScreen(AppServices &services)
{
    const SessionScreens &screens = services.sessionScreens();
    return services.backend().currentSession() ? screens.accessCheck() : screens.login();
}
