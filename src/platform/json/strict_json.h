#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

// Readers for records that must be whole: a missing or mistyped field throws RowFormatError naming the field.
namespace StrictJson {

// A JSON string.
QString text(const QJsonObject &row, QStringView key);

// Missing or null give nothing; anything but a string throws.
std::optional<QString> optionalText(const QJsonObject &row, QStringView key);

// A non-empty identifier: a non-blank string, or a whole number given as its decimal text.
QString identifier(const QJsonObject &row, QStringView key);

// JSON true or false.
bool flag(const QJsonObject &row, QStringView key);

// A whole JSON number.
qint64 integer(const QJsonObject &row, QStringView key);

// ISO-8601 text (IsoDateTime::parse).
QDateTime dateTime(const QJsonObject &row, QStringView key);

} // namespace StrictJson
