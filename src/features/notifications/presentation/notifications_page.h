#pragma once

#include "features/notifications/presentation/notification_pages_services.h"
#include "features/notifications/presentation/notifications_controller.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/keyed_widget_rows.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <optional>

class AppLoadStateStack;
class AppPageShell;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSectionCard;
class QLabel;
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
    // A notification of either section as its card shows it.
    struct ShownNotification {
        QString id;
        QString title;
        QString message;
        bool isRead = false;
        std::optional<QDateTime> createdAt;
        AppIcon icon = AppIcon::bell;
        bool admin = false;
        friend bool operator==(const ShownNotification &, const ShownNotification &) = default;
    };

    void render();
    void renderSectionSelector();
    void renderActionRow();
    void renderBody();
    QWidget *buildEmptyState();
    QWidget *buildCard(const ShownNotification &shown);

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
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    QWidget *m_list;
    QVBoxLayout *m_cardsLayout;
    KeyedWidgetRows<ShownNotification> m_cards;
};
