#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Whole numbers read from JSON's raw text, where 60 must differ from 60.0: Qt's reader turns both into 60.
namespace RawJson {

// Whether blanks around a number given as text still read.
enum class Blanks { Allowed, Refused };

// An optional sign and decimal digits within 64 bits; nothing for anything else ("0x10", "60.0", "").
std::optional<qint64> wholeNumberFromText(QStringView text, Blanks blanks = Blanks::Allowed);

// An integer JSON number, or a text that wholeNumberFromText reads. A number with a fraction or an exponent (60.0,
// 1e3), a number beyond 64 bits, a flag, null, a list and a record give nothing.
std::optional<qint64> wholeNumber(const nlohmann::json &value, Blanks blanks = Blanks::Allowed);
std::optional<qint64> wholeNumber(const nlohmann::ordered_json &value, Blanks blanks = Blanks::Allowed);

// The whole of a JSON text read as one value, as above; nothing for text that is not JSON.
std::optional<qint64> wholeNumberFromJson(QByteArrayView json, Blanks blanks = Blanks::Allowed);

} // namespace RawJson
