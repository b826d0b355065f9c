#pragma once

#include "core/academic_calendar/academic_term_service.h"
#include "features/session/presentation/session_pages_services.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class AppLoadStateStack;
class AppSecondaryButton;
class QLabel;
class QPushButton;

// Stands between a signed-in session and the home screen: loads the user's theme, syncs the academic term and
// reads the account's status. An active account goes on to the home screen with the term's notice; otherwise the
// screen says why and offers to check again or to sign out.
class AccessCheckScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxColumnWidth = 420;

    explicit AccessCheckScreen(SessionPagesServices services, QWidget *parent = nullptr);

    bool isChecking() const { return m_checking; }
    // What the screen states; nothing while none is set.
    std::optional<QString> message() const { return m_message; }

public Q_SLOTS:
    QCoro::Task<> checkAccess();
    QCoro::Task<> signOut();

private:
    void setChecking(bool checking);
    void showMessage(QString message);

    SessionPagesServices m_services;
    AcademicTermService m_termService;
    bool m_checking = true;
    bool m_signingOut = false;
    std::optional<QString> m_message;

    AppLoadStateStack *m_loadState;
    QLabel *m_messageLabel;
    AppSecondaryButton *m_retryButton;
    QPushButton *m_signOutButton;
};
