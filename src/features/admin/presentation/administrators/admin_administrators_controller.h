#pragma once

#include "features/admin/data/admin_administrators_repository.h"
#include "features/admin/domain/admin_administrator_account.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/busy_write.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The administrators section's state: the administrators and the accounts that may become one, loaded together,
// and the writes of rights (one at a time, each followed by a reload). The backend refuses all of it to anyone
// but a super administrator. changed() announces every change.
class AdminAdministratorsController : public QObject
{
    Q_OBJECT

public:
    // currentUserId: the signed-in user's id, whose own card offers no change (empty: none).
    AdminAdministratorsController(BackendClient &backend, QString currentUserId, QObject *parent = nullptr);
    ~AdminAdministratorsController() override;

    const QString &currentUserId() const { return m_currentUserId; }
    const QList<AdminAdministratorAccount> &administrators() const { return m_administrators; }
    const QList<AdminAdministratorCandidate> &candidates() const { return m_candidates; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    bool isOwnAccount(const AdminAdministratorAccount &administrator) const;
    bool canAssign() const { return !m_busy && !m_candidates.isEmpty(); }
    bool canChange(const AdminAdministratorAccount &administrator) const;

    // Both lists; either failing empties both and sets the error. Nothing is thrown.
    QCoro::Task<> load();
    // Grants or changes rights, then reloads. Nothing is thrown; a failure is a message.
    QCoro::Task<> saveRole(QString userId, QString role, QString note);
    QCoro::Task<> removeAdministrator(AdminAdministratorAccount administrator);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    // What both writes share: the busy flag, the messages, the reload.
    BusyWrite writeSteps();
    void setBusy(bool busy);

    AdminAdministratorsRepository m_repository;
    QString m_currentUserId;
    QList<AdminAdministratorAccount> m_administrators;
    QList<AdminAdministratorCandidate> m_candidates;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    LatestRequest m_loads; // the newest load owns the lists
};
