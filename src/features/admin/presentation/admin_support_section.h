#pragma once

#include "features/admin/data/admin_config_repositories.h"
#include "features/admin/domain/admin_support_ticket.h"
#include "features/admin/presentation/admin_message.h"
#include "features/admin/presentation/admin_pages_services.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QDialog>
#include <QObject>
#include <QWidget>

class AdminMessages;
class AppPrimaryButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

// The support desk's list: this product's tickets for the search text and the status filter, at most 100, latest
// activity first. Loads may overlap; the last one asked for decides what is shown. A failed load keeps the tickets
// shown and says so.
class AdminSupportController : public QObject
{
    Q_OBJECT

public:
    explicit AdminSupportController(BackendClient &backend, QObject *parent = nullptr);

    AdminSupportRepository &repository() { return m_repository; }
    const QList<AdminSupportTicket> &tickets() const { return m_tickets; }
    bool isLoading() const { return m_loading; }
    const QString &statusFilter() const { return m_statusFilter; }

    // search: as typed (trimmed here). Nothing is thrown.
    QCoro::Task<> load(QString search);
    void setStatusFilter(QString status) { m_statusFilter = std::move(status); }

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminSupportRepository m_repository;
    QList<AdminSupportTicket> m_tickets;
    QString m_statusFilter;
    bool m_loading = true;
    LatestRequest m_loads;
};

// One ticket open in its dialog: the working status and priority, the conversation and the save with a reply.
class AdminSupportTicketController : public QObject
{
    Q_OBJECT

public:
    AdminSupportTicketController(AdminSupportRepository repository, AdminSupportTicket ticket,
                                 QObject *parent = nullptr);

    const AdminSupportTicket &ticket() const { return m_ticket; }
    const QString &status() const { return m_status; }
    const QString &priority() const { return m_priority; }
    const QList<AdminSupportMessage> &messages() const { return m_messages; }
    bool isLoadingMessages() const { return m_loadingMessages; }
    bool isSaving() const { return m_saving; }

    void setStatus(QString status);
    void setPriority(QString priority);
    // quiet: the messages shown stay until the new list arrives. Nothing is thrown.
    QCoro::Task<> loadMessages(bool quiet = false);
    // The update with the reply; true when it was stored (the reply field is then emptied by the view).
    QCoro::Task<bool> save(QString reply);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminSupportRepository m_repository;
    AdminSupportTicket m_ticket;
    QString m_status;
    QString m_priority;
    QList<AdminSupportMessage> m_messages;
    bool m_loadingMessages = true;
    bool m_saving = false;
    LatestRequest m_messageLoads;
};

// The ticket dialog: the ticket's texts, status and priority, the conversation and the reply.
class AdminSupportTicketDialog : public QDialog
{
    Q_OBJECT

public:
    AdminSupportTicketDialog(AdminSupportTicketController &controller, QWidget *parent = nullptr);

    QComboBox *statusChoice() const { return m_status; }
    QComboBox *priorityChoice() const { return m_priority; }
    QPlainTextEdit *replyField() const { return m_reply; }
    AppPrimaryButton *saveButton() const { return m_save; }
    QWidget *messagesView() const { return m_messages; }
    QCoro::Task<> save();

private:
    void render();

    AdminSupportTicketController &m_controller;
    QComboBox *m_status;
    QComboBox *m_priority;
    QPlainTextEdit *m_reply;
    AppPrimaryButton *m_save;
    QVBoxLayout *m_messagesLayout;
    QWidget *m_messages;
};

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
