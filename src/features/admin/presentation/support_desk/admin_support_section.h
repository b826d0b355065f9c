#pragma once

#include "features/admin/domain/admin_support_ticket.h"
#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/admin/presentation/support_desk/admin_support_controller.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AdminMessages;
class AppLoadStateStack;
class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The support desk section: the tickets of this product, each opened in the ticket dialog.
class AdminSupportSection : public QWidget
{
    Q_OBJECT

public:
    AdminSupportSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);

    AdminSupportController &controller() { return m_controller; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *statusFilter() const { return m_filter; }
    QToolButton *refreshButton() const { return m_refresh; }
    // The page shown: the progress, the empty text or the tickets.
    QWidget *bodyView() const;

    QCoro::Task<> openTicket(AdminSupportTicket ticket);

private:
    void render();
    void renderTickets();
    void reload();
    QWidget *buildPage(int verticalMargin);

    DialogPresenter &m_dialogs;
    AdminMessages &m_messages;
    AdminSupportController m_controller;
    QVBoxLayout *m_layout;
    QLineEdit *m_search;
    QComboBox *m_filter;
    QToolButton *m_refresh;
    AppLoadStateStack *m_body = nullptr;
    QList<QWidget *> m_cards;
    std::optional<QList<AdminSupportTicket>> m_shownTickets; // what the cards show
};
