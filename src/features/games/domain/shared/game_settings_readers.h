#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>

// The games' stored settings are JSON read with nlohmann on the raw text, because 90.0 must not read as 90 and
// Qt's reader cannot tell them apart. Ordered, so that a record is written with its keys in their fixed order.
using GameSettingsJson = nlohmann::ordered_json;

// Lenient readers shared by the games' settings records: every value reads, none throws, and anything that does
// not fit gives the caller's fallback.
namespace GameSettingsReaders {

// Stored JSON text that should hold a record; nothing when it is blank, undecodable or not a record. Values nested
// deeper than any settings record goes are dropped while reading: copying and freeing a deeply nested value
// recurses, and a crafted file must not exhaust the stack.
std::optional<GameSettingsJson> parseStoredObject(QByteArrayView json);

// The value under key in a record; a null value when it is missing or map is not a record.
const GameSettingsJson &member(const GameSettingsJson &map, const char *key);

// A value's text form: a text as it is, a number as written (90, -3, 90.0), a flag "true" or "false". Null, a
// missing value, a list and a record have none.
std::optional<QString> valueText(const GameSettingsJson &value);

// A flag as it is; otherwise "true" or "1" (trimmed, any letter case) is true and "false" or "0" is false;
// anything else, 1.0 and a missing value included, gives the fallback.
bool boolFromValue(const GameSettingsJson &value, bool fallback);

// The whole number (RawJson::wholeNumber) when it is one of the allowed values, otherwise the fallback.
int allowedInt(const GameSettingsJson &value, std::span<const int> allowed, int fallback);

// A question source code: the text trimmed; empty gives the fallback; the older names "questionBank",
// "myQuestions" and "myAndFavorites" (exact after trimming) give "bank", "my" and "my_fav"; any other code is kept.
QString sourceCodeFromValue(const GameSettingsJson &value, const QString &fallback);

// The text of each element of a list, trimmed, empty ones dropped, each text once at its first place. Anything
// but a list gives an empty list.
QStringList textList(const GameSettingsJson &value);

// The start of every game's stored record: its question source code and its selected units, in that order.
GameSettingsJson recordWithSource(const QString &questionSource, const QStringList &selectedUnits);

// The record as stored: compact, its keys in their fixed order; text that is not UTF-8 replaced, never thrown on.
QByteArray storedText(const GameSettingsJson &map);

} // namespace GameSettingsReaders
