#pragma once

// moc reads this header (through pending_result.h) and fails on <coroutine> unless a Qt header came first.
#include <QtGlobal>

#include <coroutine>

// Resumes a suspended coroutine from the event loop, never inside the caller: completion often happens in a destructor
// or a signal handler, where running the awaiting flow would re-enter half-finished code.
//
// A resumption the event loop never got to (the last window closed, a test ended) runs when the application object
// starts to go away, while it still stands: a suspended QCoro flow is freed only by running to its end, so a dropped
// resumption would leave it, and everything it holds, suspended for ever. With no application object at all the
// flow resumes at once, as no later turn of an event loop is coming.
//
// Only the thread of the application object resumes flows this way.
void resumeLater(std::coroutine_handle<> waiter);
