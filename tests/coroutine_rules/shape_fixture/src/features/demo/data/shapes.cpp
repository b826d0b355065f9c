// Each shape the coroutine check refuses, and the allowed forms beside them.
#include "features/demo/data/shapes.h"

QCoro::Task<int> refused(Repository &repository, QStringList ids)
{
    // Each form in this coroutine has a counterpart in allowed(). Here a co_await appears inside
    // parentheses with its result used at once, in an if initializer, under +=, and as a call
    // argument.
    const bool all = (co_await repository.idsAmong(ids)).size() == ids.size();
    if (const std::optional<QString> failure = co_await repository.store(ids))
        co_return 1;
    total += co_await repository.count();
    call(co_await repository.count());
    // Two lambda coroutines, one capturing by reference and one by value. allowed() pairs them
    // with a capturing lambda that never waits and a coroutine lambda that captures nothing.
    const auto flush = [&]() -> QCoro::Task<> {
        co_await repository.flush();
    };
    const auto later = [ids]() -> QCoro::Task<int> { co_return int(ids.size()); };
    // The awaited operand is a conditional expression; allowed() instead stores the conditional in
    // a local and awaits nothing on it.
    co_await repository.store(ids.isEmpty() ? QStringList{u"x"_s} : ids);
    co_return all ? 1 : 0;
}

QCoro::Task<int> allowed(Repository &repository, QStringList ids)
{
    // A comment may say (co_await x).size() and a text "co_await [&] { co_return; }" freely.
    co_await repository.flush();
    const QSet<QString> stored = co_await repository.idsAmong(ids, u"a;b"_s);
    std::optional<QString> failure;
    failure = co_await repository.store(ids);
    m_items[3] = co_await repository.count();
    if (ids.isEmpty())
        co_await repository.flush();
    else
        co_await repository.flush();
    switch (ids.size()) {
    case 0:
        co_await repository.flush();
        break;
    }
    const auto plain = [&ids] { return ids.size(); };
    const auto free = [](Repository &r) -> QCoro::Task<> { co_await r.flush(); };
    const int values[2] = {1, 2};
    const int second = values[1];
    const QStringList chosen = ids.isEmpty() ? QStringList{u"x"_s} : ids;
    co_return co_await repository.count();
}
