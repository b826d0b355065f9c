/*
 * Keeps the users section's state and runs its loads and status changes. Paging, debounced
 * searching, loading and the busy flag live in a PagedSearch. Its row loader queries the
 * repository with the current offset, search text and status filter. After each shown page,
 * keepSelection repairs the selection, and a failed load clears it. changeStatus waits for the
 * search's turn and writes the status with a read-back that decides lost answers. It then reports
 * a message and reloads the page.
 */
#include "features/admin/presentation/users/admin_users_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Whether the account holds the status; throws when the account cannot be read.
QCoro::Task<bool> holdsStatus(AdminUsersRepository repository, AdminUserAccount account, QString wanted)
{
    // A missing stored status is thrown rather than reported as false, so an unreadable account is
    // never taken for one that holds another status.
    const std::optional<QString> stored = co_await repository.storedStatus(account);
    if (!stored)
        throw AppError(u"تعذر قراءة الحساب"_s);
    // Compared as given: the caller passes the wanted status already trimmed and lower-cased.
    co_return *stored == wanted;
}

} // namespace

AdminUsersController::AdminUsersController(BackendClient &backend, TimerClock &clock, QString currentUserId,
                                           QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_currentUserId(std::move(currentUserId))
    , m_search(*this,
               {.pageSize = AdminUsers::pageSize,
                .searchDelay = searchDelay,
                .clock = &clock,
                .failureText = u"تعذر تحميل حسابات المستخدمين."_s},
               [this](qint64 offset) {
                   // The loader reads m_searchText and m_statusFilter when it runs, not when it
                   // was made, so each load uses the values current at that moment.
                   return pagedRows(m_repository.getUsers(offset, m_searchText, m_statusFilter),
                                    &AdminUserPageResult::users, &AdminUserPageResult::totalCount);
               },
               [this] { Q_EMIT changed(); })
{
    m_search.onShown = [this] { keepSelection(); };
    // A failed load leaves no page to choose from, so both the selection and the account held
    // after a change are dropped.
    m_search.onFailed = [this](const QString &) {
        m_selectedUserId.reset();
        m_actedOn.reset();
    };
}

AdminUsersController::~AdminUsersController() = default;

std::optional<AdminUserAccount> AdminUsersController::selectedUser() const
{
    if (!m_selectedUserId)
        return std::nullopt;
    for (const AdminUserAccount &account : m_search.rows()) {
        if (account.id == *m_selectedUserId)
            return account;
    }
    // An account filtered out of the page by its own status change is still returned, from
    // m_actedOn with its new status, while it stays selected.
    if (m_actedOn && m_actedOn->id == *m_selectedUserId)
        return m_actedOn;
    return std::nullopt;
}

bool AdminUsersController::isProtected(const AdminUserAccount &account) const
{
    return AdminUsers::isProtected(account, m_currentUserId);
}

bool AdminUsersController::canChangeStatus(const AdminUserAccount &account) const
{
    // While the search is busy, no change is offered for any account.
    return !m_search.isBusy() && !isProtected(account);
}

QCoro::Task<> AdminUsersController::loadUsers(bool resetPage)
{
    return m_search.load(resetPage);
}

void AdminUsersController::keepSelection()
{
    const QList<AdminUserAccount> &users = m_search.rows();
    const bool selectionKept = m_selectedUserId
        && std::any_of(users.cbegin(), users.cend(),
                       [this](const AdminUserAccount &account) { return account.id == *m_selectedUserId; });
    // The account just acted on stays selected though the filter now leaves it out: another account put under the
    // pointer would take the next click.
    const bool actedOnKept = m_actedOn && m_selectedUserId == m_actedOn->id;
    // Otherwise the first account of the page becomes selected, or none on an empty page. For
    // example, a search that leaves two accounts without the old selection selects the first of
    // the two.
    if (!selectionKept && !actedOnKept)
        m_selectedUserId = users.isEmpty() ? std::nullopt : std::optional<QString>(users.first().id);
}

void AdminUsersController::setSearchText(QString text)
{
    if (text == m_searchText)
        return;
    m_searchText = std::move(text);
    // Each choice of search, filter or page ends the hold on the account just acted on, so the
    // selection falls back to what the page shows.
    m_actedOn.reset();
    m_search.searchAfterPause();
}

void AdminUsersController::setStatusFilter(QString filter)
{
    m_statusFilter = std::move(filter);
    m_actedOn.reset();
    m_search.reload(true);
}

void AdminUsersController::goToPreviousPage()
{
    m_actedOn.reset();
    m_search.goToPreviousPage();
}

void AdminUsersController::goToNextPage()
{
    m_actedOn.reset();
    m_search.goToNextPage();
}

void AdminUsersController::selectUser(QString id)
{
    // Reselecting the same account emits nothing.
    if (m_selectedUserId == id)
        return;
    m_selectedUserId = std::move(id);
    m_actedOn.reset();
    Q_EMIT changed();
}

QCoro::Task<> AdminUsersController::changeStatus(AdminUserAccount account, QString status)
{
    if (isProtected(account))
        co_return;
    // The guard tells whether this controller still exists after a suspension; each co_await below
    // is followed by a check, so a destroyed controller is never touched.
    const FlowGuard guard(this);
    co_await m_search.takeTurn();
    if (!guard.alive())
        co_return;
    // The normalised status drives the read-back comparison and the success message, while the
    // write sends status as it was passed.
    const QString wanted = status.trimmed().toLower();
    CheckedWrite steps(*this);
    steps.write = [repository = m_repository, account, status]() mutable {
        return repository.setStatus(account, status);
    };
    // The answer was lost, not refused: what the account holds now decides.
    steps.readBack = [repository = m_repository, account, wanted] { return holdsStatus(repository, account, wanted); };
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    if (!guard.alive())
        co_return;
    const bool written = result.outcome == WriteOutcome::written;
    if (result.outcome == WriteOutcome::unknown) {
        // Neither the answer nor the account could be read: the change may have gone through. Setting a status
        // again is safe.
        Q_EMIT message(mayHaveBeenSavedText({.name = u"حالة الحساب الجديدة"_s, .feminine = true},
                                            u"أعد المحاولة للتحقق: لن يتغير شيء إن كانت قد حُفظت."_s),
                       AdminMessageKind::uncertain);
    } else if (written) {
        Q_EMIT message(wanted == u"active" ? u"تم تفعيل الحساب"_s : u"تم إيقاف الحساب"_s,
                       AdminMessageKind::success);
        // Only the selected account is held, so the reload cannot take the selection away from it
        // when the filter now hides it.
        if (m_selectedUserId == account.id) {
            m_actedOn = account;
            m_actedOn->status = wanted;
        }
        // Reloads the current page rather than the first, so the list stays where the
        // administrator was.
        co_await loadUsers(false);
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر تغيير حالة الحساب"_s, AdminMessageKind::failure);
    }
    // Clears the busy state after the message and any reload, on every path that gets here, so the
    // next change or load may take its turn.
    m_search.setBusy(false);
}
