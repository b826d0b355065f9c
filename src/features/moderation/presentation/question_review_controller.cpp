#include "features/moderation/presentation/question_review_controller.h"

#include "platform/async/busy_write.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"
#include "platform/errors/failure_text.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Worded as the review screens have always shown it.
const QString loadFailure =
    u"تعذر تحميل البلاغات. تأكد من تنفيذ SQL الخاص بـ Batch 33 وأن الحساب يملك صلاحية المراجعة."_s;

const QString accountSuspended = u"تم إيقاف حسابك، فلا يمكنك مراجعة الأسئلة. تواصل مع الإدارة لرفع الإيقاف."_s;
// The history is read with the review right, which the suspension holds back: said as such, not as a failed read.
const QString historyWhileSuspended = u"لا يمكن عرض سجل المراجعة لأن حسابك موقوف: سجل المراجعة يُقرأ بصلاحية المراجعة، "
                                      u"وتعود إليك برفع الإيقاف. تواصل مع الإدارة لرفع الإيقاف."_s;

// The backend's refusal for want of rights, which a suspended account meets everywhere.
bool isRightsRefusal(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const BackendError *>(&error);
    return refusal && refusal->code() == u"42501";
}

// A refusal for want of rights met by an account that is suspended: told as such.
class AccountSuspended : public AppError
{
public:
    AccountSuspended()
        : AppError(accountSuspended)
    {
    }
};

bool isSuspension(const std::exception &error)
{
    return dynamic_cast<const AccountSuspended *>(&error) != nullptr;
}

QString toldFailure(const QString &sentence, const std::exception &error)
{
    return isSuspension(error) ? accountSuspended : backendFailureText(sentence, error);
}

// Throws the failure, as AccountSuspended when it is a refusal for want of rights of a suspended account.
QCoro::Task<> throwFailure(QuestionModerationRepository repository, std::exception_ptr failure)
{
    bool refusedForRights = false;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        refusedForRights = isRightsRefusal(error);
    }
    bool suspended = false;
    if (refusedForRights) {
        try {
            suspended = co_await repository.isMyAccountSuspended();
        } catch (const std::exception &) {
            // not known: the refusal's own sentence stays
        }
    }
    if (suspended)
        throw AccountSuspended();
    std::rethrow_exception(failure);
}

// The decision, and when its answer was lost (or a repeat of it refused, the report being closed by then), what the
// report holds. Throws OutcomeUnknown when the answer was lost and the report could not be read, or no longer shows to
// the reviewer. Once the owner (the queue's controller) is gone, nothing more is sent or read.
QCoro::Task<> decide(const QObject &owner, QuestionModerationRepository repository, ReviewDecision decision,
                     QString note, QString reportId, QString reviewedBefore)
{
    CheckedWrite steps(owner);
    steps.write = [repository, decision, note, reportId]() mutable {
        return repository.review(decision, note, reportId);
    };
    steps.mayHaveLanded = [](const std::exception &error) { return !isRightsRefusal(error); };
    steps.readBack = [repository, reportId, decision, reviewedBefore]() mutable {
        return repository.isOwnDecisionStored(reportId, decision, reviewedBefore);
    };
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    if (result.outcome == WriteOutcome::written)
        co_return;
    if (result.outcome == WriteOutcome::unknown && result.answerLost)
        throw RepeatableWrite::OutcomeUnknown();
    co_await throwFailure(repository, result.failure);
}

QCoro::Task<> sendReviewerMessage(QuestionModerationRepository repository, QString note, QString reportId,
                                  QString requestId)
{
    std::exception_ptr failure;
    try {
        co_await repository.sendReviewerMessage(note, reportId, requestId);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure)
        co_await throwFailure(repository, failure);
}

} // namespace

