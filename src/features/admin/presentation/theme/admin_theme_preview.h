#pragma once

#include "theme/app_login_background_fit.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// The occasion's login screen in small: the picked or stored image (or a gradient of the colour), the dimming, the
// local-preview badge, and the occasion's name and colour.
class AdminThemePreview : public QWidget
{
    Q_OBJECT

public:
    explicit AdminThemePreview(QWidget *parent = nullptr);

    struct State {
        QColor color;
        QImage image;
        bool hasImage = false;
        bool backgroundEnabled = false;
        double opacity = 0.58;
        AppLoginBackgroundFit fit = AppLoginBackgroundFit::fill;
        QString name;
    };
    void setState(State state);
    const State &state() const { return m_state; }
    bool showsLocalBadge() const { return m_state.hasImage && !m_state.backgroundEnabled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    State m_state;
};
