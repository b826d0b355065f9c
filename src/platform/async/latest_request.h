#pragma once

#include <QtGlobal>

#include <memory>

// "Latest wins" for flows that a newer one can overtake: filters typed quickly start several loads and only the last
// may show its answer; a token refresh must not adopt an answer for a session that was replaced meanwhile. The owner
// keeps one LatestRequest per purpose; a flow takes a ticket as it starts, into its FlowGuard (flow_guard.h), and
// after every awaited step goes on only while its ticket is still current.
//
// A ticket outlives its owner safely: once the LatestRequest is destroyed no ticket of it is current.
class RequestTicket
{
public:
    // A ticket that is never current.
    RequestTicket() = default;

    bool isCurrent() const;

private:
    friend class LatestRequest;
    RequestTicket(std::weak_ptr<const quint64> latest, quint64 number)
        : m_latest(std::move(latest))
        , m_number(number)
    {
    }

    std::weak_ptr<const quint64> m_latest;
    quint64 m_number = 0;
};

class LatestRequest
{
public:
    LatestRequest();

    LatestRequest(const LatestRequest &) = delete;
    LatestRequest &operator=(const LatestRequest &) = delete;

    // A new ticket: every ticket taken before stops being current.
    [[nodiscard]] RequestTicket next();
    // A ticket for the flows running now, overtaking none of them: it stays current until next() or supersede().
    [[nodiscard]] RequestTicket current() const;
    // Every ticket taken so far stops being current (a change that makes their answers stale).
    void supersede();

private:
    std::shared_ptr<quint64> m_latest;
};
