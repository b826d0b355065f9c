/*
 * Reads whole numbers from JSON and keeps the difference between integer and floating-point tokens
 * that nlohmann::json records in its number types. wholeNumberOf treats json and ordered_json
 * alike and sends strings to wholeNumberFromText, which scans the decimal digits itself and checks
 * for overflow. wholeNumberFromJson parses without exceptions, so malformed text gives a discarded
 * value, which matches no branch and reads as nothing.
 */
#include "platform/json/raw_json.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace {

template <typename Json>
std::optional<qint64> wholeNumberOf(const Json &value, RawJson::Blanks blanks)
{
    // An unsigned value above qint64's maximum, such as 10000000000000000000, gives nothing rather
    // than wrapping.
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    // Floating-point tokens such as 60.0 fail both integer checks and reach the final nothing.
    if (value.is_number_integer())
        return qint64(value.template get<std::int64_t>());
    if (value.is_string()) {
        const std::string &text = value.template get_ref<const std::string &>();
        return RawJson::wholeNumberFromText(QString::fromUtf8(text.data(), qsizetype(text.size())), blanks);
    }
    return std::nullopt;
}

} // namespace

namespace RawJson {

std::optional<qint64> wholeNumberFromText(QStringView text, Blanks blanks)
{
    // With Blanks::Refused, " 12" keeps its space, and the digit loop rejects it.
    if (blanks == Blanks::Allowed)
        text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // A lone sign, "+" or "-", is empty here and gives nothing.
    if (text.isEmpty())
        return std::nullopt;
    // Digits only: QString's own conversion would take "0x10" or " 1" after the sign.
    quint64 magnitude = 0;
    // The negative limit is one larger, so "-9223372036854775808" fits while "9223372036854775808"
    // does not.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c.unicode() - u'0';
        // This checks that magnitude*10 + digit stays within the limit before computing it, so
        // quint64 never wraps. With the positive limit and magnitude 922337203685477580, digit 8
        // fails because (limit-8)/10 is 922337203685477579, while digit 7 passes.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

std::optional<qint64> wholeNumber(const nlohmann::json &value, Blanks blanks)
{
    return wholeNumberOf(value, blanks);
}

std::optional<qint64> wholeNumber(const nlohmann::ordered_json &value, Blanks blanks)
{
    return wholeNumberOf(value, blanks);
}

std::optional<qint64> wholeNumberFromJson(QByteArrayView json, Blanks blanks)
{
    const nlohmann::json value = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    return wholeNumberOf(value, blanks);
}

} // namespace RawJson
