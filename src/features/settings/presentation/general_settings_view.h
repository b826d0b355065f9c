#pragma once

#include "features/settings/presentation/stored_settings_section_view.h"

class SettingsScreenState;
class SettingsSwitchTile;

// The general section: the three date and time switches of the home screen, saved per teacher on this machine.
class GeneralSettingsView : public StoredSettingsSectionView
{
    Q_OBJECT

public:
    explicit GeneralSettingsView(SettingsScreenState &state, QWidget *parent = nullptr);

    SettingsSwitchTile *hijriDateTile() const { return m_hijri; }
    SettingsSwitchTile *gregorianDateTile() const { return m_gregorian; }
    SettingsSwitchTile *clockTile() const { return m_clock; }

protected:
    void showSection() override;

private:
    SettingsScreenState &m_state; // the screen's; outlives its views
    SettingsSwitchTile *m_hijri;
    SettingsSwitchTile *m_gregorian;
    SettingsSwitchTile *m_clock;
};
