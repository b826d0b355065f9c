#pragma once

#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/honeycomb/honeycomb_question_source_snapshot.h"
#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/domain/shared/game_question_source.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The honeycomb setup's choices and checks, apart from the page that shows them.
namespace HoneycombSetupRules {

// The board type the source imposes; none for any other stored name and without a source.
std::optional<HoneycombBoardType> forcedBoardType(const std::optional<GameQuestionSource> &source);

// The source's code, no units when the source locks them, and the board type it imposes.
HoneycombGameSettings normalizedForSource(HoneycombGameSettings settings, const GameQuestionSource &source);

// The saved source when offered, else "bank" when offered, else the first. The list must not be empty.
GameQuestionSource resolveSavedSource(const QList<GameQuestionSource> &sources, const QString &savedCode);

// The first offered source with the settings' code, else the snapshot's source, else none.
std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources,
                                                 const HoneycombGameSettings &settings,
                                                 const std::optional<HoneycombQuestionSourceSnapshot> &snapshot);

// The selected units that the loaded units still hold, in their current order; none when the source locks them.
QStringList keptUnits(const QStringList &selectedUnits, const QStringList &loadedUnits, bool lockUnits);

// The snapshot's questions whose trimmed unit is selected (all when none is selected), in snapshot order.
QList<Question> filteredQuestions(const std::optional<HoneycombQuestionSourceSnapshot> &snapshot,
                                  const QStringList &selectedUnits);

struct QuestionCounts {
    int total = 0;
    int used = 0;
    int remaining() const { return total - used; }
};
QuestionCounts countQuestions(const QList<Question> &filtered, const QSet<QString> &usedIds);

// The unit taken out when selected, else added; the selection in code-unit order.
QStringList toggledUnit(QStringList selectedUnits, const QString &unit);

// Individual play has no golden cells; going back to a team mode from none gives two.
HoneycombGameSettings withPlayMode(HoneycombGameSettings settings, HoneycombPlayMode mode);

// The message of the first check that refuses a start; none when the match may start.
std::optional<QString> startRefusal(const std::optional<HoneycombQuestionSourceSnapshot> &snapshot,
                                    const HoneycombGameSettings &settings);

// Round 1 of a match over the snapshot: the filtered questions, the whole source as the no-repeat cycle.
HoneycombRoundInputs firstRoundInputs(const HoneycombGameSettings &settings,
                                      const HoneycombQuestionSourceSnapshot &snapshot);

// "30 ثانية", "90 ثانية", "2 دقيقة".
QString timeLabel(int seconds);
// "5×5  (25 خلية)".
QString boardSizeLabel(int size);
// The letter distribution note of a letter board; empty on a numbers board.
QString letterDistributionText(const HoneycombGameSettings &settings);
// "إجمالي المصدر وفق الاختيار: 12 سؤال • المتبقي قبل إعادة الدورة: 5".
QString countLine(const QuestionCounts &counts);

} // namespace HoneycombSetupRules
