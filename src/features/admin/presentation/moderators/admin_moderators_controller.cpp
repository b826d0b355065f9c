#include "features/admin/presentation/moderators/admin_moderators_controller.h"

#include "features/admin/data/admin_write_refused.h"
#include "platform/async/flow_guard.h"

#include <exception>

using namespace Qt::StringLiterals;

AdminModeratorsController::AdminModeratorsController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

AdminModeratorsController::~AdminModeratorsController() = default;

std::optional<AdminUserSummary> AdminModeratorsController::userFor(const QString &userId) const
{
    for (const AdminUserSummary &user : m_users) {
        if (user.id == userId)
            return user;
    }
    return std::nullopt;
}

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
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    // All three are under way before any is awaited.
    QCoro::Task<QList<AdminUserSummary>> usersLoad = m_repository.getUsers();
    QCoro::Task<QList<AdminSubjectCatalogItem>> subjectsLoad = m_repository.getSubjects();
    QCoro::Task<QList<QuestionModeratorAssignment>> assignmentsLoad = m_repository.getAssignments();
    std::optional<QList<AdminUserSummary>> users;
    std::optional<QList<AdminSubjectCatalogItem>> subjects;
    std::optional<QList<QuestionModeratorAssignment>> assignments;
    try {
        users = co_await std::move(usersLoad);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    try {
        subjects = co_await std::move(subjectsLoad);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    try {
        assignments = co_await std::move(assignmentsLoad);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (users && subjects && assignments) {
        m_users = std::move(*users);
        m_subjects = std::move(*subjects);
        m_assignments = std::move(*assignments);
    } else {
        m_errorText = u"تعذر تحميل المشرفين. تأكد من تنفيذ SQL الخاص بـ Batch 33 ثم أعد المحاولة."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AdminModeratorsController::saveAssignment(QString userId, QString role, bool enabled, QString note,
                                                        QStringList subjectIds)
{
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool saved = false;
    try {
        co_await m_repository.saveAssignment(std::move(userId), std::move(role), enabled, std::move(note),
                                             std::move(subjectIds));
        saved = true;
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (saved) {
        co_await load();
        if (!guard.alive())
            co_return;
        Q_EMIT message(u"تم حفظ صلاحية المشرف"_s, AdminMessageKind::success);
    } else {
        Q_EMIT message(u"تعذر حفظ صلاحية المشرف"_s, AdminMessageKind::failure);
    }
    setBusy(false);
}

QCoro::Task<> AdminModeratorsController::toggle(QuestionModeratorAssignment assignment, bool enabled)
{
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool switched = false;
    QString refusal;
    try {
        co_await m_repository.setEnabled(assignment.userId, enabled);
        switched = true;
    } catch (const AdminWriteRefused &refused) {
        refusal = refused.message(); // nothing changed: the sentence says why and what to do
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (switched) {
        co_await load();
        if (!guard.alive())
            co_return;
        Q_EMIT message(enabled ? u"تم تفعيل المشرف"_s : u"تم إيقاف صلاحية المشرف"_s, AdminMessageKind::success);
    } else {
        Q_EMIT message(refusal.isEmpty() ? u"تعذر تحديث صلاحية المشرف"_s : refusal, AdminMessageKind::failure);
    }
    setBusy(false);
}

QCoro::Task<> AdminModeratorsController::remove(QuestionModeratorAssignment assignment)
{
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool removed = false;
    QString refusal;
    try {
        co_await m_repository.removeAssignment(assignment.userId);
        removed = true;
    } catch (const AdminWriteRefused &refused) {
        refusal = refused.message(); // nothing changed: the sentence says why and what to do
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (removed) {
        co_await load();
        if (!guard.alive())
            co_return;
        Q_EMIT message(u"تم سحب صلاحية الإشراف"_s, AdminMessageKind::success);
    } else {
        Q_EMIT message(refusal.isEmpty() ? u"تعذر سحب صلاحية الإشراف"_s : refusal, AdminMessageKind::failure);
    }
    setBusy(false);
}

void AdminModeratorsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
