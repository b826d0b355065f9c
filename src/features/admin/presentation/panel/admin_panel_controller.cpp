/*
 * Holds the admin panel's state: the access snapshot from one rights check, the section shown and
 * the overview controller. The section starts from the key the panel was opened with. initialize
 * runs the check, emits changed(), and for an administrator awaits the counters' first load.
 * selectSection keeps the administrators section for a super administrator.
 */
#include "features/admin/presentation/panel/admin_panel_controller.h"

#include "platform/async/flow_guard.h"

#include <exception>

using namespace Qt::StringLiterals;

AdminPanelController::AdminPanelController(BackendClient &backend, QString initialSectionKey, QObject *parent)
    : QObject(parent)
    , m_accessRepository(backend)
    , m_overview(backend)
    , m_selected(AdminSections::initialSection(initialSectionKey))
{
}

AdminPanelController::~AdminPanelController() = default;

QString AdminPanelController::currentUserId() const
{
    // Stays empty until the rights check has stored a snapshot.
    return m_access ? m_access->userId : QString();
}

QList<AdminSection> AdminPanelController::visibleSections() const
{
    return AdminSections::visibleFor(isSuperAdmin());
}

ModerationAccessSnapshot AdminPanelController::reviewQueueAccess() const
{
    ModerationAccessSnapshot access;
    // The queue always sees an administrator and never a moderator. Only the super-administrator
    // rank comes from the check.
    access.isAdmin = true;
    access.isSuperAdmin = isSuperAdmin();
    access.isModerator = false;
    access.userId = currentUserId();
    return access;
}

QCoro::Task<> AdminPanelController::initialize()
{
    const FlowGuard guard(this);
    AdminAccessSnapshot access;
    try {
        access = co_await m_accessRepository.getCurrentAccess();
    } catch (const std::exception &) {
        // The rights check reports no failure: whoever cannot be checked is no administrator.
    }
    if (!guard.alive())
        co_return;
    // A failed check stores the default-constructed snapshot, so the loading state ends whether or
    // not the check succeeded.
    m_access = access;
    m_accessLoading = false;
    Q_EMIT changed();
    if (!access.isAdmin)
        co_return;
    // Awaited, so initialize completes only after the counters' first load.
    co_await m_overview.load();
}

void AdminPanelController::selectSection(AdminSection section)
{
    // The rank test runs before the same-section test, so a refused request always gets the
    // message and leaves m_selected unchanged.
    if (section == AdminSection::administrators && !isSuperAdmin()) {
        Q_EMIT message(u"إدارة المديرين متاحة للمدير الأعلى فقط"_s, AdminMessageKind::info);
        return;
    }
    if (section == m_selected)
        return;
    m_selected = section;
    Q_EMIT changed();
}
