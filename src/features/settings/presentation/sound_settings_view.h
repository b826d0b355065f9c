#pragma once

#include "features/settings/presentation/stored_settings_section_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_surface.h"

class AppSecondaryButton;
class QLabel;
class QSlider;
class SettingsScreenState;
class SettingsSwitchTile;

// One volume of the sounds section: its percentage, a slider in 5 % steps and a preview button.
class SoundVolumeCard : public AppSurface
{
    Q_OBJECT

public:
    static constexpr int steps = 20;

    SoundVolumeCard(AppIcon icon, const QString &title, const QString &description, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    AppSecondaryButton *previewButton() const { return m_preview; }
    QString percentText() const;
    // Shows the volume without announcing it; a slider being dragged is left alone.
    void setVolume(double volume);

Q_SIGNALS:
    void volumeMoved(double volume);
    void previewRequested();

private:
    QLabel *m_percent;
    QSlider *m_slider;
    AppSecondaryButton *m_preview;
};

// The sounds section: the program-wide switch and the two volumes, each with a preview at the edited volume.
class SoundSettingsView : public StoredSettingsSectionView
{
    Q_OBJECT

public:
    explicit SoundSettingsView(SettingsScreenState &state, QWidget *parent = nullptr);

    SettingsSwitchTile *enabledTile() const { return m_enabled; }
    SoundVolumeCard *effectsCard() const { return m_effects; }
    SoundVolumeCard *timerCard() const { return m_timer; }

protected:
    void showSection() override;

private:
    SettingsScreenState &m_state; // the screen's; outlives its views
    SettingsSwitchTile *m_enabled;
    SoundVolumeCard *m_effects;
    SoundVolumeCard *m_timer;
};
