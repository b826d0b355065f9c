#pragma once

#include "screens/home/stand_ins/preparing_page.h"

class AppServices;

// Stands in until the real page lands.
class SettingsScreen : public PreparingPage
{
    Q_OBJECT

public:
    explicit SettingsScreen(AppServices &services, QWidget *parent = nullptr);
};
