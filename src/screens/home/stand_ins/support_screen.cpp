/*
 * Builds a PreparingPage with this page's title and help icon, ignoring services.
 */
#include "screens/home/stand_ins/support_screen.h"

using namespace Qt::StringLiterals;

SupportScreen::SupportScreen(AppServices &, QWidget *parent)
    : PreparingPage(u"المساعدة"_s, AppIcon::help, parent)
{
}
