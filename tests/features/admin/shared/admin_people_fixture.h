#pragma once

#include "platform/backend/backend_client.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Callers and accounts for the administrators' people tests, made on the test backend that ./dev test starts.
namespace AdminPeopleFixture {

using namespace Qt::StringLiterals;

// Who calls a procedure: the six kinds of caller whose rights differ.
enum class Caller { anon, teacher, userMetadataClaim, adminByRow, adminByAppMetadata, superAdmin };

inline void addAdminRow(TestBackend &backend, const QString &userId, const QString &role)
{
    RestQuery target(u"app_admins"_s);
    awaitTask(
        backend.service().insert(std::move(target), QJsonObject{{u"user_id"_s, userId}, {u"admin_role"_s, role}}));
}

// A signed-in user of the kind, with a name (nothing for anon).
inline std::optional<TestUser> createCaller(TestBackend &backend, Caller caller)
{
    const QJsonObject named{{u"full_name"_s, u"حساب اختبار"_s}};
    switch (caller) {
    case Caller::anon:
        return std::nullopt;
    case Caller::teacher:
        return awaitTask(backend.createUser({}, named));
    case Caller::userMetadataClaim: {
        QJsonObject claim = named;
        claim.insert(u"role"_s, u"super_admin"_s);
        return awaitTask(backend.createUser({}, claim));
    }
    case Caller::adminByAppMetadata:
        return awaitTask(backend.createUser(QJsonObject{{u"role"_s, u"admin"_s}}, named));
    case Caller::adminByRow:
    case Caller::superAdmin: {
        const TestUser user = awaitTask(backend.createUser({}, named));
        addAdminRow(backend, user.id, caller == Caller::superAdmin ? u"super_admin"_s : u"admin"_s);
        return user;
    }
    }
    return std::nullopt;
}

// A client of the caller on the backend (or on another gateway of it).
inline std::unique_ptr<TestClient> openAs(TestBackend &backend, const std::optional<TestUser> &user, QUrl url = {})
{
    return user ? awaitTask(backend.signIn(*user, url)) : awaitTask(backend.openClient(url));
}

// Accounts written straight into the database, without passwords: "<token>-NNN@example.com", named
// "<namePrefix> N" (no name for an empty prefix), the first the newest, each a minute older than the one before.
// Their ids, newest first.
inline QStringList insertAccounts(TestDatabase &database, const QString &token, int count,
                                  const QString &namePrefix = u"حساب"_s)
{
    const auto rows = database.query(
        u"insert into auth.users (email, raw_app_meta_data, raw_user_meta_data, email_confirmed_at, created_at, "
        "updated_at) "
        "select $1::text || '-' || lpad(i::text, 3, '0') || '@example.com', '{}'::jsonb, "
        "       jsonb_build_object('full_name', case when $2::text = '' then '' else $2::text || ' ' || i end), now(), "
        "       now() - make_interval(mins => i), now() "
        "from generate_series(1, $3::int) i returning id"_s,
        {token, namePrefix, QString::number(count)});
    database.query(u"update public.profiles p set created_at = u.created_at from auth.users u "
                   "where u.id = p.id and u.email like $1::text || '-%'"_s,
                   {token});
    QStringList ids;
    for (const auto &row : rows)
        ids.append(row.value(0).value_or(QString()));
    return ids;
}

inline QString statusOf(TestDatabase &database, const QString &userId)
{
    const auto rows = database.query(u"select status from public.profiles where id = $1::uuid"_s, {userId});
    if (rows.isEmpty())
        throw std::runtime_error("no profile");
    return rows.first().value(0).value_or(QString());
}

// The account's app_admins role; nothing without a row, "<null>" for a row without a role.
inline std::optional<QString> adminRowOf(TestDatabase &database, const QString &userId)
{
    const auto rows = database.query(u"select coalesce(admin_role, '<null>') from public.app_admins "
                                     "where user_id = $1::uuid"_s,
                                     {userId});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0);
}

inline QString noteOf(TestDatabase &database, const QString &userId)
{
    const auto rows = database.query(u"select note from public.app_admins where user_id = $1::uuid"_s, {userId});
    return rows.isEmpty() ? QString() : rows.first().value(0).value_or(QString());
}

} // namespace AdminPeopleFixture