QuestionReviewController::QuestionReviewController(BackendClient &backend, ModerationAccessSnapshot access,
                                                   QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_creations(creationRequestsOf(backend))
    , m_access(std::move(access))
{
    applyFilter();
}

QuestionReviewController::~QuestionReviewController() = default;

QString QuestionReviewController::countText() const
{
    return reviewCountText(m_passing.size(), m_reports.size());
}

ReviewActions QuestionReviewController::actionsFor(const QuestionReport &report) const
{
    return availableActions(report, m_access);
}

void QuestionReviewController::setSearch(const QString &search)
{
    if (m_filter.search == search)
        return;
    m_filter.search = search;
    applyFilter();
    Q_EMIT changed();
}

void QuestionReviewController::setStatusFilter(const QString &status)
{
    if (m_filter.status == status)
        return;
    m_filter.status = status;
    applyFilter();
    Q_EMIT changed();
}

void QuestionReviewController::setSubjectFilter(const QString &subject)
{
    if (m_filter.subject == subject)
        return;
    m_filter.subject = subject;
    applyFilter();
    Q_EMIT changed();
}

void QuestionReviewController::applyFilter()
{
    m_passing.clear();
    for (qsizetype i = 0; i < m_reports.size(); ++i) {
        if (passesReviewFilter(m_reports.at(i), m_searchTexts.at(i), m_filter))
            m_passing.append(i);
    }
}

void QuestionReviewController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

QCoro::Task<> QuestionReviewController::load()
{
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    std::optional<QList<QuestionReport>> loaded;
    bool refusedForRights = false;
    QString failure = loadFailure;
    try {
        loaded = co_await m_repository.getReviewQueue();
    } catch (const std::exception &error) {
        loaded.reset();
        refusedForRights = isRightsRefusal(error);
        // The sentence about the backend's part and the right is for those; a cut link is told as what it is.
        if (!refusedForRights)
            failure = readFailureText(u"تعذر تحميل البلاغات"_s, loadFailure, error);
    }
    if (!guard.alive())
        co_return;

    // A suspended account reads an empty queue (its rights are gone) or is refused: either way it is told why.
    const std::optional<QString> suspended =
        co_await suspensionText(refusedForRights || (loaded && loaded->isEmpty()));
    if (!guard.alive())
        co_return;
    if (loaded && !suspended) {
        setReports(std::move(*loaded));
        co_return;
    }
    m_errorText = suspended.value_or(failure);
    m_listRead = false;
    m_loading = false;
    Q_EMIT changed();
}

void QuestionReviewController::setReports(QList<QuestionReport> reports)
{
    m_loads.supersede(); // a read still running would be older than this queue
    m_reports = std::move(reports);
    m_searchTexts.clear();
    m_searchTexts.reserve(m_reports.size());
    for (const QuestionReport &report : std::as_const(m_reports))
        m_searchTexts.append(reviewSearchText(report));
    m_subjects = reviewSubjects(m_reports);
    m_counters = reviewCounters(m_reports);
    // A subject that the new list no longer holds would list nothing while the menu shows all subjects.
    m_filter.subject = keptSubjectFilter(m_filter.subject, m_subjects);
    applyFilter();
    m_errorText.reset();
    m_listRead = true;
    m_loading = false;
    Q_EMIT listChanged();
    Q_EMIT changed();
}

QCoro::Task<> QuestionReviewController::review(QString reportId, ReviewDecision decision, QString note)
{
    if (m_busy)
        co_return;
    QString reviewedBefore;
    for (const QuestionReport &report : std::as_const(m_reports)) {
        if (report.id == reportId)
            reviewedBefore = report.reviewedAt;
    }
    BusyWrite steps = writeSteps();
    steps.write = [this, repository = m_repository, decision, note, reportId, reviewedBefore] {
        return decide(*this, repository, decision, note, reportId, reviewedBefore);
    };
    steps.reload = [this] { return load(); };
    steps.writtenText = u"تم حفظ قرار المراجعة"_s;
    steps.tellAfterReload = true;
    steps.failure = [](const std::exception &error) {
        return WriteFailure{.text = toldFailure(u"تعذر تنفيذ قرار المراجعة"_s, error)};
    };
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"قرار المراجعة"_s},
                                             u"حدّث القائمة لترى حالة البلاغ قبل أن تعيد القرار."_s);
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<> QuestionReviewController::sendMessage(QString reportId, QString note)
{
    if (m_busy)
        co_return;
    const CreationRequest request = m_creations.requestFor(u"reviewerMessage"_s, reportId + u'\n' + note.trimmed());
    BusyWrite steps = writeSteps();
    steps.write = [repository = m_repository, note, reportId, request] {
        return endOnceKnown(request, sendReviewerMessage(repository, note, reportId, request.id()));
    };
    steps.writtenText = u"تم إرسال الرسالة"_s;
    steps.failure = [](const std::exception &error) {
        return WriteFailure{.text = isSuspension(error) ? accountSuspended
                                                        : failureText(u"تعذر إرسال الرسالة"_s, error)};
    };
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"الرسالة"_s, .feminine = true, .sentOn = true},
                                             u"أعد الإرسال للتحقق: لن تُرسل الرسالة مرتين."_s);
    co_await runBusyWrite(*this, std::move(steps));
}

