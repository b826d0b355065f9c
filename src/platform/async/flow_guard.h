#pragma once

#include "platform/async/latest_request.h"

#include <QObject>
#include <QPointer>

#include <optional>

// What a flow checks after every awaited step, before it touches anything of the object that started it (a page, a
// controller): that object still exists and, for a flow that a newer one of the same purpose overtakes, its ticket is
// still current. A flow takes one as it starts and stops quietly once it is no longer alive:
//
//   const FlowGuard guard(this, m_loads.next());
//   const QList<Question> questions = co_await m_repository.getQuestions(query);
//   if (!guard.alive())
//       co_return;   // the page is gone, or a newer load owns it now
//
// The guard lives in the flow's own frame, so asking it is safe after the owner was destroyed; nothing else of the
// owner is, its repositories and services included.
class FlowGuard
{
public:
    // For a flow that nothing overtakes: alive while the owner exists.
    explicit FlowGuard(const QObject *owner);
    // For a "latest wins" flow: alive while the owner exists and the ticket is current.
    FlowGuard(const QObject *owner, RequestTicket ticket);

    bool alive() const;
    // The owner exists, overtaken or not: for what the flow itself started and must end, such as its own busy mark.
    bool ownerAlive() const;

private:
    QPointer<const QObject> m_owner;
    std::optional<RequestTicket> m_ticket;
};
