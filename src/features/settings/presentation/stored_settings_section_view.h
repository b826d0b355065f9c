#pragma once

#include <QWidget>

class QVBoxLayout;
class SettingsSaveButtons;
class SettingsSaveStatus;
class StoredSettingsSection;

// What the view of every locally stored section shares: a settings card whose controls stand behind a progress ring
// while the section loads and end in its save status and its save and restore buttons, which apply the section or
// restore its defaults. A section's view adds its heading and its fields, then calls finish(); showSection() shows
// the fields on every change of the section.
class StoredSettingsSectionView : public QWidget
{
    Q_OBJECT

public:
    SettingsSaveStatus *saveStatus() const { return m_status; }
    SettingsSaveButtons *saveButtons() const { return m_buttons; }

protected:
    StoredSettingsSectionView(StoredSettingsSection &section, QWidget *parent);

    // The card's content, which holds the ring and the controls: a parent for what goes beside them.
    QWidget *content() const { return m_content; }
    // Above the progress ring, shown while loading too.
    void addHeading(QWidget *widget);
    // Below the controls, shown while loading too.
    void addFooter(QWidget *widget);
    // Hidden while loading: a parent for the fields, and their column; the save status and buttons follow them.
    QWidget *controlsBox() const { return m_controls; }
    QVBoxLayout *controlsColumn() const { return m_controlsColumn; }
    void addControl(QWidget *widget, Qt::Alignment alignment = {});
    void addControlSpacing(int size);

    // After the fields: adds the save status and buttons below them and shows the section.
    void finish();
    void refresh();
    // The section's fields as its state stands.
    virtual void showSection() = 0;

private:
    StoredSettingsSection &m_section; // the screen state's; outlives its views
    QVBoxLayout *m_column;
    QWidget *m_content;
    QWidget *m_progress;
    QWidget *m_controls;
    QVBoxLayout *m_controlsColumn;
    SettingsSaveStatus *m_status = nullptr;
    SettingsSaveButtons *m_buttons = nullptr;
};
