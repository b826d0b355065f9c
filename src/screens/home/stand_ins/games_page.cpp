/*
 * Builds a PreparingPage with this page's title and gameController icon, ignoring services.
 */
#include "screens/home/stand_ins/games_page.h"

using namespace Qt::StringLiterals;

GamesPage::GamesPage(AppServices &, QWidget *parent)
    : PreparingPage(u"الألعاب"_s, AppIcon::gameController, parent)
{
}
