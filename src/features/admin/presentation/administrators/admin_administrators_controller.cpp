/*
 * Keeps the administrators section's state. load() fetches the administrator list and the
 * candidate list at the same time, and it publishes them only when both arrive. saveRole() and
 * removeAdministrator() run one write at a time through runBusyWrite, using the shared steps from
 * writeSteps(), and each write ends in a reload. m_loads gives every load its place in order so
 * that only the newest one writes the lists, and changed() follows each change of lists, loading,
 * busy or error state.
 */
#include "features/admin/presentation/administrators/admin_administrators_controller.h"

#include "features/admin/presentation/shared/admin_writes.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The section's sentence names the one cause it is meant for: an account that is not a super administrator, which
// the backend refuses for want of rights. Any other failure (a cut link, a failing server) is told as what it is.
QString loadFailureText(const std::exception &error)
{
    // dynamic_cast gives null for any exception that is not a BackendError, so such failures skip
    // the code check and get the generic text.
    const auto *refusal = dynamic_cast<const BackendError *>(&error);
    if (refusal && refusal->code() == u"42501"_s)
        return u"تعذر تحميل إدارة المديرين. هذا القسم متاح للمدير الأعلى فقط."_s;
    return backendFailureText(u"تعذر تحميل إدارة المديرين"_s, error);
}

} // namespace

AdminAdministratorsController::AdminAdministratorsController(BackendClient &backend, QString currentUserId,
                                                             QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_currentUserId(std::move(currentUserId))
{
}

AdminAdministratorsController::~AdminAdministratorsController() = default;

bool AdminAdministratorsController::isOwnAccount(const AdminAdministratorAccount &administrator) const
{
    // An empty current id never matches, so with no signed-in id no card counts as the user's own,
    // even one whose userId is also empty.
    return !m_currentUserId.isEmpty() && administrator.userId == m_currentUserId;
}

bool AdminAdministratorsController::canChange(const AdminAdministratorAccount &administrator) const
{
    // Two rules apply: during any write, every card is locked, and the user's own card is locked
    // at all times.
    return !m_busy && !isOwnAccount(administrator);
}

QCoro::Task<> AdminAdministratorsController::load()
{
    // The guard ties this run to its slot in m_loads; once a newer load takes the slot,
    // guard.alive() turns false after the awaits.
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    // Both requests are under way before either is awaited.
    QCoro::Task<QList<AdminAdministratorAccount>> administratorsLoad = m_repository.getAdministrators();
    QCoro::Task<QList<AdminAdministratorCandidate>> candidatesLoad = m_repository.getCandidates();
    std::optional<QList<AdminAdministratorAccount>> administrators;
    std::optional<QList<AdminAdministratorCandidate>> candidates;
    QString failure;
    // Each await has its own catch, so the candidates task is still awaited when the
    // administrators request fails.
    try {
        administrators = co_await std::move(administratorsLoad);
    } catch (const std::exception &error) {
        failure = loadFailureText(error);
    }
    try {
        candidates = co_await std::move(candidatesLoad);
    } catch (const std::exception &error) {
        // Only the first failure is told: if both requests are refused, the text comes from the
        // administrators request.
        if (failure.isEmpty())
            failure = loadFailureText(error);
    }
    // A load that has been overtaken returns here. It leaves the lists, m_loading and the error
    // text to the newer load.
    if (!guard.alive())
        co_return;

    // There are no partial results. Candidates without administrators, or the reverse, clear both
    // lists and show the error.
    if (administrators && candidates) {
        m_administrators = std::move(*administrators);
        m_candidates = std::move(*candidates);
    } else {
        m_administrators.clear();
        m_candidates.clear();
        m_errorText = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

BusyWrite AdminAdministratorsController::writeSteps()
{
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    // The reload is a fresh load(), so after each write the lists are fetched again under the same
    // newest-load rule.
    steps.reload = [this] { return load(); };
    return steps;
}

QCoro::Task<> AdminAdministratorsController::saveRole(QString userId, QString role, QString note)
{
    // A save asked for while another write runs is dropped, not queued.
    if (m_busy)
        co_return;
    BusyWrite steps = writeSteps();
    // The lambda holds its own copies of the id, role and trimmed note, because the write runs
    // after this frame has moved on.
    steps.write = [this, userId, role, note = note.trimmed()] { return m_repository.setRole(userId, role, note); };
    steps.writtenText = u"تم حفظ الصلاحية الإدارية."_s;
    steps.failedText = u"تعذر حفظ الصلاحية الإدارية."_s;
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<> AdminAdministratorsController::removeAdministrator(AdminAdministratorAccount administrator)
{
    // canChange() also refuses the caller's own account, so a removal of oneself never reaches the
    // repository.
    if (!canChange(administrator))
        co_return;
    BusyWrite steps = writeSteps();
    steps.write = [this, userId = administrator.userId] { return m_repository.remove(userId); };
    steps.writtenText = u"تم سحب الصلاحية الإدارية."_s;
    steps.failedText = u"تعذر سحب الصلاحية الإدارية."_s;
    co_await runBusyWrite(*this, std::move(steps));
}

void AdminAdministratorsController::setBusy(bool busy)
{
    // The signal goes out only on a real change, so a repeated setBusy with the same value causes
    // no extra render.
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
