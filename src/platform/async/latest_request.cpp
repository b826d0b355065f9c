/*
 * A ticket compares its number with a shared counter that only its LatestRequest increments; the
 * weak pointer expires along with it.
 */
#include "platform/async/latest_request.h"

bool RequestTicket::isCurrent() const
{
    const std::shared_ptr<const quint64> latest = m_latest.lock();
    // A default ticket has no counter and is never current.
    return latest && *latest == m_number;
}

LatestRequest::LatestRequest()
    : m_latest(std::make_shared<quint64>(0))
{
}

RequestTicket LatestRequest::next()
{
    supersede();
    return current();
}

RequestTicket LatestRequest::current() const
{
    return RequestTicket(m_latest, *m_latest);
}

void LatestRequest::supersede()
{
    ++*m_latest;
}
