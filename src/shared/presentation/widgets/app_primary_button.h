#pragma once

#include "shared/presentation/widgets/app_button_base.h"

class AppSpinnerTurn;

// The filled action button: white content on the accent colour. While loading, a small white spinner
// replaces the icon and the button takes no presses (it keeps the enabled state its screen gave it).
class AppPrimaryButton : public AppButtonBase
{
    Q_OBJECT

public:
    explicit AppPrimaryButton(QString label, AppIcon icon = AppIcon::none, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);

protected:
    bool isBusy() const override { return m_loading; }
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_loading = false;
    AppSpinnerTurn *m_spin;
};
