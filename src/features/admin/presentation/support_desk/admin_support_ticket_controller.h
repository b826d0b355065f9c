#pragma once

#include "features/admin/data/admin_support_repository.h"
#include "features/admin/domain/admin_support_ticket.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/latest_request.h"
#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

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
    // Why the last read of the conversation failed; nothing once a read succeeds.
    const std::optional<QString> &messagesError() const { return m_messagesError; }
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
    // The same write pressed again after an answer that never came keeps its request id, also from the ticket
    // opened anew: it is found, not made twice.
    CreationRequests &m_creations;
    AdminSupportTicket m_ticket;
    QString m_status;
    QString m_priority;
    QList<AdminSupportMessage> m_messages;
    bool m_loadingMessages = true;
    std::optional<QString> m_messagesError;
    bool m_saving = false;
    LatestRequest m_messageLoads;
};
