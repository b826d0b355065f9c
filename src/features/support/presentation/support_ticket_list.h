#pragma once

#include "features/support/domain/support_ticket.h"

#include <QCoroTask>
#include <QWidget>

class AppLoadStateStack;
class DialogPresenter;
class QLabel;
class QVBoxLayout;
class SupportController;

// The support screen's second tab: the user's tickets from the screen's controller, each opening its conversation,
// with a refresh button; the list is read again when a conversation closes. A failed read shows its failure with
// "إعادة المحاولة".
class SupportTicketList : public QWidget
{
    Q_OBJECT

public:
    // screen: the support screen, over which the conversations open.
    SupportTicketList(SupportController &controller, DialogPresenter &dialogs, QWidget *screen);

    QCoro::Task<> openTicket(SupportTicket ticket);

private:
    QWidget *buildTicketCard(const SupportTicket &ticket);
    void render();

    SupportController &m_controller;
    DialogPresenter &m_dialogs;
    QWidget *m_screen;
    AppLoadStateStack *m_state;
    QLabel *m_noTickets;
    QWidget *m_listPage;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
};
