/*
 * Fills the services' screen factories with lambdas that build a new screen on each call; every
 * lambda captures the services by reference, so AppServices must outlive any later call.
 */
#include "app/session_screens.h"

#include "app/app_services.h"
#include "features/session/presentation/access_check_screen.h"
#include "features/home/presentation/home_screen.h"
#include "features/home/presentation/stand_ins/admin_panel_page.h"
#include "features/session/presentation/login_screen.h"

void installSessionScreens(AppServices &services)
{
    SessionScreens &screens = services.sessionScreens();
    screens.login = [&services] { return new LoginScreen(services); };
    screens.accessCheck = [&services] { return new AccessCheckScreen(services); };
    // The optional reset notice passes through to HomeScreen unchanged.
    screens.home = [&services](std::optional<QString> resetNotice) {
        return new HomeScreen(services, std::move(resetNotice));
    };
    services.featureScreens().adminPanel = [&services](QString initialSectionKey) {
        return new AdminPanelPage(services, std::move(initialSectionKey));
    };
}
