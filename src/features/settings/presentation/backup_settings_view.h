#pragma once

#include <QWidget>

class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class SettingsSaveButtons;
class SettingsSaveStatus;
class SettingsScreenState;
class SettingsSwitchTile;

// The data backup section: what a backup holds and where it goes, the last backup, and a backup made on demand.
class BackupSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit BackupSettingsView(SettingsScreenState &state, QWidget *parent = nullptr);

    SettingsSwitchTile *autoBackupTile() const { return m_autoBackup; }
    SettingsSwitchTile *includeCardsTile() const { return m_includeCards; }
    QLabel *folderLine() const { return m_folder; }
    AppSecondaryButton *chooseFolderButton() const { return m_chooseFolder; }
    AppSecondaryButton *useDownloadsButton() const { return m_useDownloads; }
    QLabel *lastBackupDate() const { return m_lastDate; }
    QLabel *lastBackupPath() const { return m_lastPath; }
    AppPrimaryButton *createButton() const { return m_create; }
    SettingsSaveStatus *saveStatus() const { return m_status; }
    SettingsSaveButtons *saveButtons() const { return m_buttons; }

private:
    void refresh();

    SettingsScreenState &m_state; // the screen's; outlives its views
    QWidget *m_progress;
    QWidget *m_controls;
    SettingsSwitchTile *m_autoBackup;
    SettingsSwitchTile *m_includeCards;
    QLabel *m_folder;
    AppSecondaryButton *m_chooseFolder;
    AppSecondaryButton *m_useDownloads;
    QLabel *m_lastDate;
    QLabel *m_lastPath;
    AppPrimaryButton *m_create;
    SettingsSaveStatus *m_status;
    SettingsSaveButtons *m_buttons;
};
