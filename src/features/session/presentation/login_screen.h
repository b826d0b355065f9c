#pragma once

#include "features/session/presentation/session_pages_services.h"
#include "platform/async/clock.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class AppPrimaryButton;
class AuthPasswordField;
class DialogPresenter;
class LoginBrandPanel;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TappableLabel;

// The sign-in screen: e-mail and password against the backend, the one remembered sign-in of this machine, the
// sign-up and password-reset pages, and the connection diagnostics behind five quick taps on the version line. On
// success it hands over to the access check.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideLayoutMinWidth = 900;
    static constexpr int cardWidth = 430;
    static constexpr int maxContentWidth = 1040;
    static constexpr std::chrono::milliseconds tapSeriesWindow{std::chrono::seconds(4)};
    static constexpr int tapsToOpenDiagnostics = 5;
    static constexpr std::chrono::milliseconds warningPause{650};

    explicit LoginScreen(SessionPagesServices services, QWidget *parent = nullptr);
    ~LoginScreen() override;

    bool isBusy() const { return m_busy; }
    bool isWideLayout() const { return m_wide; }
    // For tests: the wall clock the diagnostic taps are timed by.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // For tests: where the diagnostics dialog is opened (the services' presenter by default).
    void setDialogPresenter(DialogPresenter &dialogs) { m_dialogs = &dialogs; }
    // The remembered sign-in has been read (or failed to be).
    bool isRememberedLoginLoaded() const { return m_rememberedLoaded; }
    // Why the last sign-in did not go through, shown on the card until the next attempt or an edit of the e-mail or
    // the password; empty when none is shown.
    QString failureText() const;

public Q_SLOTS:
    QCoro::Task<> signIn();
    void handleVersionTap();

Q_SIGNALS:
    void rememberedLoginLoaded();
    void diagnosticsOpened();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadRememberedLogin();
    // A warning text, or nothing. Static: it runs on after the screen may have gone.
    static QCoro::Task<std::optional<QString>> saveRememberedLoginSafely(SessionPagesServices services, bool remember,
                                                                         QString email, QString password);
    QCoro::Task<> openDiagnostics();
    QCoro::Task<> refreshBackgroundImage();
    void setBusy(bool busy);
    void showMessage(const QString &text);
    void showFailure(const QString &text);
    void clearFailure();
    void arrange();
    void openCreateAccount();
    void openResetPassword();

    SessionPagesServices m_services;
    Clock m_clock;
    DialogPresenter *m_dialogs;

    LoginBrandPanel *m_brand;
    QWidget *m_card;
    QBoxLayout *m_row;
    QLineEdit *m_emailField;
    AuthPasswordField *m_passwordField;
    QCheckBox *m_rememberBox;
    QLabel *m_failureLabel;
    AppPrimaryButton *m_signInButton;
    QPushButton *m_forgotButton;
    QPushButton *m_createButton;
    TappableLabel *m_versionLabel;

    bool m_busy = false;
    bool m_wide = true;
    bool m_rememberedLoaded = false;
    bool m_emailTouched = false;
    bool m_passwordTouched = false;
    bool m_rememberTouched = false;
    int m_tapCount = 0;
    std::optional<QDateTime> m_firstTapAt;

    QImage m_backgroundImage;
    QString m_backgroundSource; // the file or address the shown image came from
    LatestRequest m_backgroundLoads;
};
