#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QString>
#include <QWidget>

// A page whose area is still being prepared: its title and a short note, with the page chrome's back buttons.
class PreparingPage : public QWidget
{
    Q_OBJECT

public:
    PreparingPage(QString title, AppIcon icon, QWidget *parent = nullptr);
};
