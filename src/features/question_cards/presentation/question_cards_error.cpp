/*
 * Passes AppError the message alone and again after "Exception: ".
 */
#include "features/question_cards/presentation/question_cards_error.h"

using namespace Qt::StringLiterals;

QuestionCardsError::QuestionCardsError(const QString &message)
    : AppError(message, u"Exception: "_s + message)
{
}
