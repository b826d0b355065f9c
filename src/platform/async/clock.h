#pragma once

#include <QDateTime>

#include <functional>

// What time it is now, in local time. Services take one so that tests can move time; the program passes the system's.
using Clock = std::function<QDateTime()>;

// The system's local time.
Clock systemClock();

// The system's time in microseconds since the Unix epoch, finer than QDateTime holds: the stamp of new ids.
qint64 epochMicroseconds();
