#pragma once

#include "features/settings/presentation/settings_pages_services.h"
#include "features/settings/presentation/settings_section.h"
#include "shared/presentation/widgets/app_page_shell.h"

class QBoxLayout;
class QScrollArea;
class SettingsCompactHeader;
class SettingsNavigation;
class SettingsScreenState;

// The teacher's settings: the seven sections, beside a side navigation on a wide body or under a header with a
// section drop-down on a narrow one. Every section loads when the screen opens; edits of the locally stored
// sections stay in the screen until saved, and are dropped when it closes.
class SettingsScreen : public AppPageShell
{
    Q_OBJECT

public:
    // Narrower bodies use the compact layout.
    static constexpr int wideLayoutMinimumWidth = 900;

    explicit SettingsScreen(SettingsPagesServices services, QWidget *parent = nullptr);
    ~SettingsScreen() override;

    SettingsScreenState &state() const { return *m_state; }

    SettingsSection selectedSection() const { return m_selected; }
    // Nothing happens when the section is already shown; another one starts at the top.
    void selectSection(SettingsSection section);
    bool sectionHasUnsavedChanges(SettingsSection section) const;

    bool isWideLayout() const { return m_wide; }
    QWidget *body() const { return m_body; }
    SettingsNavigation *navigation() const { return m_navigation; }
    SettingsCompactHeader *compactHeader() const { return m_compactHeader; }
    QScrollArea *sectionScroll() const { return m_scroll; }
    // The selected section's own view (GeneralSettingsView, …, the updates card).
    QWidget *sectionView() const { return m_sectionView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeForWidth(int width);
    void showSelectedSection();
    void refreshNavigation();

    SettingsScreenState *m_state;
    SettingsSection m_selected = SettingsSection::general;
    bool m_wide = true;
    QWidget *m_body;
    QBoxLayout *m_bodyLayout;
    SettingsNavigation *m_navigation;
    SettingsCompactHeader *m_compactHeader;
    QScrollArea *m_scroll;
    QWidget *m_sectionView = nullptr;
    std::function<QWidget *()> m_updatesCard;
};
