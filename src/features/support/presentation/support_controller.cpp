#include "features/support/presentation/support_controller.h"

#include <QPointer>

#include <exception>

SupportController::SupportController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_contactRepository(backend)
    , m_ticketRepository(backend)
{
}

SupportController::~SupportController() = default;

QCoro::Task<> SupportController::load()
{
    const QPointer<SupportController> self(this);
    // Both requests are in flight before either is awaited.
    QCoro::Task<AppContactSettings> settingsRead = m_contactRepository.getSettings();
    QCoro::Task<QList<SupportTicket>> ticketsRead = m_ticketRepository.listMyTickets();
    std::optional<AppContactSettings> settings;
    std::optional<QList<SupportTicket>> tickets;
    try {
        settings = co_await std::move(settingsRead);
    } catch (const std::exception &) {
    }
    try {
        tickets = co_await std::move(ticketsRead);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (settings && tickets) {
        m_contactSettings = std::move(*settings);
        m_tickets = std::move(*tickets);
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> SupportController::createTicket(QString subject, QString category,
                                                                   QString description)
{
    SupportTicketRepository &repository = m_ticketRepository;
    try {
        const QString number = co_await repository.createZelvoraTicket(subject, category, description);
        co_return number;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

#include "moc_support_controller.cpp"
