#include "platform/async/clock.h"

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}
