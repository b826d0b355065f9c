#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class BackendClient;

// One creation as it is sent: its request id, and the way to end it once the backend has confirmed it. A value that
// a flow keeps across its awaits: it touches the session's requests only while they exist.
class CreationRequest
{
public:
    const QString &id() const { return m_id; }
    // The backend confirmed the creation: the same content asked for again is a new creation with a new id.
    void confirm() const;

private:
    friend class CreationRequests;
    using Ids = QHash<QString, QString>;
    CreationRequest(std::weak_ptr<Ids> ids, QString key, QString id);

    std::weak_ptr<Ids> m_ids;
    QString m_key;
    QString m_id;
};

// The request ids of the signed-in user's creations that no answer has confirmed, kept for the session rather than by
// the page or dialog that sent them: the same content asked for again, from a page opened anew after the user left
// the first, carries the first request id and so finds what the first call made instead of making a second. Each
// id is kept under the kind of creation and the content the user asked for; a confirmed creation, or the end of the
// session (a sign-out, another user signing in), ends it.
class CreationRequests
{
public:
    CreationRequests();

    // The request under which this content of this kind is sent: that of an earlier unconfirmed send of it, else a
    // new one whose id makeId gives (a new uuid when none is passed).
    CreationRequest requestFor(const QString &kind, const QString &content,
                               const std::function<QString()> &makeId = {});
    // Forgets every request: the session they belong to has ended.
    void forgetAll();

private:
    std::shared_ptr<CreationRequest::Ids> m_ids;
};

// The backend client's creation requests, for code that does not include the client's header (and its network
// part).
CreationRequests &creationRequestsOf(BackendClient &backend);

// The write of a creation, which confirms the request once it completes without a failure, whoever awaits it by then.
QCoro::Task<> confirmOnceWritten(CreationRequest request, QCoro::Task<> writing);
