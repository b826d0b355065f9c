#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The period during which administrators force an occasion theme on everybody who has not chosen otherwise.
struct OccasionSchedule {
    bool enabled = false;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;

    // Start inclusive, end exclusive; without an end the occasion stays active from its start on.
    bool isActiveAt(const QDateTime &time) const;
    // The earliest of start and end that lies after the time, while the occasion is enabled.
    std::optional<QDateTime> nextBoundaryAfter(const QDateTime &time) const;
    // Identifies one scheduled occasion: its start in UTC as ISO-8601 with milliseconds and "Z"
    // (2025-09-23T00:00:00.000Z), while enabled and started at a set time.
    std::optional<QString> marker() const;
};
