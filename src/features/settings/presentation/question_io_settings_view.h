#pragma once

#include <QWidget>

class AppSecondaryButton;
class AppChoiceChip;
class QLabel;
class SettingsSaveButtons;
class SettingsSaveStatus;
class SettingsScreenState;

// The question import and export section: what an import does with a duplicate, and the default export folder.
class QuestionIoSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionIoSettingsView(SettingsScreenState &state, QWidget *parent = nullptr);

    AppChoiceChip *askChip() const { return m_ask; }
    AppChoiceChip *replaceChip() const { return m_replace; }
    AppChoiceChip *skipChip() const { return m_skip; }
    QLabel *folderLine() const { return m_folder; }
    AppSecondaryButton *chooseFolderButton() const { return m_chooseFolder; }
    AppSecondaryButton *useDownloadsButton() const { return m_useDownloads; }
    SettingsSaveStatus *saveStatus() const { return m_status; }
    SettingsSaveButtons *saveButtons() const { return m_buttons; }

private:
    void refresh();

    SettingsScreenState &m_state; // the screen's; outlives its views
    QWidget *m_progress;
    QWidget *m_controls;
    AppChoiceChip *m_ask;
    AppChoiceChip *m_replace;
    AppChoiceChip *m_skip;
    QLabel *m_folder;
    AppSecondaryButton *m_chooseFolder;
    AppSecondaryButton *m_useDownloads;
    SettingsSaveStatus *m_status;
    SettingsSaveButtons *m_buttons;
};
