#pragma once

#include <QList>
#include <QWidget>

class AppChoiceChip;
class AppFlowRow;
class SettingsScreenState;

// The appearance section: one chip per active theme of the catalog; a tap applies and stores the theme at once.
class AppearanceSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit AppearanceSettingsView(SettingsScreenState &state, QWidget *parent = nullptr);

    QList<AppChoiceChip *> themeChips() const;

private:
    void refresh();

    SettingsScreenState &m_state; // the screen's; outlives its views
    QWidget *m_progress;
    AppFlowRow *m_chips;
};
