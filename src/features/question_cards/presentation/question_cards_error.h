#pragma once

#include "platform/errors/app_error.h"

// A refusal of the question cards' own operations (no active subject, no unit, no matching question...). Screens
// show it after their fixed sentence as "Exception: " and the message.
class QuestionCardsError : public AppError
{
public:
    explicit QuestionCardsError(const QString &message);
};
