#pragma once

#include "shared/presentation/widgets/app_button_base.h"

// The outlined action button: white with a thin grey outline, content in the accent colour.
class AppSecondaryButton : public AppButtonBase
{
    Q_OBJECT

public:
    explicit AppSecondaryButton(QString label, AppIcon icon = AppIcon::none, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
