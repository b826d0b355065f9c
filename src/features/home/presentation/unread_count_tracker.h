#pragma once

#include <QtGlobal>

// The unread count as the latest answer gives it. Refreshes may overlap; an answer to a refresh that started before
// the one already shown is stale and never replaces it.
class UnreadCountTracker
{
public:
    int count() const { return m_count; }

    // The ticket of a new refresh, taken when it starts.
    quint64 begin() { return ++m_started; }
    // True when the count changed. Stale answers change nothing.
    bool offer(quint64 ticket, int count)
    {
        if (ticket <= m_applied)
            return false;
        m_applied = ticket;
        if (count == m_count)
            return false;
        m_count = count;
        return true;
    }

private:
    int m_count = 0;
    quint64 m_started = 0;
    quint64 m_applied = 0;
};
