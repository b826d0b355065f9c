#pragma once

#include "features/games/domain/game_question_source.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QString>
#include <QStringList>

// The choices both games' setup screens make alike: the source a saved code opens on, and the units offered and
// kept. Units compare in UTF-16 code-unit order, with no language collation.
namespace GameSetupRules {

// The saved source when offered, else "bank" when offered, else the first. The list must not be empty.
GameQuestionSource resolveSavedSource(const QList<GameQuestionSource> &sources, const QString &savedCode);

// The distinct trimmed unit texts of the questions, empty ones left out, in code-unit order; none when the source
// locks its units.
QStringList questionUnits(const QList<Question> &questions, bool lockUnits);

// The selected units that the loaded units still hold, in their current order; none when the source locks them.
QStringList keptUnits(const QStringList &selectedUnits, const QStringList &loadedUnits, bool lockUnits);

// The unit taken out when selected, else added; the selection in code-unit order, each unit once.
QStringList toggledUnit(QStringList selectedUnits, const QString &unit);

} // namespace GameSetupRules
