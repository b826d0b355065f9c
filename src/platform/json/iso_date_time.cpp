/*
 * Parses ISO-8601 date-time text with one regular expression. The captured groups are then checked
 * by QDate and QTime, so a date such as February 30 is refused even though it matches the pattern.
 * The optional zone group chooses between local time, UTC and a fixed offset. toUtcText goes the
 * other way, writing UTC with milliseconds.
 */
#include "platform/json/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace IsoDateTime {

std::optional<QDateTime> parse(QStringView text)
{
    // date, then optionally time (seconds and fraction optional), then optionally a zone
    static const QRegularExpression pattern(uR"(^(\d{4})-(\d{2})-(\d{2}))"
                                            uR"((?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
                                            uR"(\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"_s);
    const QRegularExpressionMatch match = pattern.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(match.capturedView(1).toInt(), match.capturedView(2).toInt(), match.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;

    int milliseconds = 0;
    const QStringView fraction = match.capturedView(7);
    if (!fraction.isEmpty())
        milliseconds = fraction.left(3).toString().leftJustified(3, u'0').toInt();
    // Unmatched time groups are empty and read as 0, so a date alone gives midnight.
    const QTime time(match.capturedView(4).toInt(), match.capturedView(5).toInt(), match.capturedView(6).toInt(),
                     milliseconds);
    if (!time.isValid())
        return std::nullopt;

    const QStringView zone = match.capturedView(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(u"Z", Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);

    // "+0300", "+03:00" and "+03" reduce to the digits "0300" or "03"; "-05:30" gives -(5*3600 +
    // 30*60) = -19800 seconds.
    const int sign = zone.front() == u'-' ? -1 : 1;
    const QString digits = zone.mid(1).toString().remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
    // The pattern accepts any two digits, so an hour such as 99 passes it and is refused only
    // here.
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
}

QString toUtcText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace IsoDateTime
