#pragma once

#include "features/admin/data/question_moderators_admin_repository.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/busy_write.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The moderators section's state: the accounts, the active subjects and the assignments, loaded together, and the
// writes (save, switch, revoke), one at a time, each followed by a full reload. A load started later overtakes one
// still running. changed() announces every change.
class AdminModeratorsController : public QObject
{
    Q_OBJECT

public:
    explicit AdminModeratorsController(BackendClient &backend, QObject *parent = nullptr);
    ~AdminModeratorsController() override;

    const QList<AdminUserSummary> &users() const { return m_users; }
    const QList<AdminSubjectCatalogItem> &subjects() const { return m_subjects; }
    const QList<QuestionModeratorAssignment> &assignments() const { return m_assignments; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    bool canAppoint() const { return !m_busy && !m_users.isEmpty(); }
    // The account with that id, or nothing when it is not listed.
    std::optional<AdminUserSummary> userFor(const QString &userId) const;
    // The account's label, or the raw id.
    QString userLabel(const QString &userId) const;
    // The subject's label, or the id itself.
    QString subjectLabel(const QString &subjectId) const;

    // The three lists together. A failure keeps the lists and sets the error. Nothing is thrown.
    QCoro::Task<> load();
    // Each a no-op while a write runs. Nothing is thrown; the result is a message.
    QCoro::Task<> saveAssignment(QString userId, QString role, bool enabled, QString note, QStringList subjectIds);
    QCoro::Task<> toggle(QuestionModeratorAssignment assignment, bool enabled);
    QCoro::Task<> remove(QuestionModeratorAssignment assignment);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    // What the writes share: the busy flag, the reload, then the message (told once the list shows the change).
    BusyWrite writeSteps();
    void setBusy(bool busy);

    QuestionModeratorsAdminRepository m_repository;
    QList<AdminUserSummary> m_users;
    QList<AdminSubjectCatalogItem> m_subjects;
    QList<QuestionModeratorAssignment> m_assignments;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    LatestRequest m_loads; // the newest load owns the lists
};