BusyWrite QuestionReviewController::writeSteps()
{
    BusyWrite steps;
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    steps.tell = [this](const QString &text, WriteOutcome outcome) {
        Q_EMIT message(text,
                       outcome == WriteOutcome::written       ? ReviewMessageKind::done
                           : outcome == WriteOutcome::unknown ? ReviewMessageKind::uncertain
                                                              : ReviewMessageKind::failed);
    };
    return steps;
}

QCoro::Task<bool> QuestionReviewController::checkSelfOverride(QString reportId)
{
    const FlowGuard guard(this);
    std::optional<bool> eligible;
    std::optional<QString> failure;
    try {
        eligible = co_await m_repository.canSelfOverride(reportId);
    } catch (const std::exception &error) {
        failure = backendFailureText(u"تعذر التحقق من أهلية الاعتماد الاستثنائي"_s, error);
    }
    if (!guard.alive())
        co_return false;
    if (failure) {
        Q_EMIT message(*failure, ReviewMessageKind::failed);
        co_return false;
    }
    if (!*eligible) {
        Q_EMIT message(u"لا يمكن الاعتماد الذاتي ما دام يوجد مدير أو مشرف آخر مؤهل لمراجعة هذا السؤال."_s,
                       ReviewMessageKind::failed);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> QuestionReviewController::selfOverride(QString reportId, QString reason)
{
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await m_repository.selfOverride(reason, reportId);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر تنفيذ الاعتماد الاستثنائي"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (!failure) {
        co_await load();
        if (!guard.alive())
            co_return;
        Q_EMIT message(u"تم الاعتماد الاستثنائي وتسجيل السبب في سجل المراجعة"_s, ReviewMessageKind::done);
    } else {
        Q_EMIT message(*failure, ReviewMessageKind::failed);
    }
    setBusy(false);
}

QCoro::Task<std::optional<QString>> QuestionReviewController::suspensionText(bool refusedForRights)
{
    if (!refusedForRights)
        co_return std::nullopt;
    bool suspended = false;
    try {
        suspended = co_await m_repository.isMyAccountSuspended();
    } catch (const std::exception &) {
        // not known: the refusal's own sentence stays
    }
    co_return suspended ? std::optional<QString>(accountSuspended) : std::nullopt;
}

QCoro::Task<std::optional<QList<QuestionModerationEvent>>> QuestionReviewController::loadHistory(QString reportId)
{
    const FlowGuard guard(this);
    std::optional<QList<QuestionModerationEvent>> events;
    try {
        events = co_await m_repository.getEvents(reportId);
    } catch (const std::exception &) {
        events.reset(); // the sentence alone, as the history has always said it
    }
    if (!guard.alive())
        co_return std::nullopt;
    // A suspended account's rights are gone, so its read comes back empty: that is no empty history.
    const std::optional<QString> suspended = co_await suspensionText(events && events->isEmpty());
    if (!guard.alive())
        co_return std::nullopt;
    if (suspended) {
        Q_EMIT message(historyWhileSuspended, ReviewMessageKind::failed);
        co_return std::nullopt;
    }
    if (!events) {
        Q_EMIT message(u"تعذر تحميل سجل المراجعة"_s, ReviewMessageKind::failed);
        co_return events;
    }
    // A message the history shows is known to be sent: the same note sent again is a new message.
    QStringList shown;
    for (const QuestionModerationEvent &event : std::as_const(*events)) {
        if (!event.clientRequestId.isEmpty())
            shown.append(event.clientRequestId);
    }
    m_creations.endShown(shown);
    co_return events;
}
