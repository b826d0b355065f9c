#include "features/support/presentation/support_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <exception>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString mayHaveBeenSentText = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم. أعد الإرسال للتحقق: لن يُنشأ طلب مكرر."_s;
const QString editedMayHaveBeenSentText = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم السابق، وتعذر التحقق منه الآن، فلم "
                                          u"يُرسل الطلب المعدَّل. أعد الإرسال بعد قليل للتحقق."_s;
// %1: " رقم <the ticket's number>", or nothing when the backend named none.
const QString earlierSentText = u"تبيّن أن طلب الدعم السابق قد أُرسل%1، فلم يُرسل الطلب المعدَّل حتى لا يتكرر. أضف ما "
                                u"عدّلته ردًّا على تلك التذكرة من «طلباتي»."_s;

QCoro::Task<> keepCreation(QCoro::Task<SupportTicketCreation> creating, std::shared_ptr<SupportTicketCreation> made)
{
    *made = co_await std::move(creating);
}

QCoro::Task<bool> findTicket(SupportTicketRepository repository, QString requestId,
                             std::shared_ptr<SupportTicketCreation> made)
{
    const std::optional<SupportTicketCreation> found = co_await repository.findTicketByRequestId(std::move(requestId));
    if (found)
        *made = *found;
    co_return found.has_value();
}

// The staff are told of each of the user's tickets that a read finds untold (its creation's answer lost, or the call
// that was to tell them failed), whichever session reads it.
QCoro::Task<> tellStaffOfUntold(SupportTicketRepository repository, QStringList ticketNumbers)
{
    for (const QString &number : std::as_const(ticketNumbers))
        co_await repository.tellStaffOfTicket(number);
}

} // namespace

SupportController::SupportController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_contactRepository(backend)
    , m_ticketRepository(backend)
    , m_creations(creationRequestsOf(backend))
{
}

SupportController::~SupportController() = default;

QCoro::Task<> SupportController::load()
{
    // "تحديث" pressed twice: an older answer that lands last must not replace the newer one.
    const FlowGuard guard(this, m_loads.next());
    if (m_ticketsError && !m_loading) {
        // Read again after a failure: the progress shows in place of the failure until the answer.
        m_loading = true;
        Q_EMIT changed();
    }
    // Both requests are in flight before either is awaited.
    QCoro::Task<AppContactSettings> settingsRead = m_contactRepository.getSettings();
    QCoro::Task<QList<SupportTicket>> ticketsRead = m_ticketRepository.listMyTickets();
    std::optional<AppContactSettings> settings;
    std::optional<QList<SupportTicket>> tickets;
    QString ticketsFailure;
    try {
        settings = co_await std::move(settingsRead);
    } catch (const std::exception &) {
    }
    try {
        tickets = co_await std::move(ticketsRead);
    } catch (const std::exception &error) {
        ticketsFailure = backendFailureText(u"تعذر تحميل طلبات الدعم"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (settings)
        m_contactSettings = std::move(*settings);
    QStringList untold;
    if (tickets) {
        m_tickets = std::move(*tickets);
        m_ticketsError.reset();
        // A closed ticket shown ends the ask it was made under: the same complaint again is a new ticket.
        QStringList closed;
        for (const SupportTicket &ticket : std::as_const(m_tickets)) {
            if (ticket.isClosed() && !ticket.clientRequestId.isEmpty())
                closed.append(ticket.clientRequestId);
            if (ticket.staffNoticeDue && !ticket.ticketNumber.isEmpty())
                untold.append(ticket.ticketNumber);
        }
        m_creations.endShown(closed);
    } else {
        m_ticketsError = ticketsFailure;
    }
    m_loading = false;
    Q_EMIT changed();
    if (!untold.isEmpty())
        co_await tellStaffOfUntold(m_ticketRepository, untold);
}

QCoro::Task<std::optional<QString>> SupportController::createTicket(QString subject, QString category,
                                                                   QString description)
{
    const FlowGuard guard(this);
    SupportTicketRepository repository = m_ticketRepository;
    m_creationRefusal.clear();
    m_creationToCheck = false;
    QString refusal;
    const QString content = subject + u'\n' + category + u'\n' + description;
    if (m_unsettled && content != m_unsettledContent) {
        // The form was edited after an attempt whose outcome is not known: sent as it stands, it would make a second
        // ticket if the first went, and the staff would never hear of the first. Whether it went is read first.
        std::optional<SupportTicketCreation> earlier;
        bool checked = false;
        try {
            earlier = co_await repository.findTicketByRequestId(m_unsettled->id());
            checked = true;
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return std::nullopt;
        if (!checked) {
            m_creationRefusal = editedMayHaveBeenSentText;
            m_creationToCheck = true;
            co_return std::nullopt;
        }
        const CreationRequest unsettled = *std::exchange(m_unsettled, std::nullopt);
        if (earlier) {
            // The edited form is not sent: it stays on screen for the user to add to the ticket that went.
            unsettled.end();
            m_creationRefusal = earlierSentText.arg(
                earlier->ticketNumber.isEmpty() ? QString() : u" رقم "_s + earlier->ticketNumber);
            m_creationToCheck = true;
            co_await load();
            co_return std::nullopt;
        }
    }
    // Sending the same form again after a failure may find the ticket the failed attempt made after all, also from
    // the screen opened anew or after signing in again.
    CreationRequest request = m_creations.requestFor(u"supportTicket"_s, content);
    CheckedWriteResult result;
    auto made = std::make_shared<SupportTicketCreation>();
    for (;;) {
        const QString requestId = request.id();
        *made = {};
        CheckedWrite steps(*this);
        steps.write = [repository, subject, category, description, requestId, made]() mutable {
            return keepCreation(repository.createTicket(subject, category, description, requestId), made);
        };
        // Every answer was lost: the ticket may exist. Its request id tells, before a resend is offered.
        steps.readBack = [repository, requestId, made] { return findTicket(repository, requestId, made); };
        // The backend words its limit on new tickets for the user; any other refusal gets the screen's own words.
        steps.failureText = [](const std::exception &error) {
            const auto *refusal = dynamic_cast<const BackendError *>(&error);
            return refusal && refusal->status() == 429 ? refusal->message() : QString();
        };
        result = co_await writeCheckingOutcome(std::move(steps));
        // An earlier send of this ask made a ticket that has been closed since: the complaint the user sends now is a
        // new one.
        if (result.outcome == WriteOutcome::written && request.isRepeat() && made->status == u"closed"_s
            && guard.alive()) {
            request = request.renewed();
            continue;
        }
        break;
    }
    if (result.outcome == WriteOutcome::written) {
        request.end();
        if (guard.alive())
            m_unsettled.reset();
        co_return made->ticketNumber;
    }
    if (result.outcome != WriteOutcome::unknown)
        request.end();
    if (!guard.alive())
        co_return std::nullopt;
    refusal = result.failureText;
    if (result.outcome == WriteOutcome::unknown) {
        refusal = mayHaveBeenSentText;
        m_creationToCheck = true;
        m_unsettled = request;
        m_unsettledContent = content;
    } else if (result.answerLost) {
        m_unsettled.reset(); // it did not go
    }
    m_creationRefusal = refusal;
    if (result.outcome == WriteOutcome::unknown) {
        // "طلباتي" shows the ticket should it have been made, before the user sends anything again.
        co_await load();
    }
    co_return std::nullopt;
}
