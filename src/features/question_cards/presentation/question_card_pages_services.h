#pragma once

#include "features/question_cards/domain/question_card.h"

#include <functional>

class BackendClient;
class DialogPresenter;
class QuestionCardsController;
class QWidget;

// What the question cards pages take from the program: the backend the cards live on, the dialogs they open, and the
// page of one card, which app/ fills: its details, or its printing when printOnOpen. The page borrows the list's
// controller, which outlives it.
struct QuestionCardPagesServices {
    using CardPageFactory =
        std::function<QWidget *(QuestionCard card, QuestionCardsController &controller, bool printOnOpen)>;

    BackendClient &backend;
    DialogPresenter &dialogs;
    CardPageFactory cardPage;
};
