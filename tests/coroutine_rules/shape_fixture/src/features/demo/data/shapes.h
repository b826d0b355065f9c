#pragma once

// An awaiter of our own may name the operator.
struct Queue {
    auto operator co_await() { return Awaiter{}; }
};
