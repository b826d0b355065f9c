#include "platform/backend/creation_request_id.h"

#include <QUuid>

#include <utility>

CreationRequest::CreationRequest(std::weak_ptr<Ids> ids, QString key, QString id)
    : m_ids(std::move(ids))
    , m_key(std::move(key))
    , m_id(std::move(id))
{
}

void CreationRequest::confirm() const
{
    const std::shared_ptr<Ids> ids = m_ids.lock();
    // A later request of the same content (after the session's requests were forgotten) keeps its own id.
    if (ids && ids->value(m_key) == m_id)
        ids->remove(m_key);
}

CreationRequests::CreationRequests()
    : m_ids(std::make_shared<CreationRequest::Ids>())
{
}

CreationRequest CreationRequests::requestFor(const QString &kind, const QString &content,
                                             const std::function<QString()> &makeId)
{
    QString key = kind + u'\x1E' + content;
    QString &id = (*m_ids)[key];
    if (id.isEmpty())
        id = makeId ? makeId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    return CreationRequest(m_ids, std::move(key), id);
}

void CreationRequests::forgetAll()
{
    m_ids->clear();
}

QCoro::Task<> confirmOnceWritten(CreationRequest request, QCoro::Task<> writing)
{
    co_await std::move(writing);
    request.confirm();
}
