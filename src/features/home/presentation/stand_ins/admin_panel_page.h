#pragma once

#include "features/home/presentation/stand_ins/preparing_page.h"

// Stands in until the real page lands.
class AdminPanelPage : public PreparingPage
{
    Q_OBJECT

public:
    // An empty key opens the overview.
    explicit AdminPanelPage(QString initialSectionKey, QWidget *parent = nullptr);
};
