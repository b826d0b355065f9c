/*
 * Converts card game settings to and from a JSON record, reading each key independently through
 * the shared readers, so one bad value resets only its own field. toJson writes toMap's record
 * through storedText. fromJson decodes with parseStoredObject and falls back to the defaults when
 * that yields no record.
 */
#include "features/games/domain/cards/card_game_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using namespace GameSettingsReaders;

// Compared as stored, neither trimmed nor case-folded; "teams" is the older name of the sequential mode.
CardGamePlayMode playModeFromValue(const GameSettingsJson &value, CardGamePlayMode fallback)
{
    // A value that gives no text falls back, as does any text other than the three accepted words.
    const std::optional<QString> text = valueText(value);
    if (!text)
        return fallback;
    if (*text == u"individual")
        return CardGamePlayMode::individual;
    if (*text == u"sequential" || *text == u"teams")
        return CardGamePlayMode::sequential;
    return fallback;
}

// QString's operator< compares UTF-16 code units: the order wanted, with no language collation.
QStringList sortedUnits(const GameSettingsJson &value)
{
    QStringList units = textList(value);
    // Sorting gives a stable order, so the same units saved in different orders load as equal
    // settings. Duplicates are not removed.
    std::sort(units.begin(), units.end());
    return units;
}

} // namespace

QString cardGamePlayModeName(CardGamePlayMode mode)
{
    // Every mode other than sequential is named "individual".
    return mode == CardGamePlayMode::sequential ? u"sequential"_s : u"individual"_s;
}

CardGameSettings CardGameSettings::fromMap(const GameSettingsJson &map)
{
    // The defaults come from a default-constructed value, so the member initialisers are the
    // single source of each fallback.
    const CardGameSettings defaults;
    CardGameSettings settings;
    settings.questionSource = sourceCodeFromValue(member(map, "question_source"), defaults.questionSource);
    settings.selectedUnits = sortedUnits(member(map, "selected_units"));
    settings.playMode = playModeFromValue(member(map, "play_mode"), defaults.playMode);
    // Each number must be one of its allowed array's values. For example, a stored 25 for the
    // answer time is not in allowedAnswerTimeSeconds, so 60 is used.
    settings.answerTimeSeconds = allowedInt(member(map, "answer_time_seconds"), allowedAnswerTimeSeconds,
                                            defaults.answerTimeSeconds);
    settings.sequentialQuestionCount = allowedInt(member(map, "sequential_question_count"),
                                                  allowedSequentialQuestionCounts, defaults.sequentialQuestionCount);
    settings.sequentialRoundTimeSeconds = allowedInt(member(map, "sequential_round_time_seconds"),
                                                     allowedSequentialRoundTimeSeconds,
                                                     defaults.sequentialRoundTimeSeconds);
    settings.showOptionsInitially = boolFromValue(member(map, "show_options_initially"), defaults.showOptionsInitially);
    return settings;
}

GameSettingsJson CardGameSettings::toMap() const
{
    // The record starts with the source and unit keys from the shared writer, and the mode, times
    // and flag follow.
    GameSettingsJson map = recordWithSource(questionSource, selectedUnits);
    map["play_mode"] = cardGamePlayModeName(playMode).toStdString();
    map["answer_time_seconds"] = answerTimeSeconds;
    map["sequential_question_count"] = sequentialQuestionCount;
    map["sequential_round_time_seconds"] = sequentialRoundTimeSeconds;
    map["show_options_initially"] = showOptionsInitially;
    return map;
}

CardGameSettings CardGameSettings::fromJson(QByteArrayView json)
{
    const std::optional<GameSettingsJson> decoded = parseStoredObject(json);
    // An undecodable or non-record text gives the defaults, never a partial result.
    return decoded ? fromMap(*decoded) : CardGameSettings();
}

QByteArray CardGameSettings::toJson() const
{
    return storedText(toMap());
}
