#pragma once

#include "features/admin/domain/admin_section.h"
#include "features/admin/presentation/panel/admin_panel_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AdminMessages;
class AdminNavigationEntry;
class QBoxLayout;
class QComboBox;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The administrators' panel: the rights check when it opens, a refusal for anyone who is not an administrator, and
// otherwise the sections (a navigation column beside the chosen one from 900 px on, a drop-down above it below).
// The home screen opens it on its overview, an admin notification at its section.
class AdminPanelPage : public QWidget
{
    Q_OBJECT

public:
    AdminPanelPage(AdminPagesServices services, QString initialSectionKey, QWidget *parent = nullptr);
    ~AdminPanelPage() override;

    AdminPanelController &controller() { return m_controller; }
    AdminMessages &messages() { return *m_messages; }

    // What the body shows now.
    enum class BodyState { checkingAccess, accessDenied, sections };
    BodyState bodyState() const;
    bool isWideLayout() const { return m_wide; }
    // The section on screen and its view (under its header); none before the panel shows its sections.
    std::optional<AdminSection> shownSection() const { return m_shownSection; }
    QWidget *sectionView() const { return m_sectionView; }
    QList<AdminNavigationEntry *> navigationEntries() const;
    QComboBox *compactSelector() const { return m_compactSelector; }
    QWidget *body() const { return m_body; }
    // What the navigation and the drop-down do: another section, after asking whether to leave edits unsaved where
    // the section on screen holds any.
    QCoro::Task<> goToSection(AdminSection section);
    // Asked before the section on screen goes, by the navigation and by leaving the panel: true when it holds no
    // unsaved edits or the administrator chooses to drop them.
    QCoro::Task<bool> mayLeaveSection();

private:
    QWidget *buildLoading();
    QWidget *buildAccessDenied();
    QWidget *buildSections();
    void render();
    void renderSectionList();
    void showSelectedSection();
    void arrangeForWidth(int width);

    AdminPagesServices m_services;
    AdminPanelController m_controller;
    AdminMessages *m_messages = nullptr;
    QWidget *m_body = nullptr;
    QStackedLayout *m_bodyPages = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_deniedPage = nullptr;
    QWidget *m_sectionsPage = nullptr;
    QBoxLayout *m_sectionsLayout = nullptr;
    QWidget *m_navigation = nullptr;
    QVBoxLayout *m_navigationEntries = nullptr;
    QHash<AdminSection, AdminNavigationEntry *> m_entries;
    QWidget *m_compactBox = nullptr;
    QComboBox *m_compactSelector = nullptr;
    QScrollArea *m_sectionScroll = nullptr;
    QList<AdminSection> m_listedSections;
    std::optional<AdminSection> m_shownSection;
    QPointer<QWidget> m_sectionView;
    bool m_wide = true;
    bool m_arranged = false;
};
