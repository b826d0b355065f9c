/*
 * Holds the moderators section's data and runs its loads and writes against the repository. load()
 * starts the users, subjects and assignments requests together and replaces all three lists only
 * when every one succeeds; otherwise it keeps the old lists and sets an error text. Each load
 * takes a new number from m_loads, and a load that has been overtaken drops its results. The save,
 * switch and revoke writes each return early while m_busy is set, then hand runBusyWrite a shared
 * set of steps from writeSteps(): the busy flag, the write, a reload, and the message. Every
 * change of state is announced through changed().
 */
#include "features/admin/presentation/moderators/admin_moderators_controller.h"

#include "features/admin/presentation/shared/admin_writes.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Lead text for load failures, passed to readFailureText together with the backend setup text
// below.
const QString moderatorsLead = u"تعذر تحميل المشرفين"_s;
// For a backend without the moderators' part; a cut link is told as what it is.
const QString moderatorsSetUp = u"تعذر تحميل المشرفين. تأكد من تنفيذ SQL الخاص بـ Batch 33 ثم أعد المحاولة."_s;

} // namespace

AdminModeratorsController::AdminModeratorsController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

AdminModeratorsController::~AdminModeratorsController() = default;

// Linear search; the first account with a matching id wins.
std::optional<AdminUserSummary> AdminModeratorsController::userFor(const QString &userId) const
{
    for (const AdminUserSummary &user : m_users) {
        if (user.id == userId)
            return user;
    }
    return std::nullopt;
}

// Falls back to the raw id so an assignment whose account was not loaded still has a name to show.
QString AdminModeratorsController::userLabel(const QString &userId) const
{
    const std::optional<AdminUserSummary> user = userFor(userId);
    return user ? user->label() : userId;
}

QString AdminModeratorsController::subjectLabel(const QString &subjectId) const
{
    for (const AdminSubjectCatalogItem &subject : m_subjects) {
        if (subject.id == subjectId)
            return subject.label();
    }
    return subjectId;
}

