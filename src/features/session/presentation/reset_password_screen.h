#pragma once

#include "features/session/presentation/auth_page_frame.h"
#include "features/session/presentation/session_pages_services.h"

#include <QCoroTask>

class AppPrimaryButton;
class QLineEdit;

// Asks the authentication service to mail a password-reset link; the new password is set on the service's own
// secure page, not here.
class ResetPasswordScreen : public AuthPageFrame
{
    Q_OBJECT

public:
    static constexpr int maxCardWidth = 420;

    explicit ResetPasswordScreen(SessionPagesServices services, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }

public Q_SLOTS:
    QCoro::Task<> sendResetEmail();

private:
    void setBusy(bool busy);
    void showMessage(const QString &text);

    SessionPagesServices m_services;
    QLineEdit *m_emailField;
    AppPrimaryButton *m_sendButton;
    bool m_busy = false;
};
