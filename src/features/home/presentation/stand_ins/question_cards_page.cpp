/*
 * Opens the shared preparing page with the question cards title and stacked-cards icon.
 */
#include "features/home/presentation/stand_ins/question_cards_page.h"

using namespace Qt::StringLiterals;

QuestionCardsPage::QuestionCardsPage(QWidget *parent)
    : PreparingPage(u"بطاقات الأسئلة"_s, AppIcon::stackedCards, parent)
{
}

#include "moc_question_cards_page.cpp"
