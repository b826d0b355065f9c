/*
 * Turns stored honeycomb settings into a checked record and back, and derives a board's letter
 * counts from it. Reading runs fromJson → parseStoredObject → fromMap, where every key goes
 * through a lenient reader with its own default; writing runs toMap → storedText. Values are
 * written as held, so a time or size outside the allowed lists is replaced by its default on the
 * next read.
 */
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"

#include "features/games/domain/honeycomb/honeycomb_alphabets.h"
#include "platform/json/raw_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using namespace GameSettingsReaders;

// Compared as stored: the names a question source uses ("arabic_letters") are not board type names here.
HoneycombBoardType boardTypeFromValue(const GameSettingsJson &value)
{
    // A number such as 1 renders as "1", which names no board type, so it gives numbers.
    const std::optional<QString> text = valueText(value);
    if (!text)
        return HoneycombBoardType::numbers;
    return honeycombFromName<HoneycombBoardType>(*text).value_or(HoneycombBoardType::numbers);
}

HoneycombPlayMode playModeFromValue(const GameSettingsJson &value)
{
    const std::optional<QString> text = valueText(value);
    if (!text)
        return HoneycombPlayMode::turns;
    return honeycombFromName<HoneycombPlayMode>(*text).value_or(HoneycombPlayMode::turns);
}

// Out-of-range counts are clamped, not replaced: 9 reads as 5 and −3 as 0, while non-numbers give
// the fallback.
int boundedInt(const GameSettingsJson &value, int fallback, int lowest, int highest)
{
    const std::optional<qint64> number = RawJson::wholeNumber(value);
    if (!number)
        return fallback;
    return int(std::clamp<qint64>(*number, lowest, highest));
}

} // namespace

int HoneycombGameSettings::requestedVisibleLetterCount() const
{
    switch (boardSize) {
    case 5:
        return 20;
    case 6:
        return 29;
    case 7:
        return 39;
    default:
        // For size 4, 0.8 × 16 = 12.8, rounded to 13.
        return int(std::lround(0.8 * double(boardSize) * double(boardSize)));
    }
}

int HoneycombGameSettings::visibleLetterCount() const
{
    if (boardType == HoneycombBoardType::numbers)
        return 0;
    const int alphabetSize = int(HoneycombAlphabets::forBoardType(boardType).size());
    // Arabic on size 7 gives min(27, 39) = 27 letter cells and 22 numbers; English on size 6 gives
    // min(25, 29) = 25; mixed letters (54) never fall short on sizes 5 to 7.
    return std::min(alphabetSize - 1, requestedVisibleLetterCount());
}

int HoneycombGameSettings::numberCellCount() const
{
    return boardSize * boardSize - visibleLetterCount();
}

bool HoneycombGameSettings::letterDistributionAdjusted() const
{
    return boardType != HoneycombBoardType::numbers && visibleLetterCount() < requestedVisibleLetterCount();
}

HoneycombGameSettings HoneycombGameSettings::fromMap(const GameSettingsJson &map)
{
    HoneycombGameSettings settings;
    settings.questionSource = sourceCodeFromValue(member(map, "question_source"), u"bank"_s);
    settings.selectedUnits = textList(member(map, "selected_units"));
    settings.boardType = boardTypeFromValue(member(map, "board_type"));
    settings.playMode = playModeFromValue(member(map, "play_mode"));
    settings.timeSeconds = allowedInt(member(map, "time_seconds"), allowedTimeSeconds, 60);
    settings.boardSize = allowedInt(member(map, "board_size"), allowedBoardSizes, 5);
    settings.rounds = allowedInt(member(map, "rounds"), allowedRounds, 1);
    // Golden cells are read even in individual mode, where the factory ignores them.
    settings.goldenCellCount = boundedInt(member(map, "golden_cell_count"), 2, 0, maxGoldenCellCount);
    settings.soundsEnabled = boolFromValue(member(map, "sounds_enabled"), true);
    return settings;
}

GameSettingsJson HoneycombGameSettings::toMap() const
{
    GameSettingsJson map = recordWithSource(questionSource, selectedUnits);
    // Stored by enumerator name, as boardTypeFromValue and playModeFromValue read them back.
    map["board_type"] = honeycombName(boardType).toStdString();
    map["play_mode"] = honeycombName(playMode).toStdString();
    map["time_seconds"] = timeSeconds;
    map["board_size"] = boardSize;
    map["rounds"] = rounds;
    map["golden_cell_count"] = goldenCellCount;
    map["sounds_enabled"] = soundsEnabled;
    return map;
}

HoneycombGameSettings HoneycombGameSettings::fromJson(QByteArrayView json)
{
    const std::optional<GameSettingsJson> decoded = parseStoredObject(json);
    return decoded ? fromMap(*decoded) : HoneycombGameSettings();
}

QByteArray HoneycombGameSettings::toJson() const
{
    return storedText(toMap());
}
