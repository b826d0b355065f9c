/*
 * Converts between a count of microseconds since the Unix epoch and a local QDateTime plus a
 * 0..999 microsecond remainder.
 */
#include "features/question_cards/domain/precise_date_time.h"

PreciseDateTime PreciseDateTime::fromEpochMicroseconds(qint64 microseconds)
{
    // Floor division: a time before 1970 still has its microsecond part in 0..999.
    qint64 milliseconds = microseconds / 1000;
    int rest = int(microseconds % 1000);
    // For -1500: division gives -1 ms and remainder -500, which becomes -2 ms and 500 µs.
    if (rest < 0) {
        rest += 1000;
        --milliseconds;
    }
    return PreciseDateTime{QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime), rest};
}

qint64 PreciseDateTime::toEpochMicroseconds() const
{
    // An invalid dateTime counts as zero milliseconds, so a default value compares equal to the
    // epoch instant.
    if (!dateTime.isValid())
        return microsecond;
    return dateTime.toMSecsSinceEpoch() * 1000 + microsecond;
}
