/*
 * Maps each question kind to its stored text and its Arabic label, and maps stored text back to a
 * kind.
 */
#include "features/questions/domain/question_type.h"

using namespace Qt::StringLiterals;

QString questionTypeStoredText(QuestionType type)
{
    switch (type) {
    case QuestionType::multipleChoice:
        return u"multiple_choice"_s;
    case QuestionType::trueFalse:
        return u"true_false"_s;
    case QuestionType::fillBlank:
        return u"fill_blank"_s;
    }
    // Reached only for a value outside the enumeration. It falls back to multiple choice, the same
    // kind that questionTypeFromStoredText gives for unknown text.
    return u"multiple_choice"_s;
}

QuestionType questionTypeFromStoredText(QStringView text)
{
    if (text == u"true_false")
        return QuestionType::trueFalse;
    if (text == u"fill_blank")
        return QuestionType::fillBlank;
    // The comparison is exact, so "True_False" or a padded text reads as multiple choice.
    return QuestionType::multipleChoice;
}

QString questionTypeLabel(QuestionType type)
{
    switch (type) {
    case QuestionType::multipleChoice:
        return u"اختيار من متعدد"_s;
    case QuestionType::trueFalse:
        return u"صح / خطأ"_s;
    case QuestionType::fillBlank:
        return u"أكمل الفراغ"_s;
    }
    return u"اختيار من متعدد"_s;
}
