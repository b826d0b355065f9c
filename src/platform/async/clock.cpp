/*
 * Supplies the real local time as a Clock, and a microsecond epoch stamp taken from std::chrono.
 */
#include "platform/async/clock.h"

#include <chrono>

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

qint64 epochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
