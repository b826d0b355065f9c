#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class BackendClient;

namespace CreationRequestsDetail {
struct State;
}

// One creation the user asked for, as it is sent: its request id, and the way to end it once its outcome is known.
// A value that a flow keeps across its awaits: it touches the store only while the store exists.
class CreationRequest
{
public:
    const QString &id() const { return m_id; }
    // The same ask was sent before under this id and its outcome is still unknown: the backend may answer with what
    // that first send did, and what it made may have been deleted, closed or answered since. Check that it still
    // stands as asked before telling the user it is done.
    bool isRepeat() const { return m_repeat; }
    // The outcome is known (an answer, a refusal, a read-back, a list that shows what it made): the same ask again is
    // a new creation with a new id.
    void end() const;
    // The rows this creation makes, so that a read of a list that shows one of them ends it.
    void expectRows(const QStringList &rowIds) const;
    // What an earlier send made no longer stands as the user asks now: this request ends, and the same ask goes out
    // as a new one.
    CreationRequest renewed(const std::function<QString()> &makeId = {}) const;

private:
    friend class CreationRequests;
    CreationRequest(std::weak_ptr<CreationRequestsDetail::State> state, QString user, QString kind, QString key,
                    QString id, bool repeat);

    std::weak_ptr<CreationRequestsDetail::State> m_state;
    QString m_user;
    QString m_kind;
    QString m_key;
    QString m_id;
    bool m_repeat = false;
};

// The request ids of the user's creations whose outcome is not known yet (every answer was lost): the same ask sent
// again, from a page opened anew after the user left the first, or after signing out and in again, carries the first
// request id and so finds what the first call made instead of making a second. An id stands for one ask: its kind
// and everything the write depends on (the subject, the row it belongs to) with what the user entered, never what
// the program filled in for them. It ends as soon as its outcome is known, by whatever path, and after a day (the
// backend keeps its record of an id for a week, so a kept id always meets it).
class CreationRequests
{
public:
    using Clock = std::function<QDateTime()>;
    static constexpr std::chrono::hours lifetime{24};

    explicit CreationRequests(Clock now = {});

    // The request under which this ask is sent: that of an earlier send of it whose outcome is unknown, else a new
    // one whose id makeId gives (a new uuid when none is passed).
    CreationRequest requestFor(const QString &kind, const QString &content,
                               const std::function<QString()> &makeId = {});
    // A read shows these rows (by their ids, or the request ids they were made under): the creations that made
    // them are known to have been made.
    void endShown(const QStringList &ids);
    // The signed-in user (empty: nobody). Each user's requests are kept apart, and kept across a sign-out, so that
    // the same ask after signing in again is still the first request.
    void setUser(const QString &userId);

private:
    std::shared_ptr<CreationRequestsDetail::State> m_state;
};

// The backend client's creation requests, for code that does not include the client's header (and its network
// part).
CreationRequests &creationRequestsOf(BackendClient &backend);

// The write of a creation: its request ends once the write's outcome is known (an answer or a refusal), whoever
// awaits it by then. It stays only when the answer was lost and the backend's record could not be read either.
QCoro::Task<> endOnceKnown(CreationRequest request, QCoro::Task<> writing);
