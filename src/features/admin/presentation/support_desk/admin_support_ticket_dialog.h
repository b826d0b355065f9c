/*
 * Declares a dialog bound by reference to an AdminSupportTicketController, which must therefore
 * outlive it. Its status and priority choices, reply field, save button and messages view are
 * reachable through getters. save() is an awaitable QCoro task, and a private render() fills the
 * widgets.
 */
#pragma once

#include <QCoroTask>
#include <QDialog>

class AdminSupportTicketController;
class AppPrimaryButton;
class QComboBox;
class QPlainTextEdit;
class QVBoxLayout;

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
