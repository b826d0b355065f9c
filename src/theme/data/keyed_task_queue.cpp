/*
 * Implements the gate and lane bookkeeping behind KeyedTaskQueue::run: enqueue makes a fresh gate
 * the lane's tail and counts the job, and finish uncounts it, drops the lane at zero and opens the
 * gate so the next waiter of that key resumes.
 */
#include "theme/data/keyed_task_queue.h"

void KeyedTaskGate::open()
{
    // A second open emits nothing, so waiters never resume twice.
    if (m_open)
        return;
    m_open = true;
    Q_EMIT opened();
}

KeyedTaskQueue::KeyedTaskQueue(QObject *parent)
    : QObject(parent)
{
}

KeyedTaskQueue::~KeyedTaskQueue() = default;

bool KeyedTaskQueue::isIdle(const QString &key) const
{
    return pendingCount(key) == 0;
}

int KeyedTaskQueue::pendingCount(const QString &key) const
{
    return m_lanes.value(key).pending;
}

std::shared_ptr<KeyedTaskGate> KeyedTaskQueue::enqueue(const QString &key)
{
    Lane &lane = m_lanes[key];
    lane.tail = std::make_shared<KeyedTaskGate>();
    ++lane.pending;
    return lane.tail;
}

void KeyedTaskQueue::finish(const QString &key, const std::shared_ptr<KeyedTaskGate> &gate)
{
    const auto lane = m_lanes.find(key);
    const bool last = lane != m_lanes.end() && --lane->pending == 0;
    if (last)
        m_lanes.erase(lane);
    // Opening resumes the next job of this key at once, inside this call.
    gate->open();
    if (last)
        Q_EMIT idle(key);
}
