#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace IsoDateTime {
// Reads ISO-8601 date-time text as the backend and stored preferences write it: "2024-03-01",
// "2024-03-01T08:30", "2024-03-01 08:30:15.123456+03", "2024-03-01T05:30:15Z" ... A 'T' or a space may separate
// date and time; fractions beyond milliseconds are dropped; an offset ("Z", "+03", "+0300", "+03:00") gives a time
// with that offset, none gives local wall-clock time. Nothing for anything else.
std::optional<QDateTime> parse(QStringView text);

// UTC, with milliseconds and "Z": how times are sent to the backend.
QString toUtcText(const QDateTime &time);
}
