#include "features/admin/presentation/administrators/admin_administrators_controller.h"

#include "platform/async/flow_guard.h"

#include <exception>

using namespace Qt::StringLiterals;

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
    return !m_currentUserId.isEmpty() && administrator.userId == m_currentUserId;
}

bool AdminAdministratorsController::canChange(const AdminAdministratorAccount &administrator) const
{
    return !m_busy && !isOwnAccount(administrator);
}

QCoro::Task<> AdminAdministratorsController::load()
{
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    // Both requests are under way before either is awaited.
    QCoro::Task<QList<AdminAdministratorAccount>> administratorsLoad = m_repository.getAdministrators();
    QCoro::Task<QList<AdminAdministratorCandidate>> candidatesLoad = m_repository.getCandidates();
    std::optional<QList<AdminAdministratorAccount>> administrators;
    std::optional<QList<AdminAdministratorCandidate>> candidates;
    try {
        administrators = co_await std::move(administratorsLoad);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    try {
        candidates = co_await std::move(candidatesLoad);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;

    if (administrators && candidates) {
        m_administrators = std::move(*administrators);
        m_candidates = std::move(*candidates);
    } else {
        m_administrators.clear();
        m_candidates.clear();
        m_errorText = u"تعذر تحميل إدارة المديرين. هذا القسم متاح للمدير الأعلى فقط."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AdminAdministratorsController::saveRole(QString userId, QString role, QString note)
{
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool saved = false;
    try {
        co_await m_repository.setRole(std::move(userId), std::move(role), note.trimmed());
        saved = true;
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (saved) {
        Q_EMIT message(u"تم حفظ الصلاحية الإدارية."_s, AdminMessageKind::success);
        co_await load();
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر حفظ الصلاحية الإدارية."_s, AdminMessageKind::failure);
    }
    setBusy(false);
}

QCoro::Task<> AdminAdministratorsController::removeAdministrator(AdminAdministratorAccount administrator)
{
    if (!canChange(administrator))
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool removed = false;
    try {
        co_await m_repository.remove(administrator.userId);
        removed = true;
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (removed) {
        Q_EMIT message(u"تم سحب الصلاحية الإدارية."_s, AdminMessageKind::success);
        co_await load();
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر سحب الصلاحية الإدارية."_s, AdminMessageKind::failure);
    }
    setBusy(false);
}

void AdminAdministratorsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
