/*
 * Reads stored game settings leniently. parseStoredObject turns stored text into a JSON object or
 * nothing, and the value readers turn single values into text, whole numbers, booleans, allowed
 * choices, source codes and text lists, falling back instead of throwing. valueText is the common
 * base: every other reader first renders the value as text, so a number stored as a string and a
 * string stored as a number read alike. Only strings, booleans and numbers have text; null, arrays
 * and objects fall to each reader's fallback.
 */
#include "features/games/domain/game_settings_readers.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The parse callback rejects values nested deeper than this, and they are discarded from the
// result instead of being kept.
constexpr int maxStoredDepth = 16;

} // namespace

namespace GameSettingsReaders {

std::optional<GameSettingsJson> parseStoredObject(QByteArrayView json)
{
    try {
        const auto withinDepth = [](int depth, GameSettingsJson::parse_event_t, GameSettingsJson &) {
            return depth <= maxStoredDepth;
        };
        // With exceptions turned off, malformed text parses to a discarded value, which is not an
        // object and so gives nothing below.
        GameSettingsJson decoded = GameSettingsJson::parse(json.begin(), json.end(), withinDepth, false);
        if (!decoded.is_object())
            return std::nullopt;
        return decoded;
    } catch (const std::exception &) {
        return std::nullopt;     // stored text is never a reason to fail
    }
}

std::optional<QString> valueText(const GameSettingsJson &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: {
        const std::string &text = value.get_ref<const std::string &>();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case nlohmann::json::value_t::boolean:
        // Spelled as boolFromValue reads them back.
        return value.get<bool>() ? u"true"_s : u"false"_s;
    case nlohmann::json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        // As written, so that 90.0 keeps its fraction and never passes for the whole number 90.
        return QString::fromStdString(value.dump());
    default:
        return std::nullopt;
    }
}

std::optional<qint64> wholeNumber(const GameSettingsJson &value)
{
    const std::optional<QString> text = valueText(value);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    qsizetype position = 0;
    bool negative = false;
    if (position < trimmed.size() && (trimmed[position] == u'+' || trimmed[position] == u'-')) {
        negative = trimmed[position] == u'-';
        ++position;
    }
    // Empty text or a lone sign has no digits.
    if (position == trimmed.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the lowest value too.
    qint64 result = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; position < trimmed.size(); ++position) {
        const char16_t unit = trimmed[position].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        // result × 10 − digit stays at or above the lowest value exactly when result is not below
        // (lowest + digit) / 10. For "-9223372036854775808" the last step starts at
        // −922337203685477580, equal to that bound, and lands on the lowest value;
        // "9223372036854775808" reaches the same value and is refused below, since its positive
        // form does not fit.
        if (result < (lowest + digit) / 10)
            return std::nullopt;
        result = result * 10 - digit;
    }
    if (!negative) {
        if (result == lowest)
            return std::nullopt;
        result = -result;
    }
    return result;
}

bool boolFromValue(const GameSettingsJson &value, bool fallback)
{
    if (value.is_boolean())
        return value.get<bool>();
    const std::optional<QString> text = valueText(value);
    if (!text)
        return fallback;
    const QString word = text->trimmed().toLower();
    // Matched after trimming and lower-casing, so " TRUE " and the number 1 read as true, but 1.0
    // renders as "1.0" and falls back.
    if (word == u"true" || word == u"1")
        return true;
    if (word == u"false" || word == u"0")
        return false;
    return fallback;
}

int allowedInt(const GameSettingsJson &value, std::span<const int> allowed, int fallback)
{
    const std::optional<qint64> number = wholeNumber(value);
    if (!number)
        return fallback;
    const auto found = std::find_if(allowed.begin(), allowed.end(),
                                    [&](int candidate) { return qint64(candidate) == *number; });
    return found != allowed.end() ? *found : fallback;
}

QString sourceCodeFromValue(const GameSettingsJson &value, const QString &fallback)
{
    const QString code = valueText(value).value_or(QString()).trimmed();
    if (code.isEmpty())
        return fallback;
    if (code == u"questionBank")
        return u"bank"_s;
    if (code == u"myQuestions")
        return u"my"_s;
    if (code == u"myAndFavorites")
        return u"my_fav"_s;
    return code;
}

QStringList textList(const GameSettingsJson &value)
{
    QStringList texts;
    if (!value.is_array())
        return texts;
    QSet<QString> seen;
    for (const GameSettingsJson &element : value) {
        const QString text = valueText(element).value_or(QString()).trimmed();
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        texts.append(text);
    }
    return texts;
}

} // namespace GameSettingsReaders
