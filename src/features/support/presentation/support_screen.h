#pragma once

#include "features/support/presentation/support_controller.h"
#include "features/support/presentation/support_pages_services.h"

#include <QCoroTask>
#include <QWidget>

class AppLimitedTextEdit;
class AppLoadStateStack;
class AppPrimaryButton;
class AppSecondaryButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

// Help and support: a new ticket to the support staff, the user's tickets with their conversations, and the support
// e-mail and help centre addresses to copy. The home screen pushes it.
class SupportScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SupportScreen(SupportPagesServices services, QWidget *parent = nullptr);
    ~SupportScreen() override;

    SupportController &controller() { return m_controller; }
    bool isSubmitting() const { return m_submitting; }

    QCoro::Task<> submitTicket();
    QCoro::Task<> openTicket(SupportTicket ticket);

private:
    QWidget *buildNewTicketTab();
    QWidget *buildMyTicketsTab();
    QWidget *buildTicketCard(const SupportTicket &ticket);
    void render();
    void renderTickets();
    void copy(const QString &text, const QString &confirmation);
    void setSubmitting(bool submitting);
    void resetForm();

    SupportPagesServices m_services;
    SupportController m_controller;
    bool m_submitting = false;
    QTabWidget *m_tabs;
    QComboBox *m_category;
    QLineEdit *m_subject;
    QLabel *m_subjectCount;
    AppLimitedTextEdit *m_description;
    QLabel *m_descriptionCount;
    AppPrimaryButton *m_submitButton;
    QLabel *m_supportEmail;
    AppSecondaryButton *m_copyEmailButton;
    QLabel *m_helpCenter;
    AppLoadStateStack *m_ticketsState;
    QWidget *m_ticketsPage;
    QLabel *m_noTickets;
    QWidget *m_ticketListPage;
    QWidget *m_ticketList;
    QVBoxLayout *m_ticketListLayout;
};
