/*
 * Reads the required fields of a record and throws RowFormatError, naming the key, when a field is
 * missing, null or of the wrong type. present makes the missing-or-null check for every reader
 * except optionalText. wholeNumber accepts only JSON numbers that hold an exact whole value in
 * qint64 range. The messages are fixed strings handed to RowFormatError.
 */
#include "platform/json/strict_json.h"

#include "platform/json/iso_date_time.h"
#include "platform/json/row_format_error.h"

#include <QJsonValue>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QJsonValue present(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = row.value(key);
    if (value.isUndefined() || value.isNull())
        throw RowFormatError(key.toString(), u"القيمة مفقودة"_s);
    return value;
}

qint64 wholeNumber(const QJsonValue &value, QStringView key)
{
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    // Numeric text such as "12" is refused here, and so is 12.5, because toInteger returns the
    // marker for it.
    const qint64 whole = value.isDouble() ? value.toInteger(notWhole) : notWhole;
    if (whole == notWhole)
        throw RowFormatError(key.toString(), u"يجب أن تكون القيمة عددًا صحيحًا"_s);
    return whole;
}

} // namespace

namespace StrictJson {

QString text(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = present(row, key);
    if (!value.isString())
        throw RowFormatError(key.toString(), u"يجب أن تكون القيمة نصًا"_s);
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = row.value(key);
    // Unlike text(), this accepts a null value as absent instead of throwing.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw RowFormatError(key.toString(), u"يجب أن تكون القيمة نصًا"_s);
    return value.toString();
}

QString identifier(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = present(row, key);
    // A numeric identifier such as 42 becomes "42", while 42.5 throws from wholeNumber.
    if (value.isDouble())
        return QString::number(wholeNumber(value, key));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        throw RowFormatError(key.toString(), u"المعرّف مفقود أو غير صالح"_s);
    // The string is returned untrimmed; trimming only decides whether it counts as blank.
    return value.toString();
}

bool flag(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = present(row, key);
    if (!value.isBool())
        throw RowFormatError(key.toString(), u"يجب أن تكون القيمة true أو false"_s);
    return value.toBool();
}

qint64 integer(const QJsonObject &row, QStringView key)
{
    return wholeNumber(present(row, key), key);
}

QDateTime dateTime(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = present(row, key);
    // A value that is not a string skips parsing and throws the same message as unreadable text.
    const std::optional<QDateTime> parsed = value.isString() ? IsoDateTime::parse(value.toString()) : std::nullopt;
    if (!parsed)
        throw RowFormatError(key.toString(), u"يجب أن تكون القيمة تاريخًا بصيغة ISO-8601"_s);
    return *parsed;
}

} // namespace StrictJson
