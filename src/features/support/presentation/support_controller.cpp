#include "features/support/presentation/support_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString mayHaveBeenSentText = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم. أعد الإرسال للتحقق: لن يُنشأ طلب مكرر."_s;

} // namespace

SupportController::SupportController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_contactRepository(backend)
    , m_ticketRepository(backend)
{
}

SupportController::~SupportController() = default;

QCoro::Task<> SupportController::load()
{
    // "تحديث" pressed twice: an older answer that lands last must not replace the newer one.
    const FlowGuard guard(this, m_loads.next());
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
    if (!guard.alive())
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
    const FlowGuard guard(this);
    SupportTicketRepository &repository = m_ticketRepository;
    m_creationRefusal.clear();
    QString refusal;
    bool unknown = false;
    // Sending the same form again after a failure may find the ticket the failed attempt made after all.
    const QString requestId = m_creationId.idFor(subject + u'\n' + category + u'\n' + description);
    try {
        const QString number = co_await repository.createZelvoraTicket(subject, category, description, requestId);
        if (guard.alive())
            m_creationId.confirm();
        co_return number;
    } catch (const BackendError &error) {
        // The backend words its limit on new tickets for the user; any other refusal gets the screen's own words.
        if (error.status() == 429)
            refusal = error.message();
    } catch (const std::exception &error) {
        unknown = RepeatableWrite::isTransportFailure(error);
    }
    if (!guard.alive())
        co_return std::nullopt;
    if (unknown) {
        // Every answer was lost: the ticket may exist. Its request id tells, before a resend is offered.
        std::optional<QString> found;
        bool checked = false;
        try {
            found = co_await repository.findTicketByRequestId(requestId);
            checked = true;
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return std::nullopt;
        if (found) {
            m_creationId.confirm();
            co_return *found;
        }
        if (!checked)
            refusal = mayHaveBeenSentText;
    }
    m_creationRefusal = refusal;
    co_return std::nullopt;
}
