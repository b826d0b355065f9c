/*
 * Opens the shared preparing page with the admin panel title and shield icon.
 */
#include "features/home/presentation/stand_ins/admin_panel_page.h"

using namespace Qt::StringLiterals;

AdminPanelPage::AdminPanelPage(QString, QWidget *parent)
    : PreparingPage(u"لوحة المدير"_s, AppIcon::adminShield, parent)
{
}

#include "moc_admin_panel_page.cpp"
