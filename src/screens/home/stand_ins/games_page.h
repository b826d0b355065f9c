#pragma once

#include "screens/home/stand_ins/preparing_page.h"

class AppServices;

// Stands in until the real page lands.
class GamesPage : public PreparingPage
{
    Q_OBJECT

public:
    explicit GamesPage(AppServices &services, QWidget *parent = nullptr);
};
