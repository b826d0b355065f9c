#pragma once

#include "features/home/presentation/stand_ins/preparing_page.h"

class AppServices;

// Stands in until the real page lands.
class AdminPanelPage : public PreparingPage
{
    Q_OBJECT

public:
    // An empty key opens the overview.
    AdminPanelPage(AppServices &services, QString initialSectionKey, QWidget *parent = nullptr);
};
