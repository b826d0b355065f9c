/*
 * A read path and a write path over nlohmann ordered JSON. Stored text is parsed into a record,
 * members are looked up by key, and each value goes through a reader that returns the caller's
 * fallback for anything it does not fit. Every reader accepts any JSON value, including the shared
 * null given for a missing key, so lookups and reads can be chained without checks. Writing starts
 * a record with the source code and units, then dumps it compactly with its key order kept.
 */
#include "features/games/domain/shared/game_settings_readers.h"

#include "platform/json/raw_json.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The parse callback returns false for values deeper than this, and the parser then discards them
// instead of building them.
constexpr int maxStoredDepth = 16;

} // namespace

namespace GameSettingsReaders {

std::optional<GameSettingsJson> parseStoredObject(QByteArrayView json)
{
    try {
        const auto withinDepth = [](int depth, GameSettingsJson::parse_event_t, GameSettingsJson &) {
            return depth <= maxStoredDepth;
        };
        // allow_exceptions is false, so bad text yields a discarded value instead of throwing, and
        // the is_object check rejects it. The catch covers anything else that throws.
        GameSettingsJson decoded = GameSettingsJson::parse(json.begin(), json.end(), withinDepth, false);
        if (!decoded.is_object())
            return std::nullopt;
        return decoded;
    } catch (const std::exception &) {
        return std::nullopt;     // stored text is never a reason to fail
    }
}

const GameSettingsJson &member(const GameSettingsJson &map, const char *key)
{
    // One shared static null lets a missing key still return a reference. Any other result refers
    // into map and lives only as long as it does.
    static const GameSettingsJson absent;
    if (!map.is_object())
        return absent;
    const auto found = map.find(key);
    return found != map.end() ? *found : absent;
}

std::optional<QString> valueText(const GameSettingsJson &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: {
        // get_ref reads the stored string without copying, and passing the length keeps any
        // embedded zero byte.
        const std::string &text = value.get_ref<const std::string &>();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case nlohmann::json::value_t::boolean:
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

bool boolFromValue(const GameSettingsJson &value, bool fallback)
{
    // A real flag is taken directly, and anything else goes through its text. For example, the
    // number 1 and the text " TRUE " both read true, while 1.0 writes as "1.0" and gives the
    // fallback.
    if (value.is_boolean())
        return value.get<bool>();
    const std::optional<QString> text = valueText(value);
    if (!text)
        return fallback;
    const QString word = text->trimmed().toLower();
    if (word == u"true" || word == u"1")
        return true;
    if (word == u"false" || word == u"0")
        return false;
    return fallback;
}

int allowedInt(const GameSettingsJson &value, std::span<const int> allowed, int fallback)
{
    // Only a value RawJson::wholeNumber accepts is compared, in 64 bits so a large stored number
    // cannot wrap onto an allowed int. With allowed {30, 60, 90}, a stored 60 gives 60 and 45
    // gives the fallback.
    const std::optional<qint64> number = RawJson::wholeNumber(value);
    if (!number)
        return fallback;
    const auto found = std::find_if(allowed.begin(), allowed.end(),
                                    [&](int candidate) { return qint64(candidate) == *number; });
    return found != allowed.end() ? *found : fallback;
}

QString sourceCodeFromValue(const GameSettingsJson &value, const QString &fallback)
{
    // A missing, null, list or record value becomes an empty string and so the fallback, as does
    // text of blanks only.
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
    // seen keeps later duplicates out while texts keeps first-seen order. For example, [" a", "b",
    // "a", ""] gives ["a", "b"].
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

GameSettingsJson recordWithSource(const QString &questionSource, const QStringList &selectedUnits)
{
    GameSettingsJson units = GameSettingsJson::array();
    for (const QString &unit : selectedUnits)
        units.push_back(unit.toStdString());
    GameSettingsJson map = GameSettingsJson::object();
    // Inserted in this order so the ordered record writes question_source before selected_units.
    map["question_source"] = questionSource.toStdString();
    map["selected_units"] = std::move(units);
    return map;
}

QByteArray storedText(const GameSettingsJson &map)
{
    // No indentation, and a string that is not valid UTF-8 is written with replacement characters
    // instead of making dump throw.
    const std::string text = map.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace GameSettingsReaders
