#pragma once

#include "features/notifications/presentation/notification_pages_services.h"
#include "features/notifications/presentation/notifications_controller.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QCoroTask>
#include <QWidget>

class AppLoadStateStack;
class AppPageShell;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSectionCard;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The user's notifications, and for an administrator the administrators' ones in a second section; an admin
// notification opens the admin panel at the section it concerns. The home screen pushes it and refreshes its badge
// when it leaves.
class NotificationsPage : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationsPage(NotificationPagesServices services, QWidget *parent = nullptr);
    ~NotificationsPage() override;

    NotificationsController &controller() { return m_controller; }

private:
    void render();
    void renderSectionSelector();
    void renderActionRow();
    void renderBody();
    QWidget *buildEmptyState(AppIcon icon, const QString &text);
    QWidget *buildPersonalCard(const UserNotificationItem &item);
    QWidget *buildAdminCard(const AdminNotificationItem &item);

    QCoro::Task<> markPersonalRead(QString notificationId);
    QCoro::Task<> openAdminNotification(QString notificationId);
    QCoro::Task<> markAllRead();
    QCoro::Task<> reload();

    NotificationPagesServices m_services;
    NotificationsController m_controller;
    AppPageShell *m_shell;
    AppSectionCard *m_sectionSelector;
    AppPrimaryButton *m_personalSelected;
    AppSecondaryButton *m_personalUnselected;
    AppPrimaryButton *m_adminSelected;
    AppSecondaryButton *m_adminUnselected;
    AppPrimaryButton *m_markAllButton;
    AppSecondaryButton *m_refreshButton;
    QLabel *m_unreadLabel;
    AppLoadStateStack *m_loadState;
    QStackedWidget *m_body;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
};
