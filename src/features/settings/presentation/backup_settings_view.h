#pragma once

#include "features/settings/presentation/stored_settings_section_view.h"

#include <QWidget>

class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class SettingsScreenState;
class SettingsSwitchTile;

// The data backup section: what a backup holds and where it goes, the last backup, and a backup made on demand.
class BackupSettingsView : public StoredSettingsSectionView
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

protected:
    void showSection() override;

private:
    SettingsScreenState &m_state; // the screen's; outlives its views
    SettingsSwitchTile *m_autoBackup;
    SettingsSwitchTile *m_includeCards;
    QLabel *m_folder;
    AppSecondaryButton *m_chooseFolder;
    AppSecondaryButton *m_useDownloads;
    QLabel *m_lastDate;
    QLabel *m_lastPath;
    AppPrimaryButton *m_create;
};
