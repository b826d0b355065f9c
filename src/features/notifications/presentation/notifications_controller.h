#pragma once

#include "core/admin/admin_access_repository.h"
#include "features/notifications/data/admin_notifications_repository.h"
#include "features/notifications/data/user_notifications_repository.h"
#include "platform/async/busy_write.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The observable state of the notifications screen: the user's personal notifications and, for an administrator,
// the administrators' notifications, with the section shown and the load and mark flags. changed() announces
// every change. Marking fails silently (the items stay unread); a failed load keeps the lists and sets the error.
class NotificationsController : public QObject
{
    Q_OBJECT

public:
    enum class Section { personal, admin };

    explicit NotificationsController(BackendClient &backend, QObject *parent = nullptr);
    ~NotificationsController() override;

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool isAdmin() const { return m_admin; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    Section section() const { return m_section; }
    const QList<UserNotificationItem> &personalItems() const { return m_personalItems; }
    const QList<AdminNotificationItem> &adminItems() const { return m_adminItems; }

    // Of what was loaded (at most 200 of each kind).
    int personalUnread() const;
    int adminUnread() const;
    int currentUnread() const;

    void selectSection(Section section);

    // Completes when the state has settled; nothing is thrown.
    QCoro::Task<> load();
    // Does nothing for a read item or while another mark runs.
    QCoro::Task<> markPersonalRead(QString notificationId);
    // Whether the admin panel may open for the item: true for a read item and for one now marked read; false while
    // another mark runs or when marking failed.
    QCoro::Task<bool> markAdminRead(QString notificationId);
    // Marks the section shown, then reloads; does nothing while busy or with nothing unread there.
    QCoro::Task<> markAllRead();

Q_SIGNALS:
    void changed();

private:
    void setBusy(bool busy);
    // The steps every mark shares: busy while it runs, nothing told.
    BusyWrite quietWrite();

    UserNotificationsRepository m_userRepository;
    AdminNotificationsRepository m_adminRepository;
    AdminAccessRepository m_accessRepository;
    bool m_loading = true;
    bool m_busy = false;
    bool m_admin = false;
    std::optional<QString> m_errorText;
    Section m_section = Section::personal;
    QList<UserNotificationItem> m_personalItems;
    QList<AdminNotificationItem> m_adminItems;
    LatestRequest m_loads;
};
