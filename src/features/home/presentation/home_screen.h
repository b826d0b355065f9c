#pragma once

#include "features/home/data/home_profile.h"
#include "features/home/presentation/home_controller.h"
#include "features/home/presentation/home_pages.h"
#include "features/home/presentation/home_pages_services.h"
#include "shared/presentation/widgets/app_main_section.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class AppDrawer;
class AppSpinner;
class QAbstractButton;
class QLabel;
class AppLoadStateStack;
class AppMainSidebar;
class DialogPresenter;
class HomeDashboard;
class TimerClock;
class QScrollArea;

// What tests hand the home screen in place of the program's own.
struct HomeScreenSeams {
    HomePages pages; // empty: the services' pages
    TimerClock *pollClock = nullptr; // nullptr: the program's clock
    DialogPresenter *dialogs = nullptr; // nullptr: the services' dialogs
};

// The teacher's dashboard: the main sidebar (inline on wide windows, else in a drawer), the home record, the
// shortcuts and the unread count, and the routing into every other area behind its gate. The controller holds the
// state and the checks; this view shows them and opens the pages.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inlineSidebarMinimumWidth = 980;
    static constexpr int drawerWidth = 270;
    static constexpr int maxContentWidth = 1180;
    static constexpr std::chrono::milliseconds unreadPollInterval = HomeController::unreadPollInterval;
    static constexpr std::chrono::milliseconds messageDuration{2000};

    // resetNotice: what the term sync said when it emptied the teacher's subjects; blank shows nothing.
    explicit HomeScreen(HomePagesServices services, std::optional<QString> resetNotice = std::nullopt,
                        QWidget *parent = nullptr);
    HomeScreen(HomePagesServices services, std::optional<QString> resetNotice, HomeScreenSeams seams,
               QWidget *parent = nullptr);
    ~HomeScreen() override;

    HomeController &controller() { return m_controller; }
    const std::optional<HomeProfileRecord> &record() const { return m_controller.record(); }
    int unreadCount() const { return m_controller.unreadCount(); }
    const QList<AppMainSection> &shortcuts() const { return m_controller.shortcuts(); }
    bool isDrawerMode() const { return m_drawerMode; }
    bool isSidebarCollapsed() const { return m_collapsed; }
    // Nothing on wide windows.
    AppDrawer *drawer() const;
    AppMainSidebar *inlineSidebar() const { return m_sidebar; }
    HomeDashboard *dashboard() const { return m_dashboard; }
    AppLoadStateStack *loadState() const { return m_loadState; }
    // The strip above the dashboard while a section behind the subject check opens, and after that check failed.
    QWidget *openingStatus() const { return m_openingStatus; }

public Q_SLOTS:
    QCoro::Task<> reloadProfile();
    QCoro::Task<> refreshUnreadCount();
    // The one entry point of the sidebar, the shortcut cards and the subject card's button.
    // onSubject: the settings open on the subject section.
    QCoro::Task<> openSection(AppMainSection section, bool onSubject = false);
    QCoro::Task<> customizeShortcuts();
    QCoro::Task<> signOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Pushes the section's page and waits until it closes. False when no page could be opened.
    QCoro::Task<bool> openPage(AppMainSection section, bool onSubject = false);
    void showMessage(const QString &text);
    void showProfile();
    void showOpening();
    void showRecord();
    void showUnreadCount();
    void configureSidebar(AppMainSidebar *sidebar, bool inDrawer);
    void arrangeForWidth();
    void closeDrawer();

    HomePagesServices m_services;
    HomePages m_pages;
    DialogPresenter &m_dialogs;
    std::optional<QString> m_resetNotice;
    HomeController m_controller;

    bool m_collapsed = false;
    bool m_drawerMode = false;
    bool m_pickerOpen = false;
    bool m_shownOnce = false;

    AppLoadStateStack *m_loadState;
    QWidget *m_openingStatus;
    AppSpinner *m_openingSpinner;
    QLabel *m_openingText;
    QAbstractButton *m_openingRetry;
    AppMainSidebar *m_sidebar;
    QScrollArea *m_scroll;
    HomeDashboard *m_dashboard;
    QPointer<AppDrawer> m_drawer;
};
