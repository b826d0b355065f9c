#pragma once

#include "screens/home/stand_ins/preparing_page.h"

class AppServices;

// Stands in until the real page lands.
class SupportScreen : public PreparingPage
{
    Q_OBJECT

public:
    explicit SupportScreen(AppServices &services, QWidget *parent = nullptr);
};
