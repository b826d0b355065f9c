#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <utility>

// Backend rows and stored JSON are read leniently: a missing or wrongly typed value takes its default instead of
// failing the whole record. Every such rule is decided here, once.
namespace LenientJson {

// Strings as they are; numbers give their shortest decimal text (3, 2.5); flags "true"/"false"; anything else
// (missing, null, lists, records) gives the fallback.
QString text(const QJsonValue &value, const QString &fallback = {});

// Missing or null give nothing; otherwise as text().
std::optional<QString> optionalText(const QJsonValue &value);

// Only JSON true reads true.
bool exactTrue(const QJsonValue &value);

// Only JSON false reads false.
bool trueUnlessFalse(const QJsonValue &value);

// A finite JSON number, or text that reads as one ("12", " 2.5 ").
std::optional<double> number(const QJsonValue &value);

// A whole number from a number or numeric text; a fraction is cut off toward zero.
std::optional<qint64> integer(const QJsonValue &value);

// ISO-8601 text read by IsoDateTime::parse; nothing when missing or unreadable.
std::optional<QDateTime> dateTime(const QJsonValue &value);

// The record, or an empty one for anything else.
QJsonObject object(const QJsonValue &value);

// Stored JSON text that should hold a record; an empty record when it is blank, undecodable or not a record.
QJsonObject parseObject(const QByteArray &json);

// The enumerator whose name equals the text exactly; the fallback for any other value.
template <typename Enum, std::size_t N>
Enum enumFromText(const QJsonValue &value, const std::pair<QStringView, Enum> (&names)[N], Enum fallback)
{
    if (!value.isString())
        return fallback;
    const QString name = value.toString();
    for (const auto &[candidate, enumerator] : names) {
        if (candidate == name)
            return enumerator;
    }
    return fallback;
}

} // namespace LenientJson
