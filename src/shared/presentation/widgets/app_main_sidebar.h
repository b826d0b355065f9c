#pragma once

#include "shared/presentation/widgets/app_main_section.h"

#include <QHash>
#include <QVariantAnimation>
#include <QWidget>

class AppSidebarButton;
class QLabel;
class QScrollArea;

// The program's main navigation panel: the brand, one entry per area, the review and administration
// entries that the user's rights allow, the unread badge, an optional collapse button and sign-out. It keeps
// no state of its own beyond what its host sets, and reports choices through its signals.
class AppMainSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int expandedWidth = 246;
    static constexpr int collapsedWidth = 84;
    static constexpr int widthAnimationMilliseconds = 220;

    explicit AppMainSidebar(QWidget *parent = nullptr);

    AppMainSection selectedSection() const { return m_selectedSection; }
    void setSelectedSection(AppMainSection section);
    bool isCollapsed() const { return m_collapsed; }
    // The width follows, animated while the sidebar is shown.
    void setCollapsed(bool collapsed);
    bool showCollapseButton() const { return m_showCollapseButton; }
    void setShowCollapseButton(bool show);
    bool isAdmin() const { return m_isAdmin; }
    void setIsAdmin(bool isAdmin);
    bool canReviewQuestions() const { return m_canReviewQuestions; }
    void setCanReviewQuestions(bool canReview);
    int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int count);

Q_SIGNALS:
    void sectionSelected(AppMainSection section);
    void collapseToggleRequested();
    void logoutRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppSidebarButton *addEntry(AppMainSection section, QWidget *parent);
    void refresh();

    AppMainSection m_selectedSection = AppMainSection::home;
    bool m_collapsed = false;
    bool m_showCollapseButton = false;
    bool m_isAdmin = false;
    bool m_canReviewQuestions = false;
    int m_unreadCount = 0;

    QWidget *m_brandTile;
    QWidget *m_brandTexts;
    QWidget *m_brandBlock;
    AppSidebarButton *m_collapseButton;
    QScrollArea *m_scrollArea;
    QWidget *m_adminGroup;
    QWidget *m_adminHeader;
    AppSidebarButton *m_reviewEntry;      // after the divider, for reviewers who are not administrators
    AppSidebarButton *m_groupReviewEntry; // inside the administration group
    AppSidebarButton *m_logoutButton;
    QList<AppSidebarButton *> m_entries;
    QVariantAnimation m_widthAnimation;
};
