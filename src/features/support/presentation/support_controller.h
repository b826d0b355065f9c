#pragma once

#include "core/commerce/app_contact_settings.h"
#include "core/commerce/app_contact_settings_repository.h"
#include "features/support/data/support_ticket_repository.h"
#include "platform/async/latest_request.h"
#include "platform/backend/creation_request_id.h"
#include "features/support/domain/support_ticket.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The observable state of the support screen: the contact settings and the user's tickets. A failed read of the
// settings keeps the address shown (the build's default until a first read succeeds); a failed read of the tickets
// is told (ticketsError()), never taken for an empty list. changed() announces every change.
class SupportController : public QObject
{
    Q_OBJECT

public:
    explicit SupportController(BackendClient &backend, QObject *parent = nullptr);
    ~SupportController() override;

    // Only until the first load has finished: later loads keep the list on screen.
    bool isLoading() const { return m_loading; }
    const AppContactSettings &contactSettings() const { return m_contactSettings; }
    const QList<SupportTicket> &tickets() const { return m_tickets; }
    // Why the last read of the tickets failed, in the user's words; nothing once a read succeeds. The tickets held
    // before stay, but are not the list on screen meanwhile.
    const std::optional<QString> &ticketsError() const { return m_ticketsError; }

    // The repository the conversations use; it lives as long as this controller.
    SupportTicketRepository &ticketRepository() { return m_ticketRepository; }

    // Reads the contact settings and the tickets together; nothing is thrown. A newer load overtakes an older one.
    QCoro::Task<> load();
    // The new ticket's number (empty when the backend named none), or nothing when the ticket was not created.
    QCoro::Task<std::optional<QString>> createTicket(QString subject, QString category, QString description);
    // Why the last creation was refused, in the backend's words, when the user can act on it (too many tickets
    // in a short time), or that it may have been sent (every answer was lost and the check for it failed too, so
    // sending again is the safe way to find out); empty otherwise.
    const QString &creationRefusal() const { return m_creationRefusal; }
    // Whether that refusal is one to act on before sending again (the ticket may have been sent, or an earlier one
    // was): it stays on screen until closed.
    bool isCreationRefusalToCheck() const { return m_creationToCheck; }

Q_SIGNALS:
    void changed();

private:
    AppContactSettingsRepository m_contactRepository;
    SupportTicketRepository m_ticketRepository;
    bool m_loading = true;
    AppContactSettings m_contactSettings = AppContactSettings::defaults();
    QList<SupportTicket> m_tickets;
    std::optional<QString> m_ticketsError;
    QString m_creationRefusal;
    bool m_creationToCheck = false;
    CreationRequests &m_creations;
    // The request of a ticket that may have been sent, and its form, until a read or a resend tells.
    std::optional<CreationRequest> m_unsettled;
    QString m_unsettledContent;
    LatestRequest m_loads;
};
