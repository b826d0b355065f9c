#pragma once

#include "features/admin/domain/admin_support_ticket.h"
#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/admin/presentation/support_desk/admin_support_controller.h"

#include <QCoroTask>
#include <QWidget>

class AdminMessages;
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
    QWidget *bodyView() const { return m_body; }

    QCoro::Task<> openTicket(AdminSupportTicket ticket);

private:
    void render();
    void reload();

    DialogPresenter &m_dialogs;
    AdminMessages &m_messages;
    AdminSupportController m_controller;
    QVBoxLayout *m_layout;
    QLineEdit *m_search;
    QComboBox *m_filter;
    QToolButton *m_refresh;
    QWidget *m_body = nullptr;
};
