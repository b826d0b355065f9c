#pragma once

#include "screens/home/stand_ins/preparing_page.h"

class AppServices;

// Stands in until the real page lands.
class QuestionsPage : public PreparingPage
{
    Q_OBJECT

public:
    explicit QuestionsPage(AppServices &services, QWidget *parent = nullptr);
};
