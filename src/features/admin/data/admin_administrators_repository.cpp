/*
 * Turns the backend's administrator and candidate lists into records and sends the four
 * administrator-rights procedures. Each repository method passes the BackendClient reference and
 * its moved arguments to a free coroutine in run. That coroutine calls BackendClient::rpc with the
 * procedure's name and parameters, and the list readers convert the JSON result. The row readers
 * trim the texts and lower-case the role. Errors thrown by rpc are not caught, so they reach
 * whoever awaits the task.
 */
#include "features/admin/data/admin_administrators_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace AdminAdministratorRows {

// Every text except user_id is trimmed, and the role is also lower-cased, so " Super_Admin " is
// stored as "super_admin". A missing key is passed to LenientJson::text as an undefined value.
AdminAdministratorAccount administratorFromMap(const QJsonObject &row)
{
    using LenientJson::text;
    AdminAdministratorAccount administrator;
    administrator.userId = text(row.value(u"user_id"));
    administrator.email = text(row.value(u"email")).trimmed();
    administrator.fullName = text(row.value(u"full_name")).trimmed();
    administrator.adminRole = text(row.value(u"admin_role")).trimmed().toLower();
    administrator.note = text(row.value(u"note")).trimmed();
    return administrator;
}

// The id is left untrimmed, like userId above; only email and name are trimmed.
AdminAdministratorCandidate candidateFromMap(const QJsonObject &row)
{
    using LenientJson::text;
    AdminAdministratorCandidate candidate;
    candidate.id = text(row.value(u"id"));
    candidate.email = text(row.value(u"email")).trimmed();
    candidate.fullName = text(row.value(u"full_name")).trimmed();
    return candidate;
}

// For [{"user_id":"u1"}, 5, {"email":"x"}] only the u1 account comes back: 5 is not an object, and
// the third record reads to an empty user id.
QList<AdminAdministratorAccount> administrators(const QJsonValue &result)
{
    QList<AdminAdministratorAccount> list;
    const QJsonArray entries = result.toArray();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        AdminAdministratorAccount administrator = administratorFromMap(entry.toObject());
        if (!administrator.userId.isEmpty())
            list.append(std::move(administrator));
    }
    return list;
}

// Same filter as administrators, keyed on the candidate's id instead of user_id.
QList<AdminAdministratorCandidate> candidates(const QJsonValue &result)
{
    QList<AdminAdministratorCandidate> list;
    const QJsonArray entries = result.toArray();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        AdminAdministratorCandidate candidate = candidateFromMap(entry.toObject());
        if (!candidate.id.isEmpty())
            list.append(std::move(candidate));
    }
    return list;
}

} // namespace AdminAdministratorRows

// Only the reference is kept, so the BackendClient must outlive every task this object hands out.
AdminAdministratorsRepository::AdminAdministratorsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<AdminAdministratorAccount>> getAdministrators(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"super_admin_list_admins"_s);
    co_return AdminAdministratorRows::administrators(result);
}

QCoro::Task<QList<AdminAdministratorCandidate>> getCandidates(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"super_admin_list_admin_candidates"_s);
    co_return AdminAdministratorRows::candidates(result);
}

// Only the note is trimmed; user id and role go out as given, and the role is not checked here.
QCoro::Task<> setRole(BackendClient &backend, QString userId, QString role, QString note)
{
    QJsonObject parameters;
    parameters.insert(u"p_user_id"_s, userId);
    parameters.insert(u"p_role"_s, role);
    parameters.insert(u"p_note"_s, note.trimmed());
    co_await backend.rpc(u"super_admin_set_admin_role"_s, std::move(parameters));
}

QCoro::Task<> remove(BackendClient &backend, QString userId)
{
    QJsonObject parameters;
    parameters.insert(u"p_user_id"_s, userId);
    co_await backend.rpc(u"super_admin_remove_admin"_s, std::move(parameters));
}

} // namespace run
} // namespace

// Not itself a coroutine: it returns the free coroutine's task, so the suspended frame holds the
// backend reference but no pointer to this object.
QCoro::Task<QList<AdminAdministratorAccount>> AdminAdministratorsRepository::getAdministrators()
{
    return run::getAdministrators(m_backend);
}

QCoro::Task<QList<AdminAdministratorCandidate>> AdminAdministratorsRepository::getCandidates()
{
    return run::getCandidates(m_backend);
}

// The strings are moved into the coroutine's by-value parameters, so its frame owns its own copies
// while suspended.
QCoro::Task<> AdminAdministratorsRepository::setRole(QString userId, QString role, QString note)
{
    return run::setRole(m_backend, std::move(userId), std::move(role), std::move(note));
}

QCoro::Task<> AdminAdministratorsRepository::remove(QString userId)
{
    return run::remove(m_backend, std::move(userId));
}
