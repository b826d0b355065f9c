#pragma once

#include "features/admin/domain/admin_administrator_account.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

class BackendClient;

namespace AdminAdministratorRows {
AdminAdministratorAccount administratorFromMap(const QJsonObject &row);
AdminAdministratorCandidate candidateFromMap(const QJsonObject &row);
// Lists read tolerantly: what is not a list is empty, entries that are not records and records without an id are
// skipped; the backend's order is kept.
QList<AdminAdministratorAccount> administrators(const QJsonValue &result);
QList<AdminAdministratorCandidate> candidates(const QJsonValue &result);
} // namespace AdminAdministratorRows

// Administrator rights, for super administrators: every call is refused by the backend for anyone else. Failures
// reach the caller.
class AdminAdministratorsRepository
{
public:
    explicit AdminAdministratorsRepository(BackendClient &backend);

    QCoro::Task<QList<AdminAdministratorAccount>> getAdministrators();
    QCoro::Task<QList<AdminAdministratorCandidate>> getCandidates();
    // Grants rights to an account, or changes an administrator's role ("admin" or "super_admin") and note.
    QCoro::Task<> setRole(QString userId, QString role, QString note);
    // Takes the rights away; the account stays.
    QCoro::Task<> remove(QString userId);

private:
    BackendClient &m_backend;
};
