/*
 * Builds a PreparingPage with this page's title and settings icon, ignoring services.
 */
#include "screens/home/stand_ins/settings_screen.h"

using namespace Qt::StringLiterals;

SettingsScreen::SettingsScreen(AppServices &, QWidget *parent)
    : PreparingPage(u"الإعدادات"_s, AppIcon::settings, parent)
{
}
