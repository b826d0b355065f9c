#pragma once

#include "features/support/domain/support_ticket.h"
#include "features/support/domain/support_ticket_message.h"
#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class AppLimitedTextEdit;
class AppLoadStateStack;
class AppMessageBar;
class AppPrimaryButton;
class QVBoxLayout;
class SupportTicketRepository;

// One ticket's conversation with the support staff, and a reply field unless the ticket is closed. A failed read of
// the messages is told in place of the conversation, with "إعادة المحاولة"; a reply that was not sent stays in its
// field, and the dialog's message bar tells why, or that it may have been sent (every answer and the read of the
// conversation were lost): sent again as it stands, it is not stored twice.
class SupportTicketDialog : public QDialog
{
    Q_OBJECT

public:
    SupportTicketDialog(SupportTicketRepository &repository, SupportTicket ticket, QWidget *parent = nullptr);
    ~SupportTicketDialog() override;

    const QList<SupportTicketMessage> &messages() const { return m_messages; }
    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_sending; }

    QCoro::Task<> loadMessages();
    QCoro::Task<> sendReply();

Q_SIGNALS:
    void messagesChanged();

private:
    // A reply whose every answer was lost, until a read of the conversation shows it or the user sends again.
    struct UnsettledReply {
        CreationRequest request;
        QString text;
    };

    void showMessages(QList<SupportTicketMessage> messages);
    AppMessageBar *messageBar();
    void renderMessages();
    void setSending(bool sending);

    SupportTicketRepository &m_repository;
    const SupportTicket m_ticket;
    QList<SupportTicketMessage> m_messages;
    bool m_loading = true;
    bool m_sending = false;
    AppLoadStateStack *m_loadState;
    QVBoxLayout *m_messagesLayout;
    AppLimitedTextEdit *m_replyField = nullptr;
    AppPrimaryButton *m_sendButton = nullptr;
    std::optional<UnsettledReply> m_unsettledReply;
};
