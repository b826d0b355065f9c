#pragma once

#include "features/admin/domain/admin_user_account.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <QtGlobal>

class BackendClient;

namespace AdminUserAccountRow {
// Lenient: texts trimmed (the id as it is), status and role lower case, an unreadable creation time is none.
AdminUserAccount fromMap(const QJsonObject &row);
// A page from the procedure's raw answer: what is not a list is an empty page, entries that are not records and
// accounts without an id are skipped, and the total is the first row's total_count (0 when missing or not a whole
// number). Throws RowFormatError when the first element is not a record.
AdminUserPageResult pageFromResult(const QByteArray &json);
} // namespace AdminUserAccountRow

// The administrators' account list and account status.
class AdminUsersRepository
{
public:
    explicit AdminUsersRepository(BackendClient &backend);

    // One page of 25 accounts from offset on, matching the search text (name or e-mail) and the status filter
    // ("", "active" or "suspended"). Failures reach the caller.
    QCoro::Task<AdminUserPageResult> getUsers(qint64 offset, QString search, QString status);
    // "active" or "suspended"; a refusal by the backend reaches the caller.
    // requestId (uuid text; a new one when empty) names the change: a copy of it that reaches the backend again is
    // carried out once.
    QCoro::Task<> setStatus(AdminUserAccount account, QString status, QString requestId = {});
    // The account's status as stored now, or nothing when the account is not found.
    QCoro::Task<std::optional<QString>> storedStatus(AdminUserAccount account);

private:
    BackendClient &m_backend;
};
