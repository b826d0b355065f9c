/*
 * Reads the administrators' account list and changes an account's status. A page comes from the
 * list procedure's raw answer text and is turned into accounts. A status change carries a request
 * id. storedStatus reuses the page read to find one account as it is stored now. Each public
 * method hands its arguments to a free coroutine that keeps only the backend reference.
 */
#include "features/admin/data/admin_users_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/json/lenient_json.h"
#include "platform/json/rpc_result.h"

using namespace Qt::StringLiterals;

namespace AdminUserAccountRow {

AdminUserAccount fromMap(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminUserAccount account;
    account.id = text(row.value(u"id"));
    account.email = text(row.value(u"email")).trimmed();
    account.fullName = text(row.value(u"full_name")).trimmed();
    // Status and role are lower-cased, so "Active" compares equal to "active".
    account.status = text(row.value(u"status")).trimmed().toLower();
    account.createdAt = dateTime(row.value(u"created_at"));
    account.adminRole = text(row.value(u"admin_role")).trimmed().toLower();
    return account;
}

AdminUserPageResult pageFromResult(const QByteArray &json)
{
    // decodeRpcAnswer throws on an unreadable or failed answer before the rows are read.
    // RpcResult::page gets both the decoded value and the raw text.
    const RpcList list
        = RpcResult::page(BackendClient::decodeRpcAnswer(json), json, u"admin_list_users"_s);
    AdminUserPageResult page;
    for (const QJsonObject &row : list.rows)
        page.users.append(fromMap(row));
    page.totalCount = list.totalCount;
    return page;
}

} // namespace AdminUserAccountRow

AdminUsersRepository::AdminUsersRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AdminUserPageResult> getUsers(BackendClient &backend, qint64 offset, QString search, QString status)
{
    QJsonObject parameters;
    parameters.insert(u"p_search"_s, search.trimmed());
    parameters.insert(u"p_status"_s, status.trimmed());
    parameters.insert(u"p_limit"_s, AdminUsers::pageSize);
    parameters.insert(u"p_offset"_s, offset);
    const QByteArray json = co_await backend.rpcRaw(u"admin_list_users"_s, std::move(parameters));
    co_return AdminUserAccountRow::pageFromResult(json);
}

QCoro::Task<> setStatus(BackendClient &backend, AdminUserAccount account, QString status, QString requestId)
{
    QJsonObject parameters;
    parameters.insert(u"p_user_id"_s, account.id);
    // Trimmed and lower-cased, so " Suspended " is sent as "suspended".
    parameters.insert(u"p_status"_s, status.trimmed().toLower());
    // The new id is made here, so a caller that wants a repeat carried out once must pass its own
    // id each time.
    parameters.insert(u"p_request_id"_s, requestId.isEmpty() ? RepeatableWrite::newRequestId() : requestId);
    co_await backend.rpc(u"admin_set_user_status"_s, std::move(parameters));
}

QCoro::Task<std::optional<QString>> storedStatus(BackendClient &backend, AdminUserAccount account)
{
    // The address narrows the list to the account (and perhaps a few like it); the id picks it out.
    const AdminUserPageResult page = co_await getUsers(backend, 0, account.email, QString());
    for (const AdminUserAccount &found : page.users) {
        // Ids compare exactly: the id is kept untrimmed on both sides.
        if (found.id == account.id)
            co_return found.status;
    }
    co_return std::nullopt;
}

} // namespace run
} // namespace

QCoro::Task<AdminUserPageResult> AdminUsersRepository::getUsers(qint64 offset, QString search, QString status)
{
    return run::getUsers(m_backend, offset, std::move(search), std::move(status));
}

QCoro::Task<> AdminUsersRepository::setStatus(AdminUserAccount account, QString status, QString requestId)
{
    return run::setStatus(m_backend, std::move(account), std::move(status), std::move(requestId));
}

QCoro::Task<std::optional<QString>> AdminUsersRepository::storedStatus(AdminUserAccount account)
{
    return run::storedStatus(m_backend, std::move(account));
}
