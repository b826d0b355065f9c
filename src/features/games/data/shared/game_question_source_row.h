#pragma once

#include "features/games/domain/shared/game_question_source.h"

#include <QJsonObject>

// The sources table's row as the games read it. Never throws: a missing or mistyped column takes its default.
namespace GameQuestionSourceRow {

GameQuestionSource fromRow(const QJsonObject &row);

} // namespace GameQuestionSourceRow
