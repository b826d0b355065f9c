#pragma once

#include "features/home/presentation/stand_ins/preparing_page.h"

// Stands in until the real page lands.
class QuestionReviewPage : public PreparingPage
{
    Q_OBJECT

public:
    explicit QuestionReviewPage(QWidget *parent = nullptr);
};
