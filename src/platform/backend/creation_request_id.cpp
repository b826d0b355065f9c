/*
 * Keeps, for each user, the request id of every creation whose outcome is still unknown, keyed by
 * kind and content, in one State shared by pointer. CreationRequests owns that State, and each
 * CreationRequest it hands out holds only a weak pointer to it, so ending a request after the
 * store is gone does nothing. Entries older than the lifetime are pruned whenever a user's table
 * is reached through State::of. An entry is removed only by the request that holds its exact id,
 * by a read that shows its id or rows, or by age.
 */
#include "platform/backend/creation_request_id.h"

#include "platform/backend/repeatable_write.h"

#include <QSet>
#include <QUuid>

#include <exception>
#include <utility>

namespace CreationRequestsDetail {

struct Pending {
    QString id;
    QStringList rows;
    // When the entry was created (or renewed), by the State's clock; this is what the lifetime is
    // measured from.
    QDateTime since;
};

struct State {
    CreationRequests::Clock now;
    QString user;
    // user → kind and content → the ask whose outcome is unknown
    QHash<QString, QHash<QString, Pending>> pending;

    QHash<QString, Pending> &of(const QString &userId)
    {
        QHash<QString, Pending> &asks = pending[userId];
        // For example, with a 24 hour lifetime, an ask made 25 hours ago is dropped here, and the
        // same ask then gets a new id.
        const QDateTime oldest = now().addSecs(-std::chrono::seconds(CreationRequests::lifetime).count());
        asks.removeIf([&oldest](QHash<QString, Pending>::iterator ask) { return ask->since < oldest; });
        return asks;
    }
};

} // namespace CreationRequestsDetail

using CreationRequestsDetail::Pending;
using CreationRequestsDetail::State;

namespace {

QString keyOf(const QString &kind, const QString &content)
{
    // The ASCII record separator keeps the two parts apart, so kind "a" with content "bc" does not
    // collide with kind "ab" with content "c".
    return kind + u'\x1E' + content;
}

QString newId(const std::function<QString()> &makeId)
{
    // An empty makeId falls back to a random uuid without braces.
    return makeId ? makeId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

CreationRequest::CreationRequest(std::weak_ptr<State> state, QString user, QString kind, QString key, QString id,
                                 bool repeat)
    : m_state(std::move(state))
    , m_user(std::move(user))
    , m_kind(std::move(kind))
    , m_key(std::move(key))
    , m_id(std::move(id))
    , m_repeat(repeat)
{
}

void CreationRequest::end() const
{
    const std::shared_ptr<State> state = m_state.lock();
    // Once the store has gone there is nothing to end.
    if (!state)
        return;
    auto asks = state->pending.find(m_user);
    // A later ask of the same content (after this one ended another way) keeps its own id.
    if (asks != state->pending.end() && asks->value(m_key).id == m_id)
        asks->remove(m_key);
}

// Rows are added only to the entry that still holds this request's id, and a row already listed is
// not added again.
void CreationRequest::expectRows(const QStringList &rowIds) const
{
    const std::shared_ptr<State> state = m_state.lock();
    if (!state)
        return;
    auto asks = state->pending.find(m_user);
    if (asks == state->pending.end())
        return;
    auto ask = asks->find(m_key);
    if (ask == asks->end() || ask->id != m_id)
        return;
    for (const QString &row : rowIds) {
        if (!ask->rows.contains(row))
            ask->rows.append(row);
    }
}

CreationRequest CreationRequest::renewed(const std::function<QString()> &makeId) const
{
    // The old entry is removed first, and then replaced by a fresh entry under the same key with
    // no rows and a new start time.
    end();
    const std::shared_ptr<State> state = m_state.lock();
    QString id = newId(makeId);
    if (state)
        state->of(m_user).insert(m_key, Pending{id, {}, state->now()});
    // Never marked as a repeat; when the store has gone, the new id is returned but not tracked.
    return CreationRequest(m_state, m_user, m_kind, m_key, std::move(id), false);
}

CreationRequests::CreationRequests(Clock now)
    : m_state(std::make_shared<State>())
{
    // With no clock given, entries are timed by the current UTC time.
    m_state->now = now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); });
}

CreationRequest CreationRequests::requestFor(const QString &kind, const QString &content,
                                             const std::function<QString()> &makeId)
{
    QString key = keyOf(kind, content);
    QHash<QString, Pending> &asks = m_state->of(m_state->user);
    auto ask = asks.find(key);
    const bool repeat = ask != asks.end();
    if (!repeat)
        ask = asks.insert(key, Pending{newId(makeId), {}, m_state->now()});
    // Each call for an ask still pending returns the same id with the repeat flag set.
    return CreationRequest(m_state, m_state->user, kind, std::move(key), ask->id, repeat);
}

void CreationRequests::endShown(const QStringList &ids)
{
    // Both the early return here and the removal below apply only to the current user's entries.
    if (ids.isEmpty())
        return;
    const QSet<QString> shown(ids.begin(), ids.end());
    m_state->of(m_state->user).removeIf([&shown](QHash<QString, Pending>::iterator ask) {
        if (shown.contains(ask->id))
            return true;
        for (const QString &row : std::as_const(ask->rows)) {
            if (shown.contains(row))
                return true;
        }
        return false;
    });
}

void CreationRequests::setUser(const QString &userId)
{
    m_state->user = userId;
}

// A transport failure or an unknown outcome leaves the request pending, so a later send of the
// same ask reuses its id; any other failure, and success, end it, and every failure is rethrown.
QCoro::Task<> endOnceKnown(CreationRequest request, QCoro::Task<> writing)
{
    try {
        co_await std::move(writing);
    } catch (const std::exception &error) {
        if (!RepeatableWrite::isOutcomeUnknown(error) && !RepeatableWrite::isTransportFailure(error))
            request.end();
        throw;
    }
    request.end();
}
