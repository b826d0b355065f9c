#pragma once

#include <QCoroTask>

// The settings stores answer from the event loop, never inside the caller's own call: callers are written for
// the interleavings an asynchronous store brings (a user switch arriving while a load is pending). A store may be
// gone when its turn comes, so what it needs after the turn it takes before it (the preferences store outlives it).
QCoro::Task<> settingsStoreTurn();
