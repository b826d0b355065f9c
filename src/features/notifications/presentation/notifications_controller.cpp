/*
 * Keeps the notifications screen's state and runs its loads and marks. load fetches the personal
 * rows, then the caller's access, then the administrators' rows for an administrator only, and
 * commits either all results together or just the error. Marks run through runBusyWrite with
 * quietWrite's steps, which toggle the busy flag and report nothing. A single mark patches its
 * item after the write, while mark-all reloads. changed() announces each change, and the page
 * renders from it.
 */
#include "features/notifications/presentation/notifications_controller.h"

#include "platform/async/busy_write.h"
#include "platform/async/flow_guard.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

template <typename Item>
int unreadOf(const QList<Item> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const Item &item) { return !item.isRead; }));
}

// The item with this id, or nullptr.
template <typename Item>
Item *findItem(QList<Item> &items, const QString &id)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item &item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

NotificationsController::NotificationsController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_userRepository(backend)
    , m_adminRepository(backend)
    , m_accessRepository(backend)
{
}

NotificationsController::~NotificationsController() = default;

int NotificationsController::personalUnread() const
{
    return unreadOf(m_personalItems);
}

int NotificationsController::adminUnread() const
{
    return unreadOf(m_adminItems);
}

int NotificationsController::currentUnread() const
{
    return m_section == Section::admin ? adminUnread() : personalUnread();
}

void NotificationsController::selectSection(Section section)
{
    if (m_section == section)
        return;
    m_section = section;
    Q_EMIT changed();
}

void NotificationsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

QCoro::Task<> NotificationsController::load()
{
    // Each load takes the next number from m_loads. After any await, an older load still running
    // sees guard.alive() as false and drops what it fetched.
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    bool failed = false;
    QList<UserNotificationItem> personal;
    QList<AdminNotificationItem> adminItems;
    bool admin = false;
    try {
        personal = co_await m_userRepository.getNotifications();
        if (!guard.alive())
            co_return;
        const AdminAccessSnapshot rights = co_await m_accessRepository.getCurrentAccess();
        if (!guard.alive())
            co_return;
        admin = rights.isAdmin;
        // Anybody else never calls the administrators' procedures from here.
        if (admin)
            adminItems = co_await m_adminRepository.getNotifications();
    } catch (const std::exception &) {
        failed = true;
    }
    if (!guard.alive())
        co_return;   // gone, or a newer load owns the state now

    // On failure the lists from the previous load stay as they were; only the error text is set.
    if (failed) {
        m_errorText = u"تعذر تحميل الإشعارات. أعد المحاولة بعد التأكد من الاتصال."_s;
    } else {
        m_personalItems = std::move(personal);
        m_adminItems = std::move(adminItems);
        m_admin = admin;
        // A user who is not an administrator is moved back to the personal section, so they are
        // not left on a section they cannot see.
        if (!m_admin)
            m_section = Section::personal;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> NotificationsController::markPersonalRead(QString notificationId)
{
    const UserNotificationItem *item = findItem(m_personalItems, notificationId);
    if (m_busy || !item || item->isRead)
        co_return;
    BusyWrite steps = quietWrite();
    steps.write = [this, notificationId] { return m_userRepository.markRead(notificationId); };
    steps.onWritten = [this, notificationId] {
        // The item is looked up again after the write, because a load may have replaced the list
        // in the meantime and the item may be gone.
        if (UserNotificationItem *current = findItem(m_personalItems, notificationId))
            *current = current->copyWith(true);
    };
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<bool> NotificationsController::markAdminRead(QString notificationId)
{
    if (m_busy)
        co_return false;
    const AdminNotificationItem *item = findItem(m_adminItems, notificationId);
    // An unknown or already-read item needs no write and yields true, so the caller may go on at
    // once.
    if (!item || item->isRead)
        co_return true;
    const FlowGuard guard(this);
    BusyWrite steps = quietWrite();
    steps.write = [this, notificationId] { return m_adminRepository.markRead(notificationId); };
    steps.onWritten = [this, notificationId] {
        if (AdminNotificationItem *current = findItem(m_adminItems, notificationId))
            *current = current->copyWith(true);
    };
    const WriteOutcome outcome = co_await runBusyWrite(*this, std::move(steps));
    // False if the controller was destroyed during the write or the write did not report success.
    co_return guard.alive() && outcome == WriteOutcome::written;
}

QCoro::Task<> NotificationsController::markAllRead()
{
    if (m_busy || currentUnread() == 0)
        co_return;
    BusyWrite steps = quietWrite();
    if (m_section == Section::admin)
        steps.write = [this] { return m_adminRepository.markAllRead(); };
    else
        steps.write = [this] { return m_userRepository.markAllRead(); };
    // After marking all, both lists are fetched again rather than patched one by one.
    steps.reload = [this] { return load(); };
    co_await runBusyWrite(*this, std::move(steps));
}

BusyWrite NotificationsController::quietWrite()
{
    // A mark that failed is not told: the item stays unread, which says it.
    BusyWrite steps;
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    steps.tell = [](const QString &, WriteOutcome) {};
    return steps;
}
