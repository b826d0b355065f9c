/*
 * Keeps a lane of turns per key, in arrival order. run() awaits the turn of the job before it, and
 * finish() drops the finished job's turn and opens it so that the next job starts. An emptied lane
 * is erased, which is what pendingCount() and the idle signal go by. The destructor closes every
 * listed turn, so its waiter throws rather than runs.
 */
#include "platform/async/keyed_task_queue.h"

#include "platform/async/resume_later.h"

#include <utility>

void KeyedTaskTurn::open()
{
    // Only a waiting turn changes state: a second open or close, or one after the other, does
    // nothing.
    if (m_state != State::waiting)
        return;
    m_state = State::open;
    // With no waiter yet, the next job has not suspended. Its await_ready then sees the open state
    // and goes straight on.
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, nullptr))
        waiter.resume();
}

void KeyedTaskTurn::close()
{
    if (m_state != State::waiting)
        return;
    m_state = State::closed;
    // Closing happens in the queue's destructor, where the waiting job must not run yet.
    resumeLater(std::exchange(m_waiter, nullptr));
}

KeyedTaskQueue::KeyedTaskQueue(QObject *parent)
    : QObject(parent)
{
}

KeyedTaskQueue::~KeyedTaskQueue()
{
    for (const Lane &lane : std::as_const(m_lanes)) {
        for (const std::shared_ptr<KeyedTaskTurn> &turn : lane)
            turn->close();
    }
}

bool KeyedTaskQueue::isIdle(const QString &key) const
{
    return pendingCount(key) == 0;
}

int KeyedTaskQueue::pendingCount(const QString &key) const
{
    const auto lane = m_lanes.constFind(key);
    return lane == m_lanes.cend() ? 0 : int(lane->size());
}

std::shared_ptr<KeyedTaskTurn> KeyedTaskQueue::lastTurn(const QString &key) const
{
    const auto lane = m_lanes.constFind(key);
    return lane == m_lanes.cend() || lane->isEmpty() ? nullptr : lane->last();
}

std::shared_ptr<KeyedTaskTurn> KeyedTaskQueue::enqueue(const QString &key)
{
    auto turn = std::make_shared<KeyedTaskTurn>();
    m_lanes[key].append(turn);
    return turn;
}

void KeyedTaskQueue::finish(const QString &key, const std::shared_ptr<KeyedTaskTurn> &turn)
{
    const auto lane = m_lanes.find(key);
    if (lane != m_lanes.end()) {
        lane->removeOne(turn);
        if (lane->isEmpty())
            m_lanes.erase(lane);
    }
    // Read before open(), since the resumed job may touch the queue or destroy it.
    const bool last = !m_lanes.contains(key);
    const FlowGuard guard(this);
    // Opening resumes the next job of this key at once, inside this call; it may even destroy the queue.
    turn->open();
    if (last && guard.alive())
        Q_EMIT idle(key);
}
