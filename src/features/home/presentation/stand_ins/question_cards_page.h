#pragma once

#include "features/home/presentation/stand_ins/preparing_page.h"

// Stands in until the real page lands.
class QuestionCardsPage : public PreparingPage
{
    Q_OBJECT

public:
    explicit QuestionCardsPage(QWidget *parent = nullptr);
};
