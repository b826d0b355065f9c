#pragma once

#include "core/legal/legal_document.h"
#include "features/session/presentation/auth_page_frame.h"
#include "features/session/presentation/session_pages_services.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>

#include <optional>

class AppLoadStateStack;
class AppPrimaryButton;
class AuthPasswordField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A new account, created only with consent to the privacy policy and the terms in force: both are loaded when the
// page opens, checked again just before the sign-up, and the versions consented to travel with it as user metadata.
// The program keeps no session from a sign-up: the teacher signs in afterwards.
class CreateAccountScreen : public AuthPageFrame
{
    Q_OBJECT

public:
    static constexpr int maxCardWidth = 460;
    static constexpr int minimumPasswordLength = 6;
    static inline const QString consentSource = QStringLiteral("windows_desktop_signup");

    explicit CreateAccountScreen(SessionPagesServices services, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isLoadingDocuments() const { return m_documentsLoading; }
    const std::optional<CurrentLegalDocuments> &documents() const { return m_documents; }
    const std::optional<QString> &documentError() const { return m_documentError; }

public Q_SLOTS:
    QCoro::Task<> loadLegalDocuments();
    QCoro::Task<> createAccount();

Q_SIGNALS:
    void documentsLoadFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshState();
    void keepTallestConsentHeight();
    void setBusy(bool busy);
    void showMessage(const QString &text);
    void openDocument(const LegalDocument &document);

    SessionPagesServices m_services;
    QLineEdit *m_emailField;
    AuthPasswordField *m_passwordField;
    AuthPasswordField *m_confirmationField;
    AppLoadStateStack *m_consentSection;
    QLabel *m_documentErrorLabel;
    QPushButton *m_retryButton;
    QCheckBox *m_consentBox;
    QPushButton *m_privacyLink;
    QPushButton *m_termsLink;
    AppPrimaryButton *m_createButton;

    bool m_busy = false;
    bool m_documentsLoading = true;
    std::optional<QString> m_documentError;
    std::optional<CurrentLegalDocuments> m_documents;
    LatestRequest m_loads;
};
