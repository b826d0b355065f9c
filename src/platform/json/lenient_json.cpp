/*
 * Reads JSON values leniently: each function looks at the QJsonValue type, converts what it can,
 * and otherwise returns a fallback or nothing. Numbers written as text are read with the C locale,
 * so '.' is the decimal point whatever the user's locale, and results that are not finite are
 * refused. Integers are taken exactly when the double holds a whole value in range; otherwise
 * wholePart truncates them toward zero. Dates go through IsoDateTime::parse.
 */
#include "platform/json/lenient_json.h"

#include "platform/json/iso_date_time.h"

#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString numberText(const QJsonValue &value)
{
    // toInteger returns its default when the double is not exactly a whole qint64, and the minimum
    // serves as that marker; whole values take the integer branch and print with no exponent.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(notWhole);
    if (whole != notWhole)
        return QString::number(whole);
    // This is the shortest text that reads back as the same double: 2.5 gives "2.5" and 0.1 gives
    // "0.1" rather than a long expansion.
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

std::optional<double> numberFromText(const QString &text)
{
    bool ok = false;
    const double parsed = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

std::optional<qint64> wholePart(double value)
{
    const double truncated = std::trunc(value);
    // The ±9.2e18 bound lies just inside qint64's range (about ±9.22e18), so the cast cannot
    // overflow; 1e19 gives nothing.
    if (!std::isfinite(truncated) || truncated < -9.2e18 || truncated > 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

} // namespace

namespace LenientJson {

QString text(const QJsonValue &value, const QString &fallback)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return fallback;
    }
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    // Undefined covers a missing key. Other types, such as a list, still go through text() and
    // give an empty string, not nothing.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return text(value);
}

bool exactTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

bool trueUnlessFalse(const QJsonValue &value)
{
    // A missing key, null, a number or a string all read true here.
    return !(value.isBool() && !value.toBool());
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double result = value.toDouble();
        if (std::isfinite(result))
            return result;
        return std::nullopt;
    }
    if (value.isString())
        return numberFromText(value.toString());
    return std::nullopt;
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole)
            return whole;
        // This path handles fractions and values out of range: 2.7 gives 2, -2.7 gives -2, and
        // 1e30 gives nothing.
        return wholePart(value.toDouble());
    }
    if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        bool ok = false;
        // The exact integer read comes first, so "9007199254740993" keeps every digit instead of
        // losing precision in a double. Text such as "2.5" falls through to the double reading and
        // gives 2.
        const qint64 whole = trimmed.toLongLong(&ok);
        if (ok)
            return whole;
        const std::optional<double> parsed = numberFromText(trimmed);
        if (parsed)
            return wholePart(*parsed);
    }
    return std::nullopt;
}

std::optional<QDateTime> dateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return IsoDateTime::parse(value.toString());
}

QJsonObject object(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QJsonObject parseObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error and a valid document whose top level is a list both give an empty record.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

} // namespace LenientJson
