#include "features/admin/data/admin_users_repository.h"

#include "features/admin/data/admin_raw_json.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace AdminUserAccountRow {

AdminUserAccount fromMap(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminUserAccount account;
    account.id = text(row.value(u"id"));
    account.email = text(row.value(u"email")).trimmed();
    account.fullName = text(row.value(u"full_name")).trimmed();
    account.status = text(row.value(u"status")).trimmed().toLower();
    account.createdAt = dateTime(row.value(u"created_at"));
    account.adminRole = text(row.value(u"admin_role")).trimmed().toLower();
    return account;
}

AdminUserPageResult pageFromResult(const QByteArray &json)
{
    AdminUserPageResult page;
    const QJsonValue result = AdminRawJson::decode(json);
    if (!result.isArray() || result.toArray().isEmpty())
        return page;
    const QJsonArray entries = result.toArray();
    if (!entries.first().isObject())
        throw RowFormatError(u"admin_list_users"_s, u"the first row is not a record"_s);
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        AdminUserAccount account = fromMap(entry.toObject());
        if (!account.id.isEmpty())
            page.users.append(std::move(account));
    }
    const std::optional<QHash<QString, QString>> first = AdminRawJson::firstRecordTexts(json);
    page.totalCount = first ? AdminRawJson::wholeDecimalOrZero(*first, u"total_count"_s) : 0;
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

QCoro::Task<> setStatus(BackendClient &backend, AdminUserAccount account, QString status)
{
    QJsonObject parameters;
    parameters.insert(u"p_user_id"_s, account.id);
    parameters.insert(u"p_status"_s, status.trimmed().toLower());
    co_await backend.rpc(u"admin_set_user_status"_s, std::move(parameters));
}

} // namespace run
} // namespace

QCoro::Task<AdminUserPageResult> AdminUsersRepository::getUsers(qint64 offset, QString search, QString status)
{
    return run::getUsers(m_backend, offset, std::move(search), std::move(status));
}

QCoro::Task<> AdminUsersRepository::setStatus(AdminUserAccount account, QString status)
{
    return run::setStatus(m_backend, std::move(account), std::move(status));
}
