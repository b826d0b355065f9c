#pragma once

#include "core/academic_calendar/academic_term_service.h"
#include "features/home/data/home_profile.h"
#include "features/home/presentation/home_shortcut_store.h"
#include "features/home/presentation/unread_count_tracker.h"
#include "features/notifications/data/admin_notifications_repository.h"
#include "features/notifications/data/user_notifications_repository.h"
#include "platform/async/latest_request.h"
#include "shared/presentation/widgets/app_main_section.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class BackendClient;
class ClockTimer;
class PreferencesStore;
class TimerClock;

// The home screen's state and flows: the teacher's record, the shortcuts, the unread count (polled), and the subject
// check that the questions, the cards and the games wait for. It opens no page; the screen does, when it says yes.
class HomeController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds unreadPollInterval{20000};

    // Where opening a section behind the subject check stands: shown while the check runs, and after it failed.
    struct Opening {
        bool shown = false;
        bool failed = false;
        AppMainSection section = AppMainSection::home;
    };

    HomeController(BackendClient &backend, PreferencesStore &preferences, TimerClock &pollClock,
                   QObject *parent = nullptr);
    ~HomeController() override;

    // The first loads and the unread polling.
    void start();

    const std::optional<HomeProfileRecord> &record() const { return m_record; }
    // Only until a record has been shown: later reloads keep it on screen.
    bool isProfileLoading() const { return m_profileLoading; }
    const std::optional<QString> &profileFailure() const { return m_profileFailure; }
    const QList<AppMainSection> &shortcuts() const { return m_shortcuts; }
    int unreadCount() const { return m_unread.count(); }
    const Opening &opening() const { return m_opening; }
    std::optional<QString> currentUserId() const;

    QCoro::Task<> reloadProfile();
    QCoro::Task<> loadShortcuts();
    QCoro::Task<> refreshUnreadCount();
    // The subject check before the questions, the cards or the games: true when the section may open now.
    QCoro::Task<bool> checkSubject(AppMainSection section);
    // Another page opens now: a subject check still running for an earlier click opens nothing over it.
    void overtakeOpening();
    // Why this account may not open the section (the review, the administration, the settings); empty when it may.
    QString refusalFor(AppMainSection section) const;
    QCoro::Task<> saveShortcuts(QString userId, QList<AppMainSection> chosen);
    // True once no session is held here any more.
    QCoro::Task<bool> signOut();

Q_SIGNALS:
    void profileChanged();
    void shortcutsChanged();
    void unreadCountChanged();
    void openingChanged();
    // A short note for the teacher.
    void message(const QString &text);

private:
    void setOpening(Opening opening);

    BackendClient &m_backend;
    TimerClock &m_pollClock;
    HomeShortcutStore m_shortcutStore;
    AcademicTermService m_termService;
    UserNotificationsRepository m_userNotifications;
    AdminNotificationsRepository m_adminNotifications;

    std::optional<HomeProfileRecord> m_record;
    bool m_profileLoading = false;
    std::optional<QString> m_profileFailure;
    QList<AppMainSection> m_shortcuts;
    UnreadCountTracker m_unread;
    Opening m_opening;
    LatestRequest m_opens; // the newest click on a section wins over a subject check still running
    LatestRequest m_loads;
    std::unique_ptr<ClockTimer> m_pollTimer;
};
