#pragma once

#include "features/support/presentation/support_controller.h"
#include "features/support/presentation/support_pages_services.h"

#include <QCoroTask>
#include <QWidget>

class QTabWidget;
class SupportNewTicketForm;
class SupportTicketList;

// Help and support: a new ticket to the support staff, the user's tickets with their conversations, and the support
// e-mail and help centre addresses to copy. The home screen pushes it. One controller feeds both tabs.
class SupportScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SupportScreen(SupportPagesServices services, QWidget *parent = nullptr);
    ~SupportScreen() override;

    SupportController &controller() { return m_controller; }
    bool isSubmitting() const;

    QCoro::Task<> submitTicket();

private:
    SupportController m_controller;
    QTabWidget *m_tabs;
    SupportNewTicketForm *m_form;
    SupportTicketList *m_tickets;
};
