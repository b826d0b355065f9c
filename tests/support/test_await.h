#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Drives a task to its end from a (non-coroutine) test function. Unlike QCoro::waitFor, which in QCoro 0.8 never
// returns when the task throws, this rethrows the task's exception; and it gives up after a deadline, so a hung
// await fails the test instead of hanging it. Test code only: it spins a nested event loop.
//
//   const TestUser user = awaitTask(backend.createUser());
//   QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(client.select(std::move(query))));
namespace TestAwait {

template <typename T>
struct State {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->value.emplace(true);
        } else {
            T value = co_await task;
            state->value.emplace(std::move(value));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

} // namespace TestAwait

#ifndef ZELVORA_TEST_SLOWDOWN
#define ZELVORA_TEST_SLOWDOWN 1
#endif

// The deadline only stops a hang: a sanitized build, several times slower, has it that many times longer.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(60))
{
    deadline *= ZELVORA_TEST_SLOWDOWN;
    const auto state = std::make_shared<TestAwait::State<T>>();
    TestAwait::drive(std::move(task), state);
    if (!state->done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &state->loop, [loop = &state->loop] { loop->exit(1); });
        timer.start(deadline);
        state->loop.exec();
        if (!state->done)
            throw std::runtime_error("the awaited task did not finish before its test deadline");
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}
