#include "features/admin/presentation/users/admin_users_controller.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"
#include "platform/backend/repeatable_write.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

AdminUsersController::AdminUsersController(BackendClient &backend, TimerClock &clock, QString currentUserId,
                                           QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_clock(clock)
    , m_currentUserId(std::move(currentUserId))
{
}

AdminUsersController::~AdminUsersController() = default;

std::optional<AdminUserAccount> AdminUsersController::selectedUser() const
{
    if (!m_selectedUserId)
        return std::nullopt;
    for (const AdminUserAccount &account : m_users) {
        if (account.id == *m_selectedUserId)
            return account;
    }
    return std::nullopt;
}

bool AdminUsersController::isProtected(const AdminUserAccount &account) const
{
    return AdminUsers::isProtected(account, m_currentUserId);
}

bool AdminUsersController::canChangeStatus(const AdminUserAccount &account) const
{
    return !m_busy && !isProtected(account);
}

QCoro::Task<> AdminUsersController::loadUsers(bool resetPage)
{
    const FlowGuard guard(this, m_loads.next());
    if (resetPage)
        m_page = 0;
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    std::optional<AdminUserPageResult> result;
    try {
        result = co_await m_repository.getUsers(m_page * AdminUsers::pageSize, m_searchText, m_statusFilter);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the page now

    if (result) {
        const qint64 lastPage = AdminUsers::lastPage(result->totalCount);
        if (m_page > lastPage) {
            // The list shrank below this page: the last page is loaded instead, by a load of its own.
            m_page = lastPage;
            co_await loadUsers(false);
            co_return;
        }
        m_users = std::move(result->users);
        m_totalCount = result->totalCount;
        const bool selectionKept = m_selectedUserId
            && std::any_of(m_users.cbegin(), m_users.cend(),
                           [this](const AdminUserAccount &account) { return account.id == *m_selectedUserId; });
        if (!selectionKept)
            m_selectedUserId = m_users.isEmpty() ? std::nullopt : std::optional<QString>(m_users.first().id);
    } else {
        m_users.clear();
        m_totalCount = 0;
        m_selectedUserId.reset();
        m_errorText = u"تعذر تحميل حسابات المستخدمين."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

void AdminUsersController::setSearchText(QString text)
{
    if (text == m_searchText)
        return;
    m_searchText = std::move(text);
    detach(this, searchAfterPause(m_searches.next()));
}

QCoro::Task<> AdminUsersController::searchAfterPause(RequestTicket searchTicket)
{
    const FlowGuard guard(this, std::move(searchTicket));
    co_await m_clock.sleep(searchDelay);
    if (!guard.alive())
        co_return; // gone, or typed on since
    co_await loadUsers(true);
}

void AdminUsersController::setStatusFilter(QString filter)
{
    m_statusFilter = std::move(filter);
    detach(this, loadUsers(true));
}

void AdminUsersController::goToPreviousPage()
{
    if (!canGoToPreviousPage())
        return;
    --m_page;
    detach(this, loadUsers(false));
}

void AdminUsersController::goToNextPage()
{
    if (!canGoToNextPage())
        return;
    ++m_page;
    detach(this, loadUsers(false));
}

void AdminUsersController::selectUser(QString id)
{
    if (m_selectedUserId == id)
        return;
    m_selectedUserId = std::move(id);
    Q_EMIT changed();
}

QCoro::Task<> AdminUsersController::changeStatus(AdminUserAccount account, QString status)
{
    if (!canChangeStatus(account))
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    const QString wanted = status.trimmed().toLower();
    bool written = false;
    bool unknown = false;
    try {
        co_await m_repository.setStatus(account, status);
        written = true;
    } catch (const std::exception &error) {
        // shown below as the section's fixed sentence, unless the change went through after all
        unknown = RepeatableWrite::isTransportFailure(error);
    }
    if (!guard.alive())
        co_return;
    if (unknown) {
        // The answer was lost, not refused: what the account holds now decides.
        std::optional<QString> stored;
        try {
            stored = co_await m_repository.storedStatus(account);
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return;
        written = stored == wanted;
    }
    if (written) {
        Q_EMIT message(wanted == u"active" ? u"تم تفعيل الحساب"_s : u"تم إيقاف الحساب"_s,
                       AdminMessageKind::success);
        co_await loadUsers(false);
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر تغيير حالة الحساب"_s, AdminMessageKind::failure);
    }
    setBusy(false);
}

void AdminUsersController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
