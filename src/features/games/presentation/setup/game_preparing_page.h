#pragma once

#include "shared/presentation/widgets/app_page_shell.h"

// Stands where a game whose screens are not ready yet will open: its title and a note that it is being prepared.
class GamePreparingPage : public AppPageShell
{
    Q_OBJECT

public:
    static const QString notice;

    GamePreparingPage(QString title, AppIcon icon, QWidget *parent = nullptr);
};
