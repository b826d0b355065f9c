/*
 * Holds the terms read through the repository and runs their loads and saves, reporting each
 * change through changed(). load sets the loading flag and clears the old error before reading,
 * then replaces the list or records the failure. saveTerm checks the input, then hands
 * runBusyWrite the steps of one write: a busy switch, the write, a reload through load, and the
 * texts and failure mapping. A new term goes through the shared CreationRequests, keyed on its
 * fields, so that pressing again after a lost answer can find the term instead of making it twice.
 */
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_controller.h"

#include "features/admin/presentation/shared/admin_creations.h"
#include "features/admin/presentation/shared/admin_writes.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <QStringList>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

AdminAcademicCalendarController::AdminAcademicCalendarController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_creations(creationRequestsOf(backend))
{
}

std::optional<AdminAcademicTerm> AdminAcademicCalendarController::currentTerm() const
{
    // The first term flagged current is returned; any later flagged term is ignored.
    for (const AdminAcademicTerm &term : m_terms) {
        if (term.isCurrent)
            return term;
    }
    return std::nullopt;
}

QCoro::Task<> AdminAcademicCalendarController::load()
{
    // Checked after each await, since the controller may be destroyed while the request runs.
    const FlowGuard guard(this);
    m_loading = true;
    // Clearing the error first lets the view show loading rather than the previous failure.
    m_errorText.reset();
    Q_EMIT changed();
    try {
        QList<AdminAcademicTerm> terms = co_await m_repository.getTerms();
        if (!guard.alive())
            co_return;
        // On failure the list read before is kept.
        m_terms = std::move(terms);
    } catch (const std::exception &) {
        if (!guard.alive())
            co_return;
        m_errorText = u"تعذر تحميل التقويم الدراسي."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminAcademicCalendarController::saveTerm(std::optional<AdminAcademicTerm> term,
                                                            AdminAcademicTermInput input)
{
    // A press during a save is refused without a message.
    if (m_saving)
        co_return false;
    // Refused input is reported as a failure and nothing is sent.
    if (const std::optional<QString> problem = AdminAcademicCalendar::inputProblem(input)) {
        Q_EMIT message(*problem, AdminMessageKind::failure);
        co_return false;
    }
    // Worked out before the first suspension: g++ mishandles a conditional of temporaries inside a coroutine.
    std::optional<QString> id;
    if (term)
        id = term->id;
    const bool isNew = !id.has_value();
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) {
        m_saving = busy;
        Q_EMIT changed();
    };
    if (id) {
        // An edit sets the term's fields and switch: its id serves the resends of this press alone, so that a term
        // switched back to how it was sent before is switched, not answered with the record of that first send.
        steps.write = [this, id, input] {
            return answerUnused(m_repository.saveTerm(id, input, RepeatableWrite::newRequestId()));
        };
    } else {
        // The key is the five fields joined by newlines, with the dates reduced to days and the
        // switch as 1 or 0, so the same term pressed again maps to the same request.
        const CreationRequest request = m_creations.requestFor(
            u"academicTerm"_s,
            QStringList{input.academicYearLabel, input.termName, AdminAcademicCalendar::dateOnly(input.startsOn),
                        AdminAcademicCalendar::dateOnly(input.endsOn), input.isEnabled ? u"1"_s : u"0"_s}
                .join(u'\n'));
        // The write captures the repository and the request by value rather than this.
        steps.write = [repository = m_repository, input, request] {
            AdminCreation creation;
            creation.send = [repository, input](QString requestId) mutable {
                return repository.saveTerm(std::nullopt, input, std::move(requestId));
            };
            creation.stands = [repository](QString made) mutable { return repository.isStored(std::move(made)); };
            return answerUnused(createStandingOnce(request, std::move(creation)));
        };
    }
    steps.reload = [this] { return load(); };
    steps.writtenText = isNew ? u"تمت إضافة الفصل الدراسي."_s : u"تم حفظ تعديل الفصل الدراسي."_s;
    steps.failure = [](const std::exception &error) {
        // Any exception that is not a BackendError is treated as a failure with its what() text.
        const auto *refusal = dynamic_cast<const BackendError *>(&error);
        // The backend's answer for a term that is no longer there (another administrator deleted it).
        if (refusal && refusal->status() == 404)
            return WriteFailure{WriteOutcome::gone, {}};
        return WriteFailure{WriteOutcome::failed, AdminAcademicCalendar::friendlySaveError(
                                                      refusal ? refusal->text() : QString::fromUtf8(error.what()))};
    };
    steps.goneText = u"لم يعد هذا الفصل الدراسي موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"الفصل الدراسي"_s}, u"أعد الحفظ للتحقق: لن يُضاف الفصل مرتين."_s);
    const WriteOutcome outcome = co_await runBusyWrite(*this, std::move(steps));
    // Gone counts as done because the list has been read again; a failure or an unknown outcome
    // returns false.
    co_return outcome == WriteOutcome::written || outcome == WriteOutcome::gone;
}
