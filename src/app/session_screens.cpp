#include "app/session_screens.h"

#include "app/app_services.h"
#include "app/stand_in_page.h"
#include "screens/login_screen.h"

using namespace Qt::StringLiterals;

void installSessionScreens(AppServices &services)
{
    SessionScreens &screens = services.sessionScreens();
    screens.login = [&services] { return new LoginScreen(services); };
    screens.accessCheck = [&services] { return new StandInPage(services, u"التحقق من الحساب"_s); };
    screens.home = [&services] { return new StandInPage(services, u"الصفحة الرئيسية"_s); };
}
