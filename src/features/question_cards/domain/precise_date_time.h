#pragma once

#include <QDateTime>

#include <compare>

// A point in time to the microsecond. QDateTime keeps milliseconds only, while question cards are stamped and
// written to the microsecond, so the part below the millisecond travels beside it.
struct PreciseDateTime {
    QDateTime dateTime; // to the millisecond
    int microsecond = 0; // 0 to 999, below dateTime's millisecond

    // The local time of a count of microseconds since the Unix epoch.
    static PreciseDateTime fromEpochMicroseconds(qint64 microseconds);
    qint64 toEpochMicroseconds() const;

    // Instants compare, whatever the zone each was read in.
    friend bool operator==(const PreciseDateTime &a, const PreciseDateTime &b)
    {
        return a.toEpochMicroseconds() == b.toEpochMicroseconds();
    }
    friend std::strong_ordering operator<=>(const PreciseDateTime &a, const PreciseDateTime &b)
    {
        return a.toEpochMicroseconds() <=> b.toEpochMicroseconds();
    }
};
