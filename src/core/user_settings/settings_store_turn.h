#pragma once

#include <QCoroTask>

// The settings stores answer from the event loop, never inside the caller's own call: callers are written for
// the interleavings an asynchronous store brings (a user switch arriving while a load is pending).
QCoro::Task<> settingsStoreTurn();
