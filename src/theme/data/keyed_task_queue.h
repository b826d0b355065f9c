#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// Opens once, when the job it stands for has finished; the next job of the same key waits for it.
class KeyedTaskGate : public QObject
{
    Q_OBJECT

public:
    bool isOpen() const { return m_open; }
    void open();

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

// Runs background jobs one after another per key (a user, say): a job starts only once every job added before it
// under the same key has finished, so an older write can never land after a newer one. Jobs of different keys run
// independently. A job is a function that starts the work when called, because tasks start as soon as they exist.
class KeyedTaskQueue : public QObject
{
    Q_OBJECT

public:
    explicit KeyedTaskQueue(QObject *parent = nullptr);
    ~KeyedTaskQueue() override;

    template <typename T>
    QCoro::Task<T> run(QString key, std::function<QCoro::Task<T>()> job);

    // No job of this key is waiting or running.
    bool isIdle(const QString &key) const;
    // Jobs of this key waiting or running.
    int pendingCount(const QString &key) const;

Q_SIGNALS:
    void idle(const QString &key);

private:
    struct Lane {
        std::shared_ptr<KeyedTaskGate> tail;
        int pending = 0;
    };

    std::shared_ptr<KeyedTaskGate> enqueue(const QString &key);
    void finish(const QString &key, const std::shared_ptr<KeyedTaskGate> &gate);

    QHash<QString, Lane> m_lanes;
};

template <typename T>
QCoro::Task<T> KeyedTaskQueue::run(QString key, std::function<QCoro::Task<T>()> job)
{
    const std::shared_ptr<KeyedTaskGate> previous = m_lanes.value(key).tail;
    const std::shared_ptr<KeyedTaskGate> mine = enqueue(key);
    if (previous && !previous->isOpen())
        co_await qCoro(previous.get(), &KeyedTaskGate::opened);

    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await job();
        } catch (...) {
            failure = std::current_exception();
        }
        finish(key, mine);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            T value = co_await job();
            result.emplace(std::move(value));
        } catch (...) {
            failure = std::current_exception();
        }
        finish(key, mine);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}
