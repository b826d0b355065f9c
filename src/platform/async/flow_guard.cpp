/*
 * Checks a flow's owner through a QPointer and, when one was given, a ticket, both held in the
 * guard.
 */
#include "platform/async/flow_guard.h"

#include <utility>

FlowGuard::FlowGuard(const QObject *owner)
    : m_owner(owner)
{
}

FlowGuard::FlowGuard(const QObject *owner, RequestTicket ticket)
    : m_owner(owner)
    , m_ticket(std::move(ticket))
{
}

bool FlowGuard::alive() const
{
    // Without a ticket only the owner's life decides.
    return ownerAlive() && (!m_ticket || m_ticket->isCurrent());
}

bool FlowGuard::ownerAlive() const
{
    return !m_owner.isNull();
}
