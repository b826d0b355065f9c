/*
 * Maps each questions tab to its shown label, to the scope string its list is loaded with and to
 * the text for an empty list. Each mapping is a switch over the three tabs.
 */
#include "features/questions/presentation/questions_tab.h"

using namespace Qt::StringLiterals;

QString questionsTabLabel(QuestionsTab tab)
{
    switch (tab) {
    case QuestionsTab::bank:
        return u"بنك الأسئلة"_s;
    case QuestionsTab::mine:
        return u"أسئلتي"_s;
    case QuestionsTab::favorites:
        return u"المفضلة"_s;
    }
    // Reached only for a value outside the enum's three members, such as one cast from an integer;
    // the caller then gets an empty string.
    return {};
}

QString questionsTabScope(QuestionsTab tab)
{
    switch (tab) {
    case QuestionsTab::bank:
        return u"bank"_s;
    case QuestionsTab::mine:
        return u"mine"_s;
    case QuestionsTab::favorites:
        return u"favorites"_s;
    }
    return {};
}

QString questionsTabEmptyMessage(QuestionsTab tab)
{
    switch (tab) {
    case QuestionsTab::bank:
        return u"لا توجد أسئلة منشورة في بنك الأسئلة لهذه المادة حاليًا."_s;
    case QuestionsTab::mine:
        return u"لا توجد أسئلة خاصة بك مطابقة للبحث أو الفلترة الحالية."_s;
    case QuestionsTab::favorites:
        return u"لم تقم بإضافة أسئلة إلى المفضلة بعد."_s;
    }
    return {};
}
