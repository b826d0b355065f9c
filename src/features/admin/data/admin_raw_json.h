#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

// Procedure answers read from their raw text, for the counts that must tell 12 from 12.0: Qt's JSON reader turns
// both into 12, and a count sent with a fraction reads as 0.
namespace AdminRawJson {

// The first element of the answer when the answer is a list and that element is a record: each of its values as
// written, a text as it is, a whole number in decimal digits, a number with a fraction or an exponent with its "."
// or "e" (12.0, 1e3), a flag "true" or "false". Null values, lists and records are left out.
std::optional<QHash<QString, QString>> firstRecordTexts(const QByteArray &json);

// The value under key read as a whole decimal (RawJson::wholeNumberFromText); 0 when it is missing or does not read.
qint64 wholeDecimalOrZero(const QHash<QString, QString> &texts, const QString &key);

} // namespace AdminRawJson
