/*
 * Evaluates an occasion schedule at a given time; while the schedule is disabled every query
 * answers false or nothing.
 */
#include "theme/occasion_schedule.h"

bool OccasionSchedule::isActiveAt(const QDateTime &time) const
{
    // Example: start 09:00, end 18:00 — 09:00 is active, 17:59 is active, 18:00 is not.
    if (!enabled || !startsAt || time < *startsAt)
        return false;
    return !endsAt || time < *endsAt;
}

std::optional<QDateTime> OccasionSchedule::nextBoundaryAfter(const QDateTime &time) const
{
    if (!enabled)
        return std::nullopt;
    std::optional<QDateTime> next;
    // Either boundary may be unset or already past; only the ones after the time compete, so the
    // result is nothing when both are.
    for (const std::optional<QDateTime> &boundary : {startsAt, endsAt}) {
        if (boundary && *boundary > time && (!next || *boundary < *next))
            next = boundary;
    }
    return next;
}

std::optional<QString> OccasionSchedule::marker() const
{
    if (!enabled || !startsAt)
        return std::nullopt;
    return startsAt->toUTC().toString(Qt::ISODateWithMs);
}
