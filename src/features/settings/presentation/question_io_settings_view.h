#pragma once

#include "features/settings/presentation/stored_settings_section_view.h"

#include <QWidget>

class AppSecondaryButton;
class AppChoiceChip;
class QLabel;
class SettingsScreenState;

// The question import and export section: what an import does with a duplicate, and the default export folder.
class QuestionIoSettingsView : public StoredSettingsSectionView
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

protected:
    void showSection() override;

private:
    SettingsScreenState &m_state; // the screen's; outlives its views
    AppChoiceChip *m_ask;
    AppChoiceChip *m_replace;
    AppChoiceChip *m_skip;
    QLabel *m_folder;
    AppSecondaryButton *m_chooseFolder;
    AppSecondaryButton *m_useDownloads;
};