QCoro::Task<> AdminModeratorsController::load()
{
    // Ties this run to the newest load number; once a later load() has started, or the controller
    // is gone, guard.alive() lets this run finish without touching any state.
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    // Clears the old error and announces the change, so the view switches to its loading page
    // before any await.
    m_errorText.reset();
    Q_EMIT changed();

    // All three are under way before any is awaited.
    QCoro::Task<QList<AdminUserSummary>> usersLoad = m_repository.getUsers();
    QCoro::Task<QList<AdminSubjectCatalogItem>> subjectsLoad = m_repository.getSubjects();
    QCoro::Task<QList<QuestionModeratorAssignment>> assignmentsLoad = m_repository.getAssignments();
    std::optional<QList<AdminUserSummary>> users;
    std::optional<QList<AdminSubjectCatalogItem>> subjects;
    std::optional<QList<QuestionModeratorAssignment>> assignments;
    // Keeps only the first failure in await order. If both the subjects and the assignments fail,
    // the message comes from the subjects error.
    QString failure;
    // Each await has its own try, so one failure does not stop the other tasks from being awaited.
    try {
        users = co_await std::move(usersLoad);
    } catch (const std::exception &error) {
        if (failure.isEmpty())
            failure = readFailureText(moderatorsLead, moderatorsSetUp, error);
    }
    try {
        subjects = co_await std::move(subjectsLoad);
    } catch (const std::exception &error) {
        if (failure.isEmpty())
            failure = readFailureText(moderatorsLead, moderatorsSetUp, error);
    }
    try {
        assignments = co_await std::move(assignmentsLoad);
    } catch (const std::exception &error) {
        if (failure.isEmpty())
            failure = readFailureText(moderatorsLead, moderatorsSetUp, error);
    }
    // An overtaken run also leaves m_loading alone, so the newer load is the one that clears it.
    if (!guard.alive())
        co_return;
    // All or nothing: a partial success keeps all three old lists, so the lists never mix data
    // from two loads.
    if (users && subjects && assignments) {
        m_users = std::move(*users);
        m_subjects = std::move(*subjects);
        m_assignments = std::move(*assignments);
    } else {
        m_errorText = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

// The busy flag is switched through setBusy, so the view re-renders when a write starts or ends;
// the reload is this controller's own load().
BusyWrite AdminModeratorsController::writeSteps()
{
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    steps.reload = [this] { return load(); };
    steps.tellAfterReload = true;
    return steps;
}

QCoro::Task<> AdminModeratorsController::saveAssignment(QString userId, QString role, bool enabled, QString note,
                                                        QStringList subjectIds)
{
    // A second write is ignored, not queued, while one is running.
    if (m_busy)
        co_return;
    BusyWrite steps = writeSteps();
    // Copies every argument into the lambda, because runBusyWrite calls it after this coroutine
    // has suspended.
    steps.write = [this, userId, role, enabled, note, subjectIds] {
        return m_repository.saveAssignment(userId, role, enabled, note, subjectIds);
    };
    steps.writtenText = u"تم حفظ صلاحية المشرف"_s;
    steps.failedText = u"تعذر حفظ صلاحية المشرف"_s;
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<> AdminModeratorsController::toggle(QuestionModeratorAssignment assignment, bool enabled)
{
    if (m_busy)
        co_return;
    BusyWrite steps = writeSteps();
    // Pairs the setEnabled write with isStoredEnabled for the same user and value, and lets
    // writeConfirmingOutcome combine the two into the write's result.
    steps.write = [this, userId = assignment.userId, enabled] {
        CheckedWrite write(*this);
        write.write = [this, userId, enabled] { return m_repository.setEnabled(userId, enabled); };
        write.readBack = [this, userId, enabled] { return m_repository.isStoredEnabled(userId, enabled); };
        return writeConfirmingOutcome(std::move(write));
    };
    steps.writtenText = enabled ? u"تم تفعيل المشرف"_s : u"تم إيقاف صلاحية المشرف"_s;
    steps.failure = AdminWrites::refusalOrFailure;
    steps.failedText = u"تعذر تحديث صلاحية المشرف"_s;
    // Errors accepted by RepeatableWrite::isOutcomeUnknown get unknownText instead of failedText.
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"صلاحية المشرف"_s, .feminine = true},
                                             u"حدّث القائمة للتحقق."_s);
    // The switch then shows what is stored, whatever the answer said.
    steps.reloadAfterFailure = steps.reload;
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<> AdminModeratorsController::remove(QuestionModeratorAssignment assignment)
{
    if (m_busy)
        co_return;
    BusyWrite steps = writeSteps();
    steps.write = [this, userId = assignment.userId] {
        // Combines the delete with an isAssignmentGone check for the same user;
        // AdminWrites::reachedNoRow is passed along as the test for a delete that found no row.
        return deleteCheckingOutcome(*this,
                                     {.remove = [this, userId] { return m_repository.removeAssignment(userId); },
                                      .isGone = [this, userId] { return m_repository.isAssignmentGone(userId); },
                                      .reachedNoRow = AdminWrites::reachedNoRow});
    };
    // A failed revoke still reloads, so the card matches what is stored.
    steps.reloadAfterFailure = steps.reload;
    steps.writtenText = u"تم سحب صلاحية الإشراف"_s;
    steps.failure = AdminWrites::refusalOrFailure;
    steps.failedText = u"تعذر سحب صلاحية الإشراف"_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenDeletedText({.name = u"صلاحية الإشراف"_s, .feminine = true},
                                               u"أعد السحب للتحقق من حالتها."_s);
    // Once the list could be read again, so may the assignment.
    steps.findWritten = [this, userId = assignment.userId] { return m_repository.isAssignmentGone(userId); };
    co_await runBusyWrite(*this, std::move(steps));
}

// Emits only on a real change, so setting the same value twice causes no extra render.
void AdminModeratorsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
