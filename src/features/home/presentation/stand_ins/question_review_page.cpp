/*
 * Opens the shared preparing page with the question review title and checklist icon.
 */
#include "features/home/presentation/stand_ins/question_review_page.h"

using namespace Qt::StringLiterals;

QuestionReviewPage::QuestionReviewPage(QWidget *parent)
    : PreparingPage(u"مراجعة الأسئلة"_s, AppIcon::checklist, parent)
{
}

#include "moc_question_review_page.cpp"
