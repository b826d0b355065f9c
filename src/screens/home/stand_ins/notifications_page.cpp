/*
 * Builds a PreparingPage with this page's title and bell icon, ignoring services.
 */
#include "screens/home/stand_ins/notifications_page.h"

using namespace Qt::StringLiterals;

NotificationsPage::NotificationsPage(AppServices &, QWidget *parent)
    : PreparingPage(u"الإشعارات"_s, AppIcon::bell, parent)
{
}
