#pragma once

#include <QWidget>

class SettingsSaveButtons;
class SettingsSaveStatus;
class SettingsScreenState;
class SettingsSwitchTile;

// The general section: the three date and time switches of the home screen, saved per teacher on this machine.
class GeneralSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSettingsView(SettingsScreenState &state, QWidget *parent = nullptr);

    SettingsSwitchTile *hijriDateTile() const { return m_hijri; }
    SettingsSwitchTile *gregorianDateTile() const { return m_gregorian; }
    SettingsSwitchTile *clockTile() const { return m_clock; }
    SettingsSaveStatus *saveStatus() const { return m_status; }
    SettingsSaveButtons *saveButtons() const { return m_buttons; }

private:
    void refresh();

    SettingsScreenState &m_state; // the screen's; outlives its views
    QWidget *m_progress;
    QWidget *m_controls;
    SettingsSwitchTile *m_hijri;
    SettingsSwitchTile *m_gregorian;
    SettingsSwitchTile *m_clock;
    SettingsSaveStatus *m_status;
    SettingsSaveButtons *m_buttons;
};
