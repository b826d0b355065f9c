/*
 * Builds a PreparingPage with this page's title and quiz icon, ignoring services.
 */
#include "screens/home/stand_ins/questions_page.h"

using namespace Qt::StringLiterals;

QuestionsPage::QuestionsPage(AppServices &, QWidget *parent)
    : PreparingPage(u"الأسئلة"_s, AppIcon::quiz, parent)
{
}
